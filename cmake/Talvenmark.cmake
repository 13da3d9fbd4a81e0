# Shared build rules: warnings for our own code and one library per top-level folder.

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

# talvenmark_library(NAME [FOLDER sub] [EXCLUDE sub/ ...] DEPS ...): every .cpp below the folder
# (or below its subfolder FOLDER) is part of the library, except those under the EXCLUDE
# subfolders (paths relative to the folder). Sources are globbed so that a new class is one
# new pair of files and nothing else.
function(talvenmark_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;EXCLUDE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDER)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  # A folder's main/ holds the program built from it, not library code.
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?(main|factory)/")
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    talvenmark_refresh_moc(${name} "${sources}")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    talvenmark_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# talvenmark_program(NAME SOURCES ... DEPS ...): one of the thin program mains.
function(talvenmark_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  talvenmark_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TALVENMARK_PROGRAM_DIR})
endfunction()
