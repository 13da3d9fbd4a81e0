// Inventory's application object with a timer of a window that fails with a database error (or,
// given "number", with a number refused as beyond range), for the test of the application-level
// error box: every box is written to standard output, and the program says so when it is still
// running after the error.
#include "app/common/Messages.h"
#include "app/common/NumberRangeError.h"
#include "app/mainwindow/ui/InventoryApplication.h"
#include "platform/db/DbError.h"

#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class PrintingPresenter : public Messages::Presenter
{
public:
    Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
    {
        std::printf("%s: %s\n", qPrintable(Messages::kindName(kind)), qPrintable(text));
        std::fflush(stdout);
        return Messages::Answer::Ok;
    }
};

} // namespace

int main(int argc, char **argv)
{
    InventoryApplication app(argc, argv);
    Messages::install(std::make_shared<PrintingPresenter>());
    QWidget window;
    window.setWindowTitle(QStringLiteral("Inventory Entry"));
    const bool number = argc > 1 && qstrcmp(argv[1], "number") == 0;
    QTimer::singleShot(0, &window, [number] {
        if (number)
            throw NumberRangeError(QStringLiteral("The amount lies beyond what a money amount can hold."));
        throw db::DbError(QStringLiteral("The connection was lost."));
    });
    QTimer::singleShot(100, &window, [] {
        std::printf("still running\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return InventoryApplication::exec();
}
