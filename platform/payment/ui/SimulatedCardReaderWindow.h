#pragma once

#include "platform/payment/SimulatedCardReader.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace payment {

// The card reader of a workstation without hardware: the user swipes (types the track, as a
// keyboard reader would) or types the card number and presses Enter, or cancels the read.
class SimulatedCardReaderWindow : public QWidget
{
    Q_OBJECT
public:
    SimulatedCardReaderWindow(bool keyedOnly, QWidget *parent = nullptr);

    // Called once, with the text entered or on cancel.
    std::function<void(const QString &)> onEntered;
    std::function<void()> onCancelled;

    QLabel *labInstructions = nullptr;
    QLineEdit *edCard = nullptr;
    QPushButton *btnSwipe = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow(bool keyedOnly);
    void finish(bool entered);
    // Tells the waiting read once; false when it was told already.
    bool report(bool entered);

    bool m_finished = false;
};

// The entry that shows the window for each read, above the window that waits for the card.
class WindowCardEntry : public CardEntry
{
public:
    void open(bool keyedOnly, std::function<void(const QString &)> entered, std::function<void()> cancelled) override;
    void close() override;

    // The window of the read in progress, if any (tests type into it).
    SimulatedCardReaderWindow *window() const { return m_window; }

private:
    QPointer<SimulatedCardReaderWindow> m_window;
};

// Installs the simulated reader as this workstation's payment controls.
void installSimulatedCardReader();

} // namespace payment
