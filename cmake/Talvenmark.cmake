# Shared build rules: warnings for our own code and, per top-level folder, a windowless library
# and a window library above it.

function(talvenmark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(TALVENMARK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Moc must run again when a header joins a target whose sources are globbed: the generated
# moc step only watches the headers it already knows. When the set of headers changes at
# configure time, its stamp is removed so the next build runs moc over all of them.
function(talvenmark_refresh_moc name sources)
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  string(SHA1 hash "${headers}")
  set(record ${CMAKE_CURRENT_BINARY_DIR}/${name}.moc-headers)
  set(previous "")
  if(EXISTS ${record})
    file(READ ${record} previous)
  endif()
  if(NOT previous STREQUAL hash)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    file(WRITE ${record} ${hash})
  endif()
endfunction()

# talvenmark_library(NAME [FOLDER sub] [EXCLUDE sub ...] DEPS ... [UI_DEPS ...] [FORBID ...])
# Every source below the folder (the current one, or its subfolder FOLDER) builds into one of
# two libraries, chosen by where it lies:
#   NAME_ui  the sources under any folder named ui/: windows, dialogs, widgets, delegates. It
#            links NAME and UI_DEPS (Qt Widgets, PrintSupport, Charts as it needs them).
#   NAME     every other source: engines, values, data classes with their SQL, models,
#            services. It links DEPS only and never Qt Widgets, PrintSupport or Charts, nor
#            what FORBID adds; the layering check of the tests holds it to that.
# Subfolders named in EXCLUDE (and every factory/, which holds data) are left to targets of their
# own; the programs are composed above every folder, in programs/.
# Sources are globbed so that a new class is one new pair of files and nothing else. NAME_ui
# exists even while the folder has no windows, so programs can always link it.
function(talvenmark_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;UI_DEPS;EXCLUDE;FORBID" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDER)
    set(root ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.h ${root}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "^${root}/(.*/)?factory/")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${root}/${excluded}/")
  endforeach()
  set(windows ${sources})
  list(FILTER windows INCLUDE REGEX "^${root}/(.*/)?ui/")
  list(FILTER sources EXCLUDE REGEX "^${root}/(.*/)?ui/")

  _talvenmark_add_part(${name} "${sources}" "${ARG_DEPS}")
  _talvenmark_add_part(${name}_ui "${windows}" "${name};${ARG_UI_DEPS}")

  set_property(GLOBAL APPEND PROPERTY TALVENMARK_WINDOWLESS_TARGETS ${name})
  set_property(GLOBAL PROPERTY TALVENMARK_FORBIDDEN_${name}
               Qt6::Widgets Qt6::PrintSupport Qt6::Charts ${ARG_FORBID})
endfunction()

# One of the two parts of a folder's library: static when it has sources, else an interface.
function(_talvenmark_add_part name sources deps)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    talvenmark_refresh_moc(${name} "${sources}")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${deps})
    talvenmark_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# Everything a target links, directly or through the targets it links, by name.
function(_talvenmark_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    set(links "")
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    foreach(link ${links})
      if(link MATCHES "\\$<")
        # A generator expression: the targets it names count whatever its condition.
        string(REGEX MATCHALL "[A-Za-z0-9_]+::[A-Za-z0-9_]+" named "${link}")
        list(APPEND queue ${named})
      elseif(link)
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes what every windowless target links, for the layering check of the tests: one line per
# target, "target|forbidden;...|linked;...". Called once all targets are defined.
function(talvenmark_write_layering file)
  get_property(targets GLOBAL PROPERTY TALVENMARK_WINDOWLESS_TARGETS)
  set(lines "")
  foreach(target ${targets})
    _talvenmark_link_closure(${target} linked)
    get_property(forbidden GLOBAL PROPERTY TALVENMARK_FORBIDDEN_${target})
    string(APPEND lines "${target}|${forbidden}|${linked}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

# talvenmark_program(NAME [WINDOWLESS] SOURCES ... DEPS ...): one of the thin program mains.
# A WINDOWLESS program (the server) is held to what windowless libraries may link.
function(talvenmark_program name)
  cmake_parse_arguments(ARG "WINDOWLESS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  talvenmark_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TALVENMARK_PROGRAM_DIR})
  if(ARG_WINDOWLESS)
    set_property(GLOBAL APPEND PROPERTY TALVENMARK_WINDOWLESS_TARGETS ${name})
    set_property(GLOBAL PROPERTY TALVENMARK_FORBIDDEN_${name} Qt6::Widgets Qt6::PrintSupport Qt6::Charts)
  endif()
endfunction()
