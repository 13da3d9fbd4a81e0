/*
 * Runs the login dialog, which accepts a code and password (or a PIN alone in PIN mode), an
 * employee card, or a fingerprint. All three routes end in tryLogin. The card route puts the card
 * number into the password field. The fingerprint route matches the sample against the stored
 * templates and leaves the matching code in m_verifiedCode, which tryLogin spends on a verified
 * login. m_loginPressed records whether the dialog closed through a login. A refusal keeps the
 * window open and restarts fingerprint capture.
 */
#include "app/login/ui/TformUserLogin.h"

#include "app/common/Messages.h"
#include "app/common/UserRegistry.h"
#include "app/common/ui/FormControls.h"
#include "app/data/AppDataServices.h"
#include "app/login/LoginDevices.h"
#include "platform/fingerprint/FingerprintReader.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SamplePin = QStringLiteral("958");
constexpr int WindowWidth = 420;
constexpr int HeightWithCard = 260;
constexpr int HeightWithoutCard = 184;
constexpr int MaxPasswordLength = 30;

} // namespace

TformUserLogin::TformUserLogin(AppDataServices &data, bool pinMode, const QStringList &arguments,
    CardReaderAccess &cards, fingerprint::Reader &reader, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_pinMode(pinMode)
    , m_cards(cards)
    , m_reader(reader)
{
    // Built first, because the reader's signals and the capture started just below write to
    // labFingerPrint.
    buildWindow();
    connect(&m_reader, &fingerprint::Reader::readerConnected, this,
        [this] { setFingerprintText(QStringLiteral("Fingerprint scanning is active")); });
    connect(&m_reader, &fingerprint::Reader::readerDisconnected, this,
        [this] { setFingerprintText(QStringLiteral("Fingerprint scanning is not active")); });
    connect(&m_reader, &fingerprint::Reader::sampleComplete, this, &TformUserLogin::sampleComplete);
    startFingerprintCapture();

    if (m_pinMode) {
        labUser->hide();
        edUserCode->hide();
        labPassword->setText(QStringLiteral("Enter PIN:"));
        // value(1) is the first argument after the program name and is empty when there is none;
        // the comparison ignores case.
        if (arguments.value(1).toLower() == QLatin1String("sample"))
            labInstructions->setText(QStringLiteral("Sample data is being accessed.  Use PIN: ") + SamplePin);
    }

    // The devices are started only when the workstation uses a card reader and they are not
    // running yet. The button and the taller window then follow whether the devices actually came
    // up.
    if (!m_cards.CardDevicesInitialized() && m_cards.UseEmployeeCardReader())
        m_cards.InitializeCardDevices();
    const bool cardReady = m_cards.CardDevicesInitialized();
    btnEmployeeCard->setVisible(cardReady);
    resize(WindowWidth, cardReady ? HeightWithCard : HeightWithoutCard);

    edPassword->setText(
        UserRegistry::readValue(QStringLiteral("\\Software\\Talvenmark\\Setup"), QStringLiteral("Login"))
            .toString()
            .toUpper());
    // Called explicitly because setting an empty text on an already empty field emits no
    // textChanged.
    updateLoginButton();
}

TformUserLogin::~TformUserLogin()
{
    if (m_fingerprintActive)
        m_reader.stopCapture();
}

void TformUserLogin::buildWindow()
{
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 0, 0);
    content->addWidget(buildInstructions());
    content->addLayout(buildFields());
    content->addLayout(buildButtons());
    content->addStretch();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 12, 8);
    outer->addWidget(buildLeftPanel());
    outer->addLayout(content, 1);
}

QWidget *TformUserLogin::buildLeftPanel()
{
    panelLeft = new QWidget(this);
    panelLeft->setObjectName(QStringLiteral("panelLeft"));
    panelLeft->setFixedWidth(28);
    panelLeft->setAutoFillBackground(true);
    QPalette strip = panelLeft->palette();
    strip.setColor(QPalette::Window, QColor(0xA1, 0x26, 0x22));
    panelLeft->setPalette(strip);
    return panelLeft;
}

QLabel *TformUserLogin::buildInstructions()
{
    labInstructions = new QLabel(QStringLiteral("Enter your login information to access this program."), this);
    labInstructions->setObjectName(QStringLiteral("labInstructions"));
    labInstructions->setWordWrap(true);
    QFont bold = labInstructions->font();
    bold.setBold(true);
    labInstructions->setFont(bold);
    return labInstructions;
}

