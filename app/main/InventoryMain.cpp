#include "app/common/InternationalFormats.h"
#include "talvenmark/Version.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyInternationalFormats(QLocale::system());
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    QLabel label(QStringLiteral("Inventory %1").arg(QApplication::applicationVersion()));
    label.show();
    return QApplication::exec();
}
