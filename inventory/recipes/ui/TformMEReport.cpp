/*
 * Builds and runs the menu-engineering dialog: a period panel of two date boxes, a result panel of
 * figure labels over a list of uncosted lines, and a row of Build, Preview and Close buttons. The
 * constructor seeds the dates from MenuEngineering::defaultPeriod, falling back to the days ending
 * today when the database fails. Build checks the period and asks m_engineering for a result. Only
 * a successful build replaces m_result and calls showResult, which fills every label from it.
 * figureText and uncostedLines read the shown text back, by label object name and by list row.
 */
#include "inventory/recipes/ui/TformMEReport.h"

#include "app/common/InternationalFormats.h"
#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/ShortDateEdit.h"
#include "app/common/ui/WaitCursor.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every figure label shows this until a build succeeds, so an unbuilt figure never reads as zero.
const QString NoFigure = QStringLiteral("---");

QString dateText(const QDate &date)
{
    return DisplayShortDate(date);
}

QString amountText(Money amount)
{
    return typed::formatFixed(amount, 2, typed::Grouping::AsLocale);
}

// Right-aligned so figures of different widths line up in their grid column; the object name is
// what figureText later looks up.
QLabel *figureLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(NoFigure, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QDateEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *edit = new ShortDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

// The three panels are built before the period is set, because setPeriod and setFocus write to the
// date boxes that buildPeriodPanel creates.
TformMEReport::TformMEReport(
    db::Database database, const QDate &today, MenuEngineeringPreviewer previewer, QWidget *parent)
    : QDialog(parent)
    , m_engineering(std::move(database))
    , m_previewer(std::move(previewer))
{
    setObjectName(QStringLiteral("formMEReport"));
    setWindowTitle(QStringLiteral("Menu Engineering"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildPeriodPanel());
    layout->addWidget(buildResultPanel(), 1);
    layout->addWidget(buildButtonPanel());

    // The fallback period counts today as its last day: if DefaultBusinessDays were 30, it would
    // start 29 days back. It stays in force only when defaultPeriod throws; the error is shown and
    // the dialog still opens.
    MenuPeriod period { today.addDays(1 - MenuEngineering::DefaultBusinessDays), today };
    try {
        period = m_engineering.defaultPeriod(today);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    setPeriod(period);
    m_dtcFirstDay->setFocus();
}

QWidget *TformMEReport::buildPeriodPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Sales Period"), this);
    panel->setObjectName(QStringLiteral("grpPeriod"));
    auto *row = new QHBoxLayout(panel);
    m_dtcFirstDay = dateEdit("dtcFirstDay", panel);
    m_dtcLastDay = dateEdit("dtcLastDay", panel);
    auto *from = buddyLabel(QStringLiteral("&From:"), m_dtcFirstDay, panel);
    auto *to = buddyLabel(QStringLiteral("&To:"), m_dtcLastDay, panel);
    row->addWidget(from);
    row->addWidget(m_dtcFirstDay);
    row->addSpacing(12);
    row->addWidget(to);
    row->addWidget(m_dtcLastDay);
    row->addStretch(1);
    return panel;
}

QWidget *TformMEReport::buildResultPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Result"), this);
    panel->setObjectName(QStringLiteral("grpResult"));
    auto *grid = new QGridLayout(panel);

    m_labPeriod = new QLabel(QStringLiteral("Not built yet."), panel);
    m_labPeriod->setObjectName(QStringLiteral("labPeriod"));
    m_labRecipes = figureLabel("labRecipes", panel);
    m_labItemsSold = figureLabel("labItemsSold", panel);
    m_labAverageMargin = figureLabel("labAverageMargin", panel);
    m_labThreshold = figureLabel("labThreshold", panel);
    m_labStars = figureLabel("labStars", panel);
    m_labPlowhorses = figureLabel("labPlowhorses", panel);
    m_labPuzzles = figureLabel("labPuzzles", panel);
    m_labDogs = figureLabel("labDogs", panel);

    // The period line spans all five columns. Below it, each row pairs a total in columns 0 and 1
    // with a class count in columns 3 and 4. Column 2 is an empty gap at least 24 pixels wide.
    grid->addWidget(m_labPeriod, 0, 0, 1, 5);
    const QList<QPair<QString, QLabel *>> totals { { QStringLiteral("Recipes rated:"), m_labRecipes },
        { QStringLiteral("Items sold:"), m_labItemsSold },
        { QStringLiteral("Average contribution margin:"), m_labAverageMargin },
        { QStringLiteral("Popularity threshold:"), m_labThreshold } };
    const QList<QPair<QString, QLabel *>> classes { { QStringLiteral("Stars:"), m_labStars },
        { QStringLiteral("Plowhorses:"), m_labPlowhorses }, { QStringLiteral("Puzzles:"), m_labPuzzles },
        { QStringLiteral("Dogs:"), m_labDogs } };
    // totals and classes hold four entries each, so one row index walks both lists.
    for (int row = 0; row < totals.size(); ++row) {
        grid->addWidget(new QLabel(totals[row].first, panel), row + 1, 0);
        grid->addWidget(totals[row].second, row + 1, 1);
        grid->addWidget(new QLabel(classes[row].first, panel), row + 1, 3);
        grid->addWidget(classes[row].second, row + 1, 4);
    }
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    m_lstUncosted = new QListWidget(panel);
    m_lstUncosted->setObjectName(QStringLiteral("lstUncosted"));
    m_labUncosted = new QLabel(
        QStringLiteral(
            "Lines that count nothing in the food cost (their item's package size or usable quantity is 0):"),
        panel);
    m_labUncosted->setWordWrap(true);
    m_labUncosted->setBuddy(m_lstUncosted);
    // The caption and the list go under the last total row; with four totals that is rows 5 and 6.
    // The list's row takes the spare height.
    grid->addWidget(m_labUncosted, totals.size() + 1, 0, 1, 5);
    grid->addWidget(m_lstUncosted, totals.size() + 2, 0, 1, 5);
    grid->setRowStretch(totals.size() + 2, 1);
    // Both stay hidden until a result has at least one uncosted line; showResult toggles them.
    m_labUncosted->hide();
    m_lstUncosted->hide();
    return panel;
}

QWidget *TformMEReport::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_btnBuild = defaultButton(QStringLiteral("&Build"), QStringLiteral("btnBuild"), panel);
    m_btnPreview = namedButton(QStringLiteral("&Preview"), QStringLiteral("btnPreview"), panel);
    // Preview is clickable only when a previewer was given; the handler checks again before
    // calling it.
    m_btnPreview->setEnabled(bool(m_previewer));
    m_btnClose = namedButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), panel);
    row->addStretch(1);
    row->addWidget(m_btnBuild);
    row->addWidget(m_btnPreview);
    row->addWidget(m_btnClose);
    connect(m_btnBuild, &QPushButton::clicked, this, &TformMEReport::BuildMenuEngineering);
    connect(m_btnPreview, &QPushButton::clicked, this, [this] {
        if (m_previewer)
            m_previewer(this);
    });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

