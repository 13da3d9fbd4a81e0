#include "app/common/ui/GridEditing.h"

#include "app/common/ui/WindowPlacement.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace grid {

void commitOpenEditor(QAbstractItemView *view)
{
    QWidget *editor = view->indexWidget(view->currentIndex());
    if (editor == nullptr)
        return;
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

int currentRow(const QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void selectCell(QAbstractItemView *view, int row, int column, bool &moving)
{
    QAbstractItemModel *model = view->model();
    if (model == nullptr || row < 0 || row >= model->rowCount())
        return;
    QScopedValueRollback<bool> guard(moving, true);
    view->setCurrentIndex(model->index(row, column));
}

int columnTitleWidth(const QHeaderView *header, int logical)
{
    const QAbstractItemModel *model = header->model();
    if (model == nullptr)
        return 0;
    const QString title = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
    if (title.isEmpty())
        return 0;
    QFont font = header->font();
    const QVariant titleFont = model->headerData(logical, header->orientation(), Qt::FontRole);
    if (titleFont.canConvert<QFont>())
        font = titleFont.value<QFont>();
    if (header->highlightSections())
        font.setBold(true);
    // The style says how much of a section its title may use; what it keeps for itself (margins,
    // the sort indicator) is added to the title's own width.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = header->orientation();
    if (header->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.section = logical;
    option.text = title;
    option.fontMetrics = QFontMetrics(font);
    // A grid showing its sort may come to sort by any of its columns.
    if (header->isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    const int height = header->height() > 0 && header->isVisible() ? header->height() : header->sizeHint().height();
    constexpr int probe = 1000;
    option.rect = QRect(0, 0, probe, height);
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    return option.fontMetrics.size(0, title).width() + probe - label.width();
}

void fitColumnTitles(QHeaderView *header)
{
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const int least = columnTitleWidth(header, logical);
        if (header->sectionSize(logical) < least)
            header->resizeSection(logical, least);
    }
}

int widthForAllColumns(const QTableView *grid)
{
    int width = grid->horizontalHeader()->length() + 2 * grid->frameWidth();
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->sizeHint().width();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += grid->verticalScrollBar()->sizeHint().width();
    return width;
}

namespace {

// Holds a grid wide enough for all its columns each time its window is shown, as far as the
// room its window is placed in allows.
class AllColumnsInView : public QObject
{
public:
    static constexpr const char *Name = "allColumnsInView";

    AllColumnsInView(QTableView *grid, int besides)
        : QObject(grid)
        , m_grid(grid)
        , m_besides(besides)
        , m_least(grid->minimumWidth())
    {
        setObjectName(QLatin1String(Name));
        grid->window()->installEventFilter(this);
    }

    void apply()
    {
        // The room is the one the window is placed in: its screen's part for windows, less its frame.
        const int width
            = std::min(widthForAllColumns(m_grid), windowplacement::roomFor(m_grid->window()).width() - m_besides);
        m_grid->setMinimumWidth(std::max(width, m_least));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_grid->window())
            apply();
        return false;
    }

private:
    QTableView *m_grid;
    int m_besides;
    int m_least;
};

} // namespace

void holdAllColumnsInView(QTableView *grid, int besides)
{
    auto *keeper = static_cast<AllColumnsInView *>(
        grid->findChild<QObject *>(QLatin1String(AllColumnsInView::Name), Qt::FindDirectChildrenOnly));
    if (keeper == nullptr)
        keeper = new AllColumnsInView(grid, besides);
    keeper->apply();
}

} // namespace grid
