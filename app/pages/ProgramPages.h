#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The local pages the Home and Tools centers show: HTML files in the "Pages" folder beside the
// program, which an installation may change. A link on them whose file name begins with "~"
// names a center and, after a grave accent, a value for it ("~Inventory`1234",
// "~Tools`defaults"); the program follows such links itself.
namespace ProgramPages {

// The page of that name in `folder`; an empty folder is "Pages" in the program's folder (the
// program's context carries the folder, ProgramContext::pagesFolder).
QUrl pageUrl(const QString &folder, const QString &fileName);

struct CenterLink
{
    QString centerTitle;
    QString value;
};

// The center link an address stands for: its file name (the text after the last "\" or ":",
// or "/" unless it is a web address) begins with "~"; the text after it is split at its first
// grave accent when that is not its first character. Nothing when the address is no center
// link or names no center.
std::optional<CenterLink> centerLink(const QString &address);
std::optional<CenterLink> centerLink(const QUrl &url);

} // namespace ProgramPages