MenuPeriod TformMEReport::period() const
{
    return { m_dtcFirstDay->date(), m_dtcLastDay->date() };
}

void TformMEReport::setPeriod(const MenuPeriod &period)
{
    m_dtcFirstDay->setDate(period.first);
    m_dtcLastDay->setDate(period.last);
}

bool TformMEReport::BuildMenuEngineering()
{
    const MenuPeriod chosen = period();
    // The message shows that isValid refuses an end date before the start date. On refusal the
    // focus goes to the end date and m_result keeps the previous build.
    if (!chosen.isValid()) {
        Messages::warning(QStringLiteral("The end date must be on or after the start date."));
        m_dtcLastDay->setFocus();
        return false;
    }
    try {
        WaitCursor wait;
        // The wait cursor lasts only while the build runs. If build throws, the error is shown and
        // both m_result and the shown figures stay as the previous run left them.
        m_result = m_engineering.build(chosen);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    showResult();
    return true;
}

void TformMEReport::showResult()
{
    // Reached only after a successful build, so m_result holds a value here.
    const MenuEngineeringResult &result = *m_result;
    const MenuRating &rating = result.rating;
    m_labPeriod->setText(
        QStringLiteral("Sales of %1 to %2").arg(dateText(result.period.first), dateText(result.period.last)));
    m_labRecipes->setText(QLocale().toString(rating.rows.size()));
    m_labItemsSold->setText(QLocale().toString(rating.itemsSold));
    m_labAverageMargin->setText(amountText(rating.averageMargin));
    m_labThreshold->setText(
        typed::formatFixed(rating.popularityThreshold, 2, typed::Grouping::AsLocale) + QStringLiteral(" %"));
    m_labStars->setText(QLocale().toString(rating.count(MenuClass::Star)));
    m_labPlowhorses->setText(QLocale().toString(rating.count(MenuClass::Plowhorse)));
    m_labPuzzles->setText(QLocale().toString(rating.count(MenuClass::Puzzle)));
    m_labDogs->setText(QLocale().toString(rating.count(MenuClass::Dog)));

    // The list is cleared before it is refilled, so lines from an earlier build never linger. Each
    // entry reads "recipe: item".
    m_lstUncosted->clear();
    for (const UncostedLine &line : result.uncostedLines)
        m_lstUncosted->addItem(QStringLiteral("%1: %2").arg(line.recipeName, line.itemDescription));
    m_labUncosted->setVisible(!result.uncostedLines.isEmpty());
    m_lstUncosted->setVisible(!result.uncostedLines.isEmpty());
}

// findChild searches every descendant by object name; an unknown name gives an empty string rather
// than a failure.
QString TformMEReport::figureText(const char *labelName) const
{
    const auto *label = findChild<QLabel *>(QString::fromLatin1(labelName));
    return label ? label->text() : QString();
}

QStringList TformMEReport::uncostedLines() const
{
    QStringList lines;
    for (int row = 0; row < m_lstUncosted->count(); ++row)
        lines << m_lstUncosted->item(row)->text();
    return lines;
}

void showMenuEngineering(
    QWidget *owner, const db::Database &database, const QDate &today, const MenuEngineeringPreviewer &previewer)
{
    // The dialog lives on the stack and runs modally; the answer of exec is not used.
    TformMEReport form(database, today, previewer, owner);
    form.exec();
}
