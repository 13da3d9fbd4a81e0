#pragma once

#include <QString>

class TCardTransaction;
class TzvCardServices;

// The card window as the card services drive it while its request runs: the buttons the user
// may press, the instructions, and hiding the window while a number is keyed in on the device.
class CardWindow
{
public:
    virtual ~CardWindow() = default;

    // "Enter Card Number" was pressed.
    virtual bool DoManualCard() const = 0;
    virtual void ResetManualCard() = 0;
    virtual void SetInstructions(const QString &text) = 0;
    virtual void HideButtons() = 0;
    virtual void HideManualCardButton() = 0;
    virtual void HideWindow() = 0;
};

// What the card window shows when it opens.
struct CardWindowLayout
{
    QString instructions;
    bool cancelVisible = true;
    bool manualCardVisible = true;
};

// Shows the card window for one record and returns once it has closed; the record then holds
// the answer. The program installs the windowed one; without it the request runs at once,
// with nobody to press a button.
class CardWindowPresenter
{
public:
    virtual ~CardWindowPresenter() = default;
    virtual void ShowCardWindow(TzvCardServices &services, TCardTransaction &T) = 0;
};
