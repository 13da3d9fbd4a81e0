#pragma once

#include "platform/report/ReportTemplate.h"

#include <QByteArray>
#include <QJsonObject>

// The text form of report templates: JSON, described in TemplateFormat.md beside this file.
// Writing always produces the current format version; reading takes every version this
// program has written (format 1 is turned into the current model on the way in).
namespace report {

inline constexpr int TemplateFormatVersion = 2;
inline constexpr const char *TemplateFormatName = "talvenmark-report";
// The longest length a template may give anything, in millimetres (a font size in points): ten
// metres, beyond any page a report prints on. Reading refuses a template with a longer one.
inline constexpr double LongestLength = 10000;

QByteArray writeTemplate(const ReportTemplate &reportTemplate);
// Throws TemplateFormatError saying what is wrong.
ReportTemplate readTemplate(const QByteArray &text);
// The format version a text declares; 0 when it is not a template.
int templateFormatVersion(const QByteArray &text);

// The parts, as the whole-template functions write and read them; the template's properties
// by name use them too.
// `complete` writes every property, also those at their default (the writer leaves those out).
QJsonObject elementToJson(const Element &element, bool complete = false);
Element elementFromJson(const QJsonObject &object);
QJsonObject bandToJson(const Band &band, bool withElements = true, bool complete = false);
Band bandFromJson(const QJsonObject &object);
QJsonObject pageToJson(const PageSetup &page);
PageSetup pageFromJson(const QJsonObject &object);
QJsonObject viewToJson(const DataView &view);
DataView viewFromJson(const QJsonObject &object);
QJsonObject criterionToJson(const SearchCriterion &criterion);
SearchCriterion criterionFromJson(const QJsonObject &object);

QString bandKindName(BandKind kind);
BandKind bandKindFromName(const QString &name, bool *ok = nullptr);
QString elementKindName(ElementKind kind);
ElementKind elementKindFromName(const QString &name, bool *ok = nullptr);

} // namespace report
