#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString saveScreen(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TALVENMARK_SCREENS_DIR");
    if (dir.isEmpty() || w == nullptr)
        return {};
    // Let pending layouts and repaints settle so the picture shows what a user would see.
    if (!w->isVisible())
        w->show();
    QApplication::processEvents();
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(file))
        return {};
    return file;
}

} // namespace testsupport
