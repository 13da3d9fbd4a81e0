/*
 * Builds the main window's frame: a fixed-width navigation column on the left, and on the right a
 * white client panel topped by a 65-pixel caption band, with a status bar below. The window
 * filters resize events of the navigation column and the caption band, so each resize of either
 * re-places the corner panel, the date panel and the caption through placeNavigationPanels.
 * SetSubActions deletes the column's buttons and heading labels and rebuilds them from a list of
 * actions, after widenNavigationFor has grown the column to fit the widest caption. Each colour
 * setter stores the colour and passes it straight to the panel that shows it.
 */
#include "app/frame/ui/TformAppFrame.h"

#include "app/frame/ui/FormColor.h"
#include "app/frame/ui/SmoothPanel.h"
#include "app/frame/ui/TLbSpeedButton.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Dynamic property that makeHeading sets on an action and isHeading reads back.
const char *const HeadingProperty = "talvenmarkNavigationHeading";

// Without auto-fill, a plain QWidget ignores the Window colour of its palette, so both steps are
// needed for the colour to show.
void fillWith(QWidget *w, const QColor &color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace

// The colour members are declared before the panel pointers, so they are set first and the body
// can read them. The navigation and right panels start without a parent; adding them to the
// central widget's layout reparents them, so Qt deletes them with the window.
TformAppFrame::TformAppFrame(QWidget *parent)
    : QMainWindow(parent)
    , m_bannerColor(Qt::black)
    , m_headerButtonColor(Qt::black)
    , m_buttonTextColor(Qt::black)
    , m_navagationPanelColor(formcolor::toQColor(formcolor::BtnFace))
    , m_cornerPanelColor(formcolor::toQColor(formcolor::BtnFace))
    , m_topPanelColor(formcolor::toQColor(11897963))
    , m_datePanelColor(formcolor::toQColor(formcolor::BtnFace))
    , m_panelNavagation(new SmoothPanel)
    , m_circlePanel3(new SmoothPanel(m_panelNavagation))
    , m_panelDate(new SmoothPanel(m_panelNavagation))
    , m_labDate1(new QLabel(m_panelDate))
    , m_labDate2(new QLabel(m_panelDate))
    , m_panelRight(new QWidget)
    , m_panelButtons(new QWidget)
    , m_panelCaption(new SmoothPanel(m_panelButtons))
    , m_labMainCaption(new QLabel(QStringLiteral("Task Heading"), m_panelCaption))
{
    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(m_panelNavagation);
    columns->addWidget(m_panelRight, 1);
    setCentralWidget(central);

    m_panelNavagation->setFixedWidth(NavigationWidth);
    // Leaves room for the top offset, the 41-pixel date panel and 200 pixels of rows: 81 + 41 +
    // 200 = 322 pixels.
    m_panelNavagation->setMinimumHeight(NavPanelTopOffset + 41 + 200);
    m_panelNavagation->setRounding(10);
    m_panelNavagation->setFillColor(m_navagationPanelColor);
    // Layouts resize this panel, and the filter turns each resize into a new placement of the
    // corner and date panels.
    m_panelNavagation->installEventFilter(this);
    m_circlePanel3->setFillColor(m_cornerPanelColor);
    m_circlePanel3->setRounding(10);
    m_panelDate->setRounding(10);
    m_panelDate->setGlowColor(m_datePanelColor);
    QFont dateFont = m_labDate1->font();
    dateFont.setBold(true);
    for (QLabel *label : { m_labDate1, m_labDate2 }) {
        label->setFont(dateFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    // Positions inside the 41-pixel date panel, one label above the other.
    m_labDate1->move(6, 5);
    m_labDate2->move(7, 24);

    fillWith(m_panelRight, Qt::white);
    auto *right = new QVBoxLayout(m_panelRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_panelButtons);
    // The caption band stays at the top; the centers' windows take the area below it.
    right->setAlignment(m_panelButtons, Qt::AlignTop);
    // The caption panel placed below spans y 11 to 65 (11 + 54), which is the band's full fixed
    // height.
    m_panelButtons->setFixedHeight(65);
    fillWith(m_panelButtons, m_topPanelColor);
    m_panelButtons->installEventFilter(this);
    m_panelCaption->setGeometry(0, 11, 400, 54);
    m_panelCaption->setGlowColor(m_bannerColor);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    m_labMainCaption->setFont(captionFont);
    m_labMainCaption->move(5, 29);
    m_labMainCaption->setAttribute(Qt::WA_TranslucentBackground);
    // Replaces the black set on the line above and also colours the caption text, which needs the
    // label to exist already.
    setBannerColor(QColor(Qt::darkBlue));

    statusBar()->setSizeGripEnabled(true);
    // Places the child panels from the sizes known now; later placements follow the filtered
    // resize events.
    placeNavigationPanels();
}

QStatusBar *TformAppFrame::mainStatusBar() const
{
    return statusBar();
}

bool TformAppFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two watched panels count, and the event is always passed on, never
    // consumed.
    if (event->type() == QEvent::Resize && (watched == m_panelNavagation || watched == m_panelButtons))
        placeNavigationPanels();
    return QMainWindow::eventFilter(watched, event);
}

// The corner panel fills the top 82 pixels, and the date panel is pinned to the bottom 41: in a
// column 322 high it starts at y 281. The caption label is 10 pixels narrower than the band,
// matching its x of 5, and never below 0.
void TformAppFrame::placeNavigationPanels()
{
    const int width = m_panelNavagation->width();
    m_circlePanel3->setGeometry(0, 0, width, 82);
    m_panelDate->setGeometry(0, m_panelNavagation->height() - 41, width, 41);
    m_panelCaption->setGeometry(0, 11, m_panelButtons->width(), 54);
    m_labMainCaption->resize(qMax(0, m_panelButtons->width() - 10), m_labMainCaption->sizeHint().height());
}

QAction *TformAppFrame::makeHeading(const QString &caption, QObject *parent)
{
    auto *action = new QAction(caption, parent);
    action->setProperty(HeadingProperty, true);
    return action;
}

bool TformAppFrame::isHeading(const QAction *action)
{
    // Separators count as headings too, so they never become buttons.
    return action->property(HeadingProperty).toBool() || action->isSeparator();
}

void TformAppFrame::SetSubActions(const QList<QAction *> *actionList)
{
    // The last made goes first, so nothing refers to a control already gone.
    const auto old = m_panelNavagation->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Iterates over a snapshot list, so deleting a child does not disturb the loop; only labels
    // and speed buttons are deleted, and other children stay.
    for (auto it = old.crbegin(); it != old.crend(); ++it) {
        if (qobject_cast<QLabel *>(*it) != nullptr || qobject_cast<TLbSpeedButton *>(*it) != nullptr)
            delete *it;
    }
    // Rows start 81 pixels down, below the corner panel.
    int y = NavPanelTopOffset;
    // A null list leaves the column cleared, but a width widened for an earlier list is not
    // reverted.
    if (actionList == nullptr)
        return;
    // Widens first, so every button below is made with the final width.
    widenNavigationFor(*actionList);

    // A group of the list's actions (one of them checked at a time) is one group index.
    QHash<const QActionGroup *, int> groups;
    for (QAction *action : *actionList) {
        // Null entries are skipped and take no space.
        if (action == nullptr)
            continue;
        if (!isHeading(action)) {
            int groupIndex = 0;
            if (const QActionGroup *group = action->actionGroup()) {
                // Indexes are handed out 1, 2, … in order of first appearance: actions in groups
                // g1, none, g2, g1 get 1, 0, 2, 1.
                if (!groups.contains(group))
                    groups.insert(group, int(groups.size()) + 1);
                groupIndex = groups.value(group);
            }
            auto *button = new TLbSpeedButton(m_panelNavagation);
            button->setTransparent(true);
            button->setGeometry(NavigationButtonLeft, y, m_navigationButtonWidth, 18);
            button->setAlignment(Qt::AlignLeft);
            button->setAction(action);
            button->setFlat(true);
            button->setColorStyle(TLbSpeedButton::ColorStyle::lcsUltraFlat1);
            button->setColor(m_navagationPanelColor);
            // Grouped buttons get black edge lines, ungrouped ones white.
            const QColor lines = groupIndex > 0 ? QColor(Qt::black) : QColor(Qt::white);
            button->setLightColor(lines);
            button->setShadowColor(lines);
            button->setFontColor(m_buttonTextColor);
            button->setGroupIndex(groupIndex);
            // The pressed state mirrors the action's checked state only at build time.
            button->setDown(action->isChecked());
            button->setCursor(Qt::PointingHandCursor);
            button->setCaption(action->text());
            button->setVisible(action->isVisible());
            // Stacks the button above earlier siblings, such as the corner and date panels, where
            // they overlap.
            button->raise();
            // Advances by the button's actual height, 18 as set above unless the button changes
            // it.
            y += button->height();
        } else if (action->text() == QStringLiteral(" ") || action->isSeparator()) {
            y += SpacerHeight;
        } else {
            auto *label = new QLabel(action->text(), m_panelNavagation);
            label->setAttribute(Qt::WA_TranslucentBackground);
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, formcolor::toQColor(12632256));
            label->setPalette(palette);
            // With y = 81 and a label 16 high, the label spans 83 to 98 and the next row starts at
            // 99.
            label->move(8, y + 2);
            label->adjustSize();
            // Children added to a widget that is already shown stay hidden until shown explicitly.
            label->show();
            y = label->geometry().bottom() + 1;
        }
    }
}

// A caption is cut when it is wider than its button's text box (the button less 4 pixels each
// side, and the glyph with 4 more when there is one): the buttons, and the column with them, grow
// until the widest caption of the list fits. They keep that width when a center with shorter
// captions follows, so the column does not jump from center to center.
void TformAppFrame::widenNavigationFor(const QList<QAction *> &actions)
{
    // Measures with the column's font, the one the buttons are drawn in.
    const QFontMetrics metrics(m_panelNavagation->font());
    // Starting from the current width means the width only grows.
    int widest = m_navigationButtonWidth;
    for (const QAction *action : actions) {
        if (action == nullptr || isHeading(action))
            continue;
        // An icon adds 16 pixels plus a 4-pixel gap: a caption 100 wide with an icon needs 100 + 8
        // + 20 = 128.
        const int glyph = action->icon().isNull() ? 0 : 16 + 4;
        widest = qMax(widest, metrics.size(Qt::TextShowMnemonic, action->text()).width() + 8 + glyph);
    }
    // Nothing wider than now: no resize and no re-placement.
    if (widest == m_navigationButtonWidth)
        return;
    m_navigationButtonWidth = widest;
    // The column keeps its 20 extra pixels: a button of 128 gives a column of 145 - 125 + 128 =
    // 148.
    m_panelNavagation->setFixedWidth(NavigationWidth - NavigationButtonWidth + widest);
    placeNavigationPanels();
}

QList<TLbSpeedButton *> TformAppFrame::navigationButtons() const
{
    auto buttons = m_panelNavagation->findChildren<TLbSpeedButton *>(Qt::FindDirectChildrenOnly);
    // Sorting by y gives the top-to-bottom order; the stable sort keeps child order for equal y.
    std::stable_sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
    return buttons;
}

QList<QLabel *> TformAppFrame::navigationHeadings() const
{
    // The date labels are children of the date panel, not direct children, so only headings are
    // found.
    auto labels = m_panelNavagation->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    std::stable_sort(labels.begin(), labels.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
    return labels;
}

void TformAppFrame::SetTagCaption(const QString &text)
{
    // The tag is kept apart from the main caption; the label always shows main followed by tag.
    m_tagCaption = text;
    showCaption();
}

void TformAppFrame::setMainCaption(const QString &caption)
{
    m_mainCaption = caption;
    showCaption();
}

QString TformAppFrame::mainCaption() const
{
    // Returns the shown text, which includes the tag caption, not m_mainCaption alone.
    return m_labMainCaption->text();
}

void TformAppFrame::showCaption()
{
    m_labMainCaption->setText(m_mainCaption + m_tagCaption);
    // The label may grow wider than the band for a long caption, but the next resize of a watched
    // panel sets it back to the band width less 10.
    m_labMainCaption->resize(qMax(m_labMainCaption->sizeHint().width(), m_panelButtons->width() - 10),
        m_labMainCaption->sizeHint().height());
}

void TformAppFrame::ChangeApplicationCenter(const QColor &color, const QString &)
{
    // The caption argument is ignored.
    setBannerColor(color);
}

void TformAppFrame::AddCenterButton(QAction *) { }

void TformAppFrame::InitApplicationCenterFrame(const QList<QAction *> *) { }

void TformAppFrame::setBannerColor(const QColor &color)
{
    // One colour serves both the caption panel's glow and the caption text.
    m_bannerColor = color;
    m_panelCaption->setGlowColor(color);
    QPalette palette = m_labMainCaption->palette();
    palette.setColor(QPalette::WindowText, color);
    m_labMainCaption->setPalette(palette);
}

void TformAppFrame::setNavagationPanelColor(const QColor &color)
{
    m_navagationPanelColor = color;
    // Buttons already built keep the colour they were given until the next SetSubActions.
    m_panelNavagation->setFillColor(color);
    m_panelNavagation->setFillColorTo(color);
}

void TformAppFrame::setTopPanelColor(const QColor &color)
{
    m_topPanelColor = color;
    // The band is a plain QWidget, so its colour goes through its palette.
    fillWith(m_panelButtons, color);
}

void TformAppFrame::setCornerPanelColor(const QColor &color)
{
    m_cornerPanelColor = color;
    m_circlePanel3->setFillColor(color);
}

void TformAppFrame::setDatePanelColor(const QColor &color)
{
    m_datePanelColor = color;
    m_panelDate->setGlowColor(color);
}
