#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QuickViewPanel;
class QVBoxLayout;

// The column of quick-view panels: one below the other, 14 pixels from the sides and 8 apart.
// A panel dragged by its caption moves to where it is let go; the order is what the Home
// page keeps per user.
class QuickViewGroup : public QWidget
{
    Q_OBJECT
public:
    explicit QuickViewGroup(QWidget *parent = nullptr);

    void addPanel(QuickViewPanel *panel);
    // The panels top to bottom, hidden ones included.
    QList<QuickViewPanel *> panels() const { return m_panels; }
    // Object names of the panels, top to bottom.
    QStringList order() const;
    // Puts the named panels first, in that order; the others follow as they were.
    void setOrder(const QStringList &panelNames);
    void movePanel(QuickViewPanel *panel, int index);
    // Lays the visible panels out again.
    void arrange();

signals:
    void orderChanged();

private:
    void panelDropped(QuickViewPanel *panel, const QPoint &globalPos);

    QVBoxLayout *m_layout = nullptr;
    QList<QuickViewPanel *> m_panels;
};
