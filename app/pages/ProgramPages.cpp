#include "app/pages/ProgramPages.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramPages {

QUrl pageUrl(const QString &folder, const QString &fileName)
{
    const QString pages
        = folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Pages")) : folder;
    return QUrl::fromLocalFile(QDir(pages).filePath(fileName));
}

std::optional<CenterLink> centerLink(const QString &address)
{
    // A page's own links are local paths, whose folders "/" separates as well; a web address
    // keeps its slashes, so that a "~" in its path is no center link.
    const QUrl url(address);
    const bool web = url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile() && url.scheme().size() > 1;
    qsizetype cut = -1;
    for (QChar separator : { QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':') })
        if (!web || separator != QLatin1Char('/'))
            cut = qMax(cut, address.lastIndexOf(separator));
    const QString fileName = address.mid(cut + 1);
    if (!fileName.startsWith(QLatin1Char('~')))
        return std::nullopt;
    const QString link = fileName.mid(1);
    const qsizetype accent = link.indexOf(QLatin1Char('`'));
    CenterLink result;
    if (accent >= 1) {
        result.centerTitle = link.left(accent);
        result.value = link.mid(accent + 1);
    } else {
        result.centerTitle = link;
    }
    if (result.centerTitle.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<CenterLink> centerLink(const QUrl &url)
{
    return centerLink(QUrl::fromPercentEncoding(url.toEncoded()));
}

} // namespace ProgramPages