// The code and the password, and the fingerprint's notice below them.
QLayout *TformUserLogin::buildFields()
{
    labUser = new QLabel(QStringLiteral("User:"), this);
    labUser->setObjectName(QStringLiteral("labUser"));
    edUserCode = new QLineEdit(this);
    edUserCode->setObjectName(QStringLiteral("edUserCode"));
    edUserCode->setMaxLength(10);
    labUser->setBuddy(edUserCode);
    labPassword = new QLabel(QStringLiteral("Password:"), this);
    labPassword->setObjectName(QStringLiteral("labPassword"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    labPassword->setBuddy(edPassword);
    labFingerPrint = new QLabel(this);
    labFingerPrint->setObjectName(QStringLiteral("labFingerPrint"));

    auto *fields = new QGridLayout;
    fields->addWidget(labUser, 0, 0);
    fields->addWidget(edUserCode, 0, 1);
    fields->addWidget(labPassword, 1, 0);
    fields->addWidget(edPassword, 1, 1);
    auto *fieldsAndNotice = new QVBoxLayout;
    fieldsAndNotice->addLayout(fields);
    fieldsAndNotice->addWidget(labFingerPrint);

    // Upper-case input for the code; ";" and "?" (a card track's start and end marks) never
    // reach the password.
    connect(edUserCode, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires only on user edits, so this setText does not re-enter the handler. The
        // cursor is restored because setText moves it to the end.
        const int cursor = edUserCode->cursorPosition();
        edUserCode->setText(text.toUpper());
        edUserCode->setCursorPosition(cursor);
    });
    connect(edPassword, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Example: "12;34?" with the cursor at 6 keeps "1234" and moves the cursor back twice, to
        // 4. A removed character at or after the cursor leaves the cursor where it is.
        int cursor = edPassword->cursorPosition();
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char(';') || text[i] == QLatin1Char('?')) {
                if (i < cursor)
                    --cursor;
                continue;
            }
            kept += text[i];
        }
        // The field is rewritten only when something was removed, so ordinary typing keeps its
        // cursor and its undo history.
        if (kept != text) {
            edPassword->setText(kept);
            edPassword->setCursorPosition(cursor);
        }
    });
    connect(edUserCode, &QLineEdit::textChanged, this, &TformUserLogin::updateLoginButton);
    connect(edPassword, &QLineEdit::textChanged, this, &TformUserLogin::updateLoginButton);
    return fieldsAndNotice;
}

// Login and Cancel, and below them the Employee Card button, shown only with a card reader.
QLayout *TformUserLogin::buildButtons()
{
    btnLogin = defaultButton(QStringLiteral("&Login"), QStringLiteral("btnLogin"), this);
    btnLogin->setEnabled(false);
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);
    btnEmployeeCard = namedButton(QStringLiteral("Employee Card"), QStringLiteral("btnEmployeeCard"), this);
    btnEmployeeCard->setMinimumHeight(48);
    btnEmployeeCard->hide();

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnLogin);
    row->addWidget(btnCancel);
    auto *buttons = new QVBoxLayout;
    buttons->addLayout(row);
    buttons->addWidget(btnEmployeeCard);
    connect(btnLogin, &QPushButton::clicked, this, &TformUserLogin::btnLoginClick);
    connect(btnCancel, &QPushButton::clicked, this, &TformUserLogin::btnCancelClick);
    connect(btnEmployeeCard, &QPushButton::clicked, this, &TformUserLogin::btnEmployeeCardClick);
    return buttons;
}

void TformUserLogin::updateLoginButton()
{
    const bool passwordGiven = !edPassword->text().isEmpty();
    // PIN mode needs only the password field; otherwise both the code and the password must be
    // non-empty.
    btnLogin->setEnabled(m_pinMode ? passwordGiven : passwordGiven && !edUserCode->text().isEmpty());
}

// Example: "12-34ab" becomes "1234", while "~Abc" passes whole. An empty or digit-free entry
// yields an empty password, and either result is cut to MaxPasswordLength characters.
QString TformUserLogin::loginPassword(const QString &typed)
{
    QString password;
    if (typed.startsWith(QLatin1Char('~'))) {
        password = typed;
    } else {
        for (const QChar c : typed)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                password += c;
    }
    return password.left(MaxPasswordLength);
}

void TformUserLogin::btnLoginClick()
{
    // Set before the attempt; tryLogin clears it on refusal, so only a successful login leaves it
    // true.
    m_loginPressed = true;
    if (tryLogin())
        accept();
}

void TformUserLogin::btnCancelClick()
{
    m_loginPressed = false;
    reject();
}

