#pragma once

#include "inventory/purchasing/PurchasingContext.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Change Unit": the receive unit of an order line chosen among its item's case, package and
// unit, with an optional new cost for what was received.
class TformChangePOItem : public QDialog
{
    Q_OBJECT
public:
    explicit TformChangePOItem(PurchasingContext context, QWidget *parent = nullptr);

    // Shows the item's three unit names, the one it is received in chosen, and the cost.
    void LoadItemUnits(qint64 item, double currentCost);

    // "&Save": false, after "Cost must be a number", when the new cost is no number.
    bool save();

    // What was recorded: the chosen unit's name (empty until saved) and the new cost (0 when
    // none was typed).
    QString recordedUnit() const { return m_unit; }
    double recordedCost() const { return m_cost; }

    QRadioButton *choice(int level) const { return m_choices[level]; }
    QLineEdit *newCostEdit() const { return m_edNewCost; }
    QString currentCostText() const;

private:
    PurchasingContext m_context;
    QString m_names[3];
    QString m_unit;
    double m_cost = 0;

    QGroupBox *m_rgSelect = nullptr;
    QButtonGroup *m_group = nullptr;
    QRadioButton *m_choices[3] = {};
    QLabel *m_labNames[3] = {};
    QLabel *m_labCurrentCost = nullptr;
    QLineEdit *m_edNewCost = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// On entry itemOrUnit holds the line's item number as text and cost the line's extended cost;
// on return itemOrUnit holds the chosen unit's name (empty when the dialog was cancelled) and
// cost the new cost when one above 0 was typed.
void ShowChangePOItem(const PurchasingContext &context, QWidget *owner, QString &itemOrUnit, double &cost);
