/*
 * The window lets the user end a read by entering a card or by cancelling, whether through Enter,
 * a button, Escape or closing the window, and report() makes sure the waiting read hears about it
 * at most once. WindowCardEntry makes a new window for each read. When that window is closed from
 * outside, it first drops the window's callbacks, so the read is not told of a cancel it started
 * itself.
 */
#include "platform/payment/ui/SimulatedCardReaderWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace payment {

SimulatedCardReaderWindow::SimulatedCardReaderWindow(bool keyedOnly, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    buildWindow(keyedOnly);
}

void SimulatedCardReaderWindow::buildWindow(bool keyedOnly)
{
    setWindowTitle(QStringLiteral("Card Reader Simulator"));
    // The window deletes itself when closed. Because m_window is a QPointer, the entry sees null
    // once the window is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    labInstructions = new QLabel(keyedOnly ? QStringLiteral("Key in the card number and press Enter.")
                                           : QStringLiteral("Swipe a card (type its track, e.g. ;6012345678=2512?) "
                                                            "or type its number, then press Enter."),
        this);
    labInstructions->setObjectName(QStringLiteral("labInstructions"));
    labInstructions->setWordWrap(true);
    edCard = new QLineEdit(this);
    edCard->setObjectName(QStringLiteral("edCard"));
    btnSwipe = new QPushButton(keyedOnly ? QStringLiteral("Enter") : QStringLiteral("Swipe"), this);
    btnSwipe->setObjectName(QStringLiteral("btnSwipe"));
    btnSwipe->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSwipe);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labInstructions);
    layout->addWidget(edCard);
    layout->addLayout(buttons);
    resize(380, sizeHint().height());

    // Enter in the field and the Swipe button both report the typed text, even an empty one.
    connect(edCard, &QLineEdit::returnPressed, this, [this] { finish(true); });
    connect(btnSwipe, &QPushButton::clicked, this, [this] { finish(true); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { finish(false); });
}

void SimulatedCardReaderWindow::finish(bool entered)
{
    // The window closes only on the first report; later clicks or keys do nothing.
    if (!report(entered))
        return;
    close();
}

bool SimulatedCardReaderWindow::report(bool entered)
{
    if (m_finished)
        return false;
    m_finished = true;
    if (entered && onEntered)
        onEntered(edCard->text());
    else if (!entered && onCancelled)
        onCancelled();
    return true;
}

void SimulatedCardReaderWindow::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar counts as a cancel. After finish() has already reported, this
    // call is ignored.
    report(false);
    event->accept();
}

void SimulatedCardReaderWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels the read like the Cancel button. Every other key goes to the default
    // handling.
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WindowCardEntry::open(
    bool keyedOnly, std::function<void(const QString &)> entered, std::function<void()> cancelled)
{
    // Any earlier window is closed silently first, so one read has only one window.
    close();
    // A child of the modal window that waits for the card, so both stay usable.
    m_window = new SimulatedCardReaderWindow(keyedOnly, QApplication::activeModalWidget());
    m_window->onEntered = std::move(entered);
    m_window->onCancelled = std::move(cancelled);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->edCard->setFocus();
}

void WindowCardEntry::close()
{
    if (!m_window)
        return;
    // Closed from outside: the read is over and nobody waits for an answer any more.
    m_window->onEntered = nullptr;
    m_window->onCancelled = nullptr;
    m_window->close();
    m_window = nullptr;
}

void installSimulatedCardReader()
{
    // The entry is shared by every stripe control the reader creates.
    installControls(std::make_shared<SimulatedCardReader>(std::make_shared<WindowCardEntry>()));
}

} // namespace payment