bool TformUserLogin::tryLogin()
{
    bool accepted = false;
    try {
        // The verified code is spent before the call, so any later attempt, even after a failure
        // or an exception, goes back to the typed code and password.
        if (m_verifiedCode) {
            const QString code = *m_verifiedCode;
            m_verifiedCode.reset();
            accepted = m_data.login().LoginVerifiedUser(code);
        } else {
            accepted
                = m_data.login().LoginUser(edUserCode->text(), loginPassword(edPassword->text()), m_pinMode, false);
        }
    } catch (const db::DbError &error) {
        // A database error is reported and counts as a refusal; other exceptions are not caught
        // here.
        Messages::error(error.message());
    }
    if (accepted)
        return true;
    // Refused: the window stays for another try; closing it now is a cancel.
    m_loginPressed = false;
    labInstructions->setText(QStringLiteral("Access denied. The information entered is not valid"));
    edPassword->setFocus();
    edPassword->selectAll();
    startFingerprintCapture();
    return false;
}

void TformUserLogin::btnEmployeeCardClick()
{
    edPassword->setFocus();
    QString cardNumber;
    // Fingerprint samples that arrive while the card window is up are not logins.
    m_cardReadRunning = true;
    const bool read = m_cards.ReadEmployeeCard(&cardNumber);
    m_cardReadRunning = false;
    if (read) {
        m_loginPressed = true;
        // tryLogin passes the card number through loginPassword, so only its digits are used
        // unless it starts with "~". setText does not fire textEdited, so the ";" and "?" filter
        // is not applied here.
        edPassword->setText(cardNumber);
        if (tryLogin())
            accept();
    } else {
        labInstructions->setText(m_cards.CardServicesMessage());
    }
}

void TformUserLogin::startFingerprintCapture()
{
    // Cleared first so that a start that throws or fails leaves fingerprint login off.
    // sampleComplete then ignores samples, and the destructor skips stopCapture.
    m_fingerprintActive = false;
    try {
        m_fingerprintActive = m_reader.startCapture();
    } catch (...) {
        // Without a working reader fingerprint login is simply not offered.
    }
}

void TformUserLogin::setFingerprintText(const QString &text, bool warning)
{
    labFingerPrint->setText(text);
    labFingerPrint->setStyleSheet(warning ? QStringLiteral("color: red;") : QString());
}

void TformUserLogin::sampleComplete(const QByteArray &sample)
{
    if (!m_fingerprintActive || m_cardReadRunning)
        return;
    QString verifiedCode;
    try {
        QByteArray features;
        if (!m_reader.createFeatureSet(sample, &features)) {
            setFingerprintText(QStringLiteral("Quality of the fingerprint sample was poor. Try again."), true);
            // A poor sample only shows a warning; capture is not restarted here.
            return;
        }
        // The first template that verifies decides the user; later templates are not tried.
        for (const LoginCheck::FingerprintTemplate &row : m_data.login().FingerprintTemplates()) {
            bool verified = false;
            try {
                verified = m_reader.verify(features, row.templateData);
            } catch (...) {
                // A template the reader cannot read verifies nobody.
            }
            if (verified) {
                verifiedCode = row.code;
                break;
            }
        }
    } catch (const db::DbError &error) {
        // A database error while fetching templates is reported, and the sample is dropped without
        // an audit record.
        Messages::error(error.message());
        return;
    }
    if (!verifiedCode.isEmpty()) {
        edUserCode->setText(verifiedCode);
        setFingerprintText(QStringLiteral("Verified fingerprint."));
        m_loginPressed = true;
        m_verifiedCode = verifiedCode;
        if (tryLogin())
            accept();
        return;
    }
    QApplication::beep();
    setFingerprintText(QStringLiteral("Fingerprint not valid!"));
    // Only a sample that matched no template is audited as a failed fingerprint login.
    m_data.audit().WriteAuditRecord(
        TAuditType::autAccess, {}, {}, QStringLiteral("Fingerprint login attempt failed."), {}, {}, Money());
    startFingerprintCapture();
}

bool ShowUserLogin(QWidget *owner, bool pinMode, AppDataServices &data, const LoginDevices &devices)
{
    // orNone fills any absent device, and present keeps the readers alive for as long as the
    // window holds references to them.
    const LoginDevices present = devices.orNone();
    TformUserLogin window(data, pinMode, QCoreApplication::arguments(), *present.cards, *present.fingerprint, owner);
    // Both are needed, so an accepted dialog whose login flag is not set counts as no login.
    return window.exec() == QDialog::Accepted && window.LoginPressed();
}
