#include "tests/support/Screenshot.h"

#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

QString saveScreen(QWidget *w, const QString &name)
{
    if (w == nullptr)
        return {};
    const QStringList faults = layoutFaultsOnTestScreens(w);
    for (const QString &fault : faults)
        ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
    const QString dir = qEnvironmentVariable("TALVENMARK_SCREENS_DIR");
    if (dir.isEmpty())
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
