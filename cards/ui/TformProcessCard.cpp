/*
 * Shows a frameless modal card window in front of a dimmed backdrop, and installs it into the card
 * services. The constructor builds the label and the two buttons. SetCardTrans fills them from the
 * layout the services give for the transaction. Showing the window arms a single-shot timer, and
 * its slot runs the request through CardWindowTimer. The flags m_requestStarted and m_finished let
 * the timer, Cancel, Esc and close cooperate, so the request starts at most once and the dialog
 * finishes once. ShowCardWindow registers the window with the services only while exec runs.
 */
#include "cards/ui/TformProcessCard.h"

#include "app/common/ui/FormControls.h"
#include "cards/TzvCardServices.h"
#include "cards/WorkstationCards.h"
#include "platform/payment/ui/SimulatedCardReaderWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int WindowWidth = 420;
constexpr int WindowHeight = 145;
constexpr int ButtonWidth = 128;
// The wait between showing the window and timerSendTimer starting the request.
constexpr int SendDelayMs = 50;

// Lets TzvCardServices open this window through the CardWindowPresenter interface;
// installCardWindow registers it.
class ProcessCardPresenter : public CardWindowPresenter
{
public:
    // The global qualifier picks the free ShowCardWindow below; unqualified, the name would
    // resolve to this override and recurse.
    void ShowCardWindow(TzvCardServices &services, TCardTransaction &T) override { ::ShowCardWindow(services, T); }
};

} // namespace

const QString TformProcessCard::CancelledBeforeStart = QStringLiteral("Cancelled by the user.");

TformProcessCard::TformProcessCard(TzvCardServices &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
{
    buildWindow();
    buildButtons();
    // Runs after both build steps because it restyles the label and buttons they create.
    if (m_services.BigButtonMode())
        applyBigButtonMode();
}

void TformProcessCard::buildWindow()
{
    setObjectName(QStringLiteral("TformProcessCard"));
    setWindowTitle(QStringLiteral("Card"));
    setModal(true);
    setFixedSize(WindowWidth, WindowHeight);

    // Parented to the dialog, so it is destroyed with it; being single-shot, a show starts at most
    // one timeout.
    TimerSend = new QTimer(this);
    TimerSend->setObjectName(QStringLiteral("TimerSend"));
    TimerSend->setSingleShot(true);
    TimerSend->setInterval(SendDelayMs);
    connect(TimerSend, &QTimer::timeout, this, &TformProcessCard::timerSendTimer);

    labInstructions = new QLabel(this);
    labInstructions->setObjectName(QStringLiteral("labInstructions"));
    labInstructions->setWordWrap(true);
    labInstructions->setAlignment(Qt::AlignCenter);
    QFont font = labInstructions->font();
    font.setBold(true);
    font.setPointSize(12);
    labInstructions->setFont(font);
}

void TformProcessCard::buildButtons()
{
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);
    btnCancel->setMinimumWidth(ButtonWidth);
    btnCancel->setFixedHeight(25);
    // A QPushButton inside a QDialog is auto-default unless told otherwise, so Enter could
    // otherwise press Cancel or manual entry.
    btnCancel->setAutoDefault(false);
    btnManualCard = namedButton(QStringLiteral("Enter Card Number"), QStringLiteral("btnManualCard"), this);
    btnManualCard->setMinimumWidth(ButtonWidth);
    btnManualCard->setFixedHeight(25);
    btnManualCard->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TformProcessCard::btnCancelClick);
    connect(btnManualCard, &QPushButton::clicked, this, &TformProcessCard::btnManualCardClick);

    // A single-line border around the whole window, which has no caption.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnManualCard);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *content = new QVBoxLayout(frame);
    content->setContentsMargins(5, 12, 7, 12);
    // Stretch 1 gives the label all the height the buttons do not use.
    content->addWidget(labInstructions, 1);
    content->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void TformProcessCard::applyBigButtonMode()
{
    // Without auto-fill the Window colour of the palette is not painted behind the dialog.
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(70, 70, 70));
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    labInstructions->setPalette(dark);
    for (QPushButton *button : { btnCancel, btnManualCard }) {
        // As wide as the larger caption needs, at least the usual width.
        button->setFixedHeight(48);
        QFont font = button->font();
        font.setBold(true);
        font.setPointSize(12);
        button->setFont(font);
        QPalette black = button->palette();
        black.setColor(QPalette::ButtonText, Qt::black);
        button->setPalette(black);
    }
}

