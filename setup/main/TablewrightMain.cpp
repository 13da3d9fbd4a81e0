/*
 * Starts the Qt application under the Tablewright name with the product's version and shows one
 * label naming both until it is closed.
 */
#include "talvenmark/Version.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    QApplication::setApplicationName(QStringLiteral("Tablewright"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    QLabel label(QStringLiteral("Tablewright %1").arg(QApplication::applicationVersion()));
    label.show();
    return QApplication::exec();
}
