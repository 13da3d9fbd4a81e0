#pragma once

#include <QStyledItemDelegate>
#include <functional>

// A delegate for grids typed into in place: Enter in a cell's editor stores what was typed,
// closes the editor and calls `next`, which moves the cursor on to the next cell to type into.
class EnterCommitDelegate : public QStyledItemDelegate
{
public:
    EnterCommitDelegate(QObject *parent, std::function<void()> next);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    std::function<void()> m_next;
};
