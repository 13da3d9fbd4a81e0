#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <functional>

// A grid over lines held in memory (an order, its receiving, a recipe, a projection, a
// shopping list): one row per shown line, a fixed set of titled columns, and cells whose
// editability is the owner's rule. Lines the user changes are stamped with the local clock;
// changes of the lines are announced by linesChanged().
class LineGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // True for a cell the window paints greyed.
    static constexpr int GreyedRole = Qt::UserRole + 1;

    // The local clock that stamps every line the user changes.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    virtual int lineCount() const = 0;
    virtual bool isEditable(int row, int column) const = 0;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Enabled and selectable; an editable cell also takes its column's edit flag.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // After every change of a line's content, its order or the set of lines.
    void linesChanged();

protected:
    // `titles` are the column headers, one per column.
    LineGridModel(QStringList titles, QObject *parent);

    QDateTime now() const { return m_now(); }
    // How an editable cell of the column is changed: typed into, unless a subclass ticks it.
    virtual Qt::ItemFlag editFlag(int column) const;
    // Repaints the row and announces the change.
    virtual void lineEdited(int row);
    // Repaints every row from `row` to the last (nothing when `row` is past it).
    void rowsChangedFrom(int row);

private:
    QStringList m_titles;
    std::function<QDateTime()> m_now;
};
