/*
 * Runs one import progress window through free functions that share a single static guarded
 * pointer. ShowProgress replaces any open window, SetProgress and SetProgressStage forward to it
 * and do nothing when none is open, and CloseProgress deletes it. The window keeps a 64-bit
 * position and maximum and maps them onto the gauge's int range in showPosition.
 */
#include "app/dialogs/ui/TformProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

QPointer<TformProgress> &openProgress()
{
    // QPointer clears itself when the window is destroyed elsewhere, for instance with its owner,
    // so the functions below then find null instead of a deleted form.
    static QPointer<TformProgress> form;
    return form;
}

void setBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

TformProgress::TformProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_gauge(new QProgressBar(this))
    , m_lbSales(new QLabel(QStringLiteral("Importing Product Sales..."), this))
    , m_lbInventory(new QLabel(QStringLiteral("Issuing Inventory Items..."), this))
    , m_lbCosts(new QLabel(QStringLiteral("Updating Product Costs..."), this))
{
    setWindowTitle(QStringLiteral("Import Progress..."));
    setCursor(Qt::WaitCursor);
    setFixedSize(287, 102);
    m_lbSales->setGeometry(10, 8, 267, 16);
    m_lbInventory->setGeometry(10, 24, 267, 16);
    m_lbCosts->setGeometry(10, 40, 267, 16);
    setBold(m_lbSales, true);
    m_gauge->setGeometry(10, 58, 265, 34);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
}

void TformProgress::setMaximum(qint64 maximum)
{
    m_maximum = qMax<qint64>(0, maximum);
    m_position = qMin(m_position, m_maximum);
    // Small maxima give one gauge step per unit; larger ones are scaled: maximum 1,000,000 gives
    // range 0..65535, and position 500,000 then shows 500000*65535/1000000 = 32767.
    m_gauge->setRange(0, int(qMin<qint64>(m_maximum, GaugeSteps)));
    showPosition();
}

void TformProgress::setPosition(qint64 position)
{
    m_position = qBound<qint64>(0, position, m_maximum);
    showPosition();
}

void TformProgress::showPosition()
{
    const qint64 steps = m_gauge->maximum();
    const int value = m_maximum == 0 ? 0 : int(m_position * steps / m_maximum);
    // Skipping an unchanged value avoids a synchronous repaint on each of the many calls that do
    // not move the bar.
    if (value == m_gauge->value())
        return;
    m_gauge->setValue(value);
    // The run that drives the gauge does not return to the event loop.
    if (isVisible())
        m_gauge->repaint();
}

void TformProgress::setStage(const QString &stage)
{
    setPosition(0);
    const bool sales = stage == QStringLiteral("Sales");
    setBold(m_lbSales, sales);
    setBold(m_lbInventory, false);
    setBold(m_lbCosts, !sales);
    if (isVisible())
        repaint();
}

void ShowProgress(QWidget *owner, const QString &caption, qint64 maximum)
{
    CloseProgress();
    auto *form = new TformProgress(owner);
    openProgress() = form;
    form->show();
    // The window is shown before the maximum is set, so showPosition sees it as visible and
    // repaints the gauge.
    form->setMaximum(maximum);
    form->setWindowTitle(caption);
}

void SetProgress(qint64 position)
{
    if (TformProgress *form = openProgress())
        form->setPosition(position);
}

void SetProgressStage(const QString &stage)
{
    if (TformProgress *form = openProgress())
        form->setStage(stage);
}

void CloseProgress()
{
    if (TformProgress *form = openProgress()) {
        openProgress() = nullptr;
        delete form;
    }
}

TformProgress *formProgress()
{
    return openProgress();
}
