#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class AppDataServices;
class CardReaderAccess;
struct LoginDevices;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace fingerprint {
class Reader;
}

// The login window: a PIN (or a user code and password), an employee card or a fingerprint.
// A refused login keeps the window open with the access-denied text.
class TformUserLogin : public QDialog
{
    Q_OBJECT
public:
    // arguments: the program's command line ("sample" as first argument shows the sample PIN).
    TformUserLogin(AppDataServices &data, bool pinMode, const QStringList &arguments, CardReaderAccess &cards,
        fingerprint::Reader &reader, QWidget *parent = nullptr);
    ~TformUserLogin() override;

    bool LoginPressed() const { return m_loginPressed; }
    bool FingerprintActive() const { return m_fingerprintActive; }

    QLabel *labInstructions = nullptr;
    QLabel *labUser = nullptr;
    QLineEdit *edUserCode = nullptr;
    QLabel *labPassword = nullptr;
    QLineEdit *edPassword = nullptr;
    QLabel *labFingerPrint = nullptr;
    QPushButton *btnLogin = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnEmployeeCard = nullptr;
    QWidget *panelLeft = nullptr;

    // The password as it is handed to the login: digits only unless it begins with "~",
    // at most 30 characters.
    static QString loginPassword(const QString &typed);

private:
    // The window's builder, and one builder for each of its parts.
    void buildWindow();
    QWidget *buildLeftPanel();
    QLabel *buildInstructions();
    QLayout *buildFields();
    QLayout *buildButtons();
    void updateLoginButton();
    void startFingerprintCapture();
    void sampleComplete(const QByteArray &sample);
    void setFingerprintText(const QString &text, bool warning = false);
    void btnLoginClick();
    void btnCancelClick();
    void btnEmployeeCardClick();
    // The close step: logs in; false keeps the window open.
    bool tryLogin();

    AppDataServices &m_data;
    bool m_pinMode;
    CardReaderAccess &m_cards;
    fingerprint::Reader &m_reader;
    bool m_loginPressed = false;
    bool m_fingerprintActive = false;
    bool m_cardReadRunning = false;
    // The code whose fingerprint the reader verified; only the reader sets it.
    std::optional<QString> m_verifiedCode;
};

// Shows the login window modally over the workstation's card and fingerprint readers (none
// missing, LoginDevices::orNone); true when a user was logged in (the user is then in
// data.user()).
bool ShowUserLogin(QWidget *owner, bool pinMode, AppDataServices &data, const LoginDevices &devices);
