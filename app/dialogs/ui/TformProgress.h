#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The non-modal progress window of the long runs (count posting, sales import, cost update).
// The run keeps the user-interface thread busy, so the window repaints itself as the gauge
// advances. Positions and maxima are 64-bit: the gauge scales them to at most 65,535 steps,
// so a run of any length shows its true fraction and ends full.
class TformProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TformProgress(QWidget *parent = nullptr);

    void setMaximum(qint64 maximum);
    qint64 maximum() const { return m_maximum; }
    void setPosition(qint64 position);
    qint64 position() const { return m_position; }
    void setStage(const QString &stage);

    QProgressBar *gauge() const { return m_gauge; }
    QLabel *salesLabel() const { return m_lbSales; }
    QLabel *inventoryLabel() const { return m_lbInventory; }
    QLabel *costsLabel() const { return m_lbCosts; }

    static constexpr int GaugeSteps = 65535;

private:
    void showPosition();

    QProgressBar *m_gauge;
    QLabel *m_lbSales;
    QLabel *m_lbInventory;
    QLabel *m_lbCosts;
    qint64 m_maximum = 100;
    qint64 m_position = 0;
};

// One progress window at a time, from ShowProgress to CloseProgress.
void ShowProgress(QWidget *owner, const QString &caption, qint64 maximum);
void SetProgress(qint64 position);
// "Sales" bolds "Importing Product Sales..."; any other stage "Updating Product Costs...".
void SetProgressStage(const QString &stage);
void CloseProgress();
// The open progress window, or null.
TformProgress *formProgress();
