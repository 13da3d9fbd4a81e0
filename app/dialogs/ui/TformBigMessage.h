#pragma once

#include <QDialog>

class QLabel;
class QTimer;
class SmoothButton;

// Recolours a window and everything it owns by the "tag" property each carries:
// tag 1 on the window or a panel: dark grey (panels get white text); tag 2: light grey;
// tag 3 on a label: white text; tag 99: left alone; any other tag on a smooth button: the flat
// white look of the large dialogs, no focus rectangle and no tab stop.
void ApplyTagColors(QWidget *window);

// The large message box for touch screens: white text on dark grey, big buttons.
class TformBigMessage : public QDialog
{
    Q_OBJECT
public:
    // The kinds: 0 error, 1 confirmation (Yes/No), 2 information, 3 warning,
    // 4 information that closes itself after 55 seconds.
    explicit TformBigMessage(QWidget *parent = nullptr);

    void setKind(int kind);
    void setMessage(const QString &text);

    bool okPressed() const { return m_okPressed; }
    QLabel *messageLabel() const { return m_labMessage; }
    SmoothButton *okButton() const { return m_sbOK; }
    SmoothButton *cancelButton() const { return m_sbCancel; }
    QTimer *timer() const { return m_timer; }

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressOk();

    QLabel *m_labMessage;
    SmoothButton *m_sbOK;
    SmoothButton *m_sbCancel;
    QTimer *m_timer;
    bool m_okPressed = false;
};

// Shows the large message box modally; true when OK or Yes was chosen.
bool ShowBigMessage(QWidget *owner, const QString &text, int kind);
