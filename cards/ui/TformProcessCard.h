#pragma once

#include "cards/CardWindow.h"

#include <QDialog>
#include <memory>

class CardReaderAccess;

class QLabel;
class QPushButton;
class QTimer;
class TCardTransaction;
class TzvCardServices;

// The small window in front of a dimmed screen while a card request runs: it tells the user
// what to do, offers "Cancel" and "Enter Card Number", and starts the request itself 50 ms
// after it is shown so that the request runs while the window is on screen. Esc and closing
// the window act as "Cancel".
class TformProcessCard : public QDialog, public CardWindow
{
    Q_OBJECT
public:
    explicit TformProcessCard(TzvCardServices &services, QWidget *owner = nullptr);

    // Takes the record of the request and sets instructions and buttons for it.
    void SetCardTrans(TCardTransaction *T);
    TCardTransaction *CardTrans() const { return m_cardTrans; }

    bool DoManualCard() const override { return m_doManualCard; }
    void ResetManualCard() override { m_doManualCard = false; }
    void SetInstructions(const QString &text) override;
    void HideButtons() override;
    void HideManualCardButton() override;
    void HideWindow() override { hide(); }

    QTimer *TimerSend = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnManualCard = nullptr;
    QLabel *labInstructions = nullptr;

    void btnCancelClick();
    void btnManualCardClick();

    // The text a read cancelled before it began leaves in the record.
    static const QString CancelledBeforeStart;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildButtons();
    void applyBigButtonMode();
    void timerSendTimer();

    TzvCardServices &m_services;
    TCardTransaction *m_cardTrans = nullptr;
    bool m_doManualCard = false;
    bool m_requestStarted = false;
    bool m_finished = false;
};

// A borderless black window over the whole screen, 60 of 255 opaque, behind the card window.
class CardBackdrop : public QWidget
{
    Q_OBJECT
public:
    CardBackdrop();
};

// Shows the dimmed backdrop and the card window for the record, modally, and returns when the
// window has closed; both are gone afterwards whatever happened.
void ShowCardWindow(TzvCardServices &services, TCardTransaction &T);

// Makes the card services show this window for their requests.
void installCardWindow();

// Installs the card window and the simulated card reader as this workstation's payment
// controls; answers the workstation's card settings and read for the start-up and the login,
// beeping with the system's beep.
std::shared_ptr<CardReaderAccess> installCardServices();
