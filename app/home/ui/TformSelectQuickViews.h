#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

// "Quick View Selection": ticks the quick views the Home page shows.
class TformSelectQuickViews : public QDialog
{
    Q_OBJECT
public:
    explicit TformSelectQuickViews(QWidget *parent = nullptr);

    // Ticks the entries whose codes the text holds.
    void setCodes(const QString &codes);
    // "Save": a comma and the text of each ticked entry, in list order; "Cancel": "Cancel".
    QString result() const;
    void pressSave();

    QList<QCheckBox *> checks;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    bool m_savePressed = false;
};

// Shows the chooser with the entries of the codes ticked; answers what result() describes.
QString ShowQuickViewSelection(QWidget *owner, const QString &codes);
