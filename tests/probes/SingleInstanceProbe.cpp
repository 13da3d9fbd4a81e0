// A second start of a program, for the single-instance test: exits 1 when another copy of the
// program file named by the argument runs (after knocking on it), 0 when it would be the first.
#include "platform/os/SingleInstance.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    os::SingleInstance instance(os::SingleInstance::keyFor(QString::fromLocal8Bit(argv[1])));
    return instance.anotherIsRunning() ? 1 : 0;
}
