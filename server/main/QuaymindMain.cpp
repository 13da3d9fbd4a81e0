/*
 * Starts a Qt console application, sets its name and version, prints both on standard output and
 * exits with status zero.
 */
#include "talvenmark/Version.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quaymind"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    QTextStream(stdout) << "quaymind " << QCoreApplication::applicationVersion() << Qt::endl;
    return 0;
}
