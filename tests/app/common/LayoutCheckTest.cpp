// The layout check the window pictures run: each kind of fault it must find, named by the widget
// that has it, and a well laid-out window that has none.
#include "tests/support/LayoutCheck.h"

#include "app/frame/ui/TLbSpeedButton.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sets the object name the checker reports the widget by, then returns the widget so that creating
// and naming fit in one expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The grid gets three rows and every column is titled Qty at the given width. The width its
// columns need is the number of columns times that width, for example 6 × 150 = 900.
QTableWidget *table(QWidget *parent, int columns, int width)
{
    auto *grid = named(new QTableWidget(3, columns, parent), "gridLines");
    for (int c = 0; c < columns; ++c) {
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("Qty")));
        grid->setColumnWidth(c, width);
    }
    return grid;
}

// Moves its window so that its title bar is above the screen, once the window is on screen.
class MovesUpWhenShown : public QObject
{
public:
    // With the window as parent, the filter is deleted together with the window.
    explicit MovesUpWhenShown(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            // The zero-time single shot moves the window from the event loop after the Show event
            // has been handled, not during it. A y of -10 puts the top edge above the screen.
            QTimer::singleShot(0, window, [window] { window->move(window->x(), -10); });
        }
        // Returning false lets the Show event still reach the window.
        return false;
    }
};

struct Case
{
    const char *name;
    std::function<void(QDialog &)> build;
    const char *fault; // a part of the fault expected; empty when none is
};

// Each build either plants one fault in the dialog or none. The expected text only has to appear
// inside one fault message, so it names the widget's class, object name and caption.
const Case cases[] = {
    { "label",
        [](QDialog &d) {
            named(new QLabel(QStringLiteral("A caption far too long"), &d), "labCaption")->setFixedWidth(40);
        },
        "QLabel labCaption \"A caption far too long\" needs" },
    { "button",
        [](QDialog &d) {
            named(new QPushButton(QStringLiteral("Create Purchase Orders"), &d), "btnCreate")->setFixedWidth(60);
        },
        "QPushButton btnCreate \"Create Purchase Orders\" needs" },
    { "check box",
        [](QDialog &d) {
            named(new QCheckBox(QStringLiteral("E&xit on save"), &d), "ckExitOnSave")->setFixedWidth(30);
        },
        "QCheckBox ckExitOnSave" },
    { "group box title",
        [](QDialog &d) { named(new QGroupBox(QStringLiteral("Stocking Levels"), &d), "grpLevels")->setFixedWidth(40); },
        "QGroupBox grpLevels \"Stocking Levels\" needs" },
    { "navigation button",
        [](QDialog &d) {
            auto *b = named(new TLbSpeedButton(&d), "navButton");
            b->setCaption(QStringLiteral("Multiple adjustments..."));
            b->resize(60, 18);
        },
        "TLbSpeedButton navButton \"Multiple adjustments...\" shows only" },
    { "label cut by its panel",
        [](QDialog &d) {
            auto *panel = named(new QWidget(&d), "panelTop");
            panel->setGeometry(0, 0, 80, 30);
            auto *label = named(new QLabel(QStringLiteral("Order Total:"), panel), "labTotal");
            // Placed at x = 40 in an 80-px panel, the label keeps its natural width from
            // adjustSize, and that width runs past the panel's right edge.
            label->move(40, 5);
            label->adjustSize();
        },
        "QLabel labTotal in panelTop \"Order Total:\" is cut off by its parent" },
    { "column title",
        [](QDialog &d) {
            auto *grid = table(&d, 2, 200);
            grid->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Vendor Product Code")));
            // Only column 0 is narrowed, to 30 px, while the 500-px grid is wide enough for all
            // its columns, so the column title is the only fault.
            grid->setColumnWidth(0, 30);
            grid->setGeometry(0, 0, 500, 150);
        },
        "column \"Vendor Product Code\" of QTableWidget gridLines needs" },
    { "columns wider than a fixed dialog",
        [](QDialog &d) {
            table(&d, 6, 150)->setGeometry(0, 0, 300, 150);
            // Six 150-px columns need 900 px, but the dialog is fixed at 320 × 200 and cannot grow
            // to show them.
            d.setFixedSize(320, 200);
        },
        "QTableWidget gridLines needs 900 px for its columns" },
    { "window that cannot be made as small as the screen", [](QDialog &d) { d.setMinimumSize(1600, 900); },
        "on the 1366×768 screen: the window cannot be smaller than 1600×900" },
    { "fixed window as high as the screen but for the frame and the taskbar",
        [](QDialog &d) { d.setFixedSize(1000, 720); },
        "on the 1366×768 screen: the window cannot be smaller than 1000×720, with its frame larger than the "
        "1366×728 at 0,0 its screen leaves for windows" },
    { "window that moves itself above the screen once it is shown", [](QDialog &d) { new MovesUpWhenShown(&d); },
        "on the 1366×768 screen: the window opens as" },
    { "window as large as the screen, which opens made to fit", [](QDialog &d) { d.resize(1600, 900); }, "" },
    { "a window laid out well",
        [](QDialog &d) {
            auto *layout = new QVBoxLayout(&d);
            layout->addWidget(new QLabel(QStringLiteral("Transportation, taxes or fees:"), &d));
            layout->addWidget(new QLineEdit(&d));
            layout->addWidget(new QCheckBox(QStringLiteral("E&xit on save"), &d));
            auto *box = new QGroupBox(QStringLiteral("Stocking Levels"), &d);
            new QVBoxLayout(box);
            box->layout()->addWidget(new QPushButton(QStringLiteral("Create Purchase Orders"), box));
            layout->addWidget(box);
            auto *grid = table(&d, 3, 60);
            // This keeps the grid wider than its three 60-px columns, which take 180 px.
            grid->setMinimumWidth(240);
            layout->addWidget(grid);
        },
        "" },
};

class LayoutCheck : public ::testing::TestWithParam<Case>
{
};

TEST_P(LayoutCheck, FindsTheFaultAndNamesTheWidget)
{
    const Case &c = GetParam();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("formUnderCheck"));
    c.build(dialog);
    const QStringList faults = testsupport::layoutFaultsOnTestScreens(&dialog);
    // An empty expected fault means the window must produce no fault at all. Any faults found are
    // printed on failure.
    if (QString::fromUtf8(c.fault).isEmpty()) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        return;
    }
    bool found = false;
    for (const QString &fault : faults)
        found = found || fault.contains(QString::fromUtf8(c.fault));
    EXPECT_TRUE(found) << "expected: " << c.fault << "\nfound:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// gtest parameter names may hold only letters, digits and underscores, so each case name keeps
// only its letters and digits, for example "check box" becomes "checkbox".
INSTANTIATE_TEST_SUITE_P(Faults, LayoutCheck, ::testing::ValuesIn(cases), [](const auto &info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
});

} // namespace