void TformProcessCard::SetCardTrans(TCardTransaction *T)
{
    m_cardTrans = T;
    // A null record is stored, and the label and buttons stay as built; the timer then starts no
    // request, and only Cancel or closing ends the window.
    if (!T)
        return;
    const CardWindowLayout layout = m_services.cardWindowLayout(*T);
    SetInstructions(layout.instructions);
    btnCancel->setVisible(layout.cancelVisible);
    btnManualCard->setVisible(layout.manualCardVisible);
}

void TformProcessCard::SetInstructions(const QString &text)
{
    labInstructions->setText(text);
}

void TformProcessCard::HideButtons()
{
    btnCancel->hide();
    btnManualCard->hide();
}

void TformProcessCard::HideManualCardButton()
{
    btnManualCard->hide();
}

void TformProcessCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show can come again after HideWindow; the guards keep a second show, or one after a
    // cancel, from starting another request.
    if (!m_requestStarted && !m_finished && !TimerSend->isActive())
        TimerSend->start();
}

void TformProcessCard::timerSendTimer()
{
    TimerSend->stop();
    // Only one request per window, never after a cancel, and never without a record.
    if (m_requestStarted || m_finished || !m_cardTrans)
        return;
    // Set before the call, so a Cancel pressed while the request runs takes the CancelRequest
    // path, not the not-yet-started one.
    m_requestStarted = true;
    m_services.CardWindowTimer(*this, *m_cardTrans);
    // A cancel during the request has closed the window already.
    if (m_finished)
        return;
    // The request returned without a cancel, so the window is accepted.
    m_finished = true;
    done(QDialog::Accepted);
}

void TformProcessCard::btnCancelClick()
{
    if (!m_requestStarted) {
        // Nothing was sent yet: the request never starts.
        TimerSend->stop();
        // The record is marked failed only once; after the window finished, the outcome already
        // written is kept.
        if (m_cardTrans && !m_finished) {
            m_cardTrans->SetResponseGood(false);
            m_cardTrans->SetResponseMessage(CancelledBeforeStart);
        }
    } else {
        // The window closes at once as Rejected; when CardWindowTimer later returns,
        // timerSendTimer sees m_finished and does not accept.
        m_services.CancelRequest();
    }
    m_finished = true;
    done(QDialog::Rejected);
}

void TformProcessCard::btnManualCardClick()
{
    // The services read this through DoManualCard and clear it with ResetManualCard.
    m_doManualCard = true;
    if (!m_requestStarted && m_cardTrans) {
        // Before the request goes out it can ask for the number straight away.
        m_cardTrans->SetPromptForNumber(true);
        btnManualCard->hide();
        return;
    }
    // Once the request runs, it is cancelled, and the window is left open; the flag set above
    // tells the services that manual entry was chosen.
    m_services.CancelRequest();
}

void TformProcessCard::reject()
{
    // Esc and any other reject go through the Cancel logic; once finished, nothing more happens,
    // so done is not called twice.
    if (!m_finished)
        btnCancelClick();
}

void TformProcessCard::closeEvent(QCloseEvent *event)
{
    if (!m_finished)
        btnCancelClick();
    // The close is accepted in either case; the cancel has already ended the dialog.
    event->accept();
}

CardBackdrop::CardBackdrop()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("CardBackdrop"));
    // This window never takes focus, so the keyboard stays with the card dialog.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // 60 of 255, about 0.24 opacity.
    setWindowOpacity(60.0 / 255.0);
}

void ShowCardWindow(TzvCardServices &services, TCardTransaction &T)
{
    // Both windows live on the stack and are gone when this function returns.
    CardBackdrop backdrop;
    backdrop.showMaximized();
    TformProcessCard window(services);
    window.SetCardTrans(&T);
    services.SetOpenCardWindow(&window);
    // Declared after the window, so it is destroyed first and clears the registration before the
    // window dies, also when exec throws.
    struct Forget
    {
        TzvCardServices &services;
        ~Forget() { services.SetOpenCardWindow(nullptr); }
    } forget { services };
    window.exec();
}

void installCardWindow()
{
    TzvCardServices::setCardWindowPresenter(std::make_shared<ProcessCardPresenter>());
}

std::shared_ptr<CardReaderAccess> installCardServices()
{
    installCardWindow();
    payment::installSimulatedCardReader();
    auto cards = std::make_shared<WorkstationCards>();
    // The services beep through the application's system beep.
    cards->setBeep([] { QApplication::beep(); });
    return cards;
}
