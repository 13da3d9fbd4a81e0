/*
 * Builds the large touch-screen message box and the tag-driven recolouring that other windows
 * share. ApplyTagColors reads each widget's integer "tag" property and sets palettes or
 * SmoothButton looks. The dialog tags itself and its label before calling it, so it comes out with
 * a dark background, white message text and flat white buttons. setKind chooses the caption, the
 * button texts and the self-closing timer. ShowBigMessage runs the box modally and returns
 * okPressed, which only pressOk sets, so Escape, No and the timeout all give false.
 */
#include "app/dialogs/ui/TformBigMessage.h"

#include "app/dialogs/ui/SmoothButton.h"
#include "app/frame/ui/FormColor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

// Period of the self-closing kind 4, in milliseconds: 55000 ms is 55 seconds.
constexpr int TimeoutMs = 55000;

// A widget with no "tag" property yields an invalid QVariant, whose toInt is 0, so untagged
// widgets count as tag 0.
int tagOf(const QObject *object)
{
    return object->property("tag").toInt();
}

// Plain containers count as panels; labels, edits and buttons do not.
bool isPanel(const QWidget *w)
{
    // Compares the exact runtime class name, so subclasses such as QLabel (a QFrame) are not
    // panels unless they carry a true "panel" property.
    const QByteArray cls = w->metaObject()->className();
    return cls == "QFrame" || cls == "QWidget" || cls == "QGroupBox" || w->property("panel").toBool();
}

void paintBackground(QWidget *w, const QColor &color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    // Without auto-fill the widget does not paint its Window role, so the colour set above would
    // not show.
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    w->setPalette(palette);
}

} // namespace

void ApplyTagColors(QWidget *window)
{
    if (window == nullptr)
        return;
    // Fixed colours built by formcolor::toQColor from integer colour values: dark goes with tag 1,
    // light with tag 2, and silver with the button bevel and focus.
    const QColor dark = formcolor::toQColor(4276545);
    const QColor light = formcolor::toQColor(15658734);
    const QColor silver = formcolor::toQColor(12632256);
    const int windowTag = tagOf(window);
    if (windowTag == 1)
        paintBackground(window, dark);
    else if (windowTag == 2)
        paintBackground(window, light);

    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        const int tag = tagOf(w);
        if (tag == 99)
            continue;
        // Tags 1 and 2 affect panels only; an unmarked label or button tagged 1 or 2 stays as it
        // is, and a SmoothButton is styled only when its tag is none of 1, 2, 3 or 99.
        if (tag == 1 || tag == 2) {
            if (isPanel(w)) {
                paintBackground(w, tag == 1 ? dark : light);
                if (tag == 1)
                    setTextColor(w, Qt::white);
            }
        } else if (tag == 3) {
            if (qobject_cast<QLabel *>(w))
                setTextColor(w, Qt::white);
        } else if (auto *button = qobject_cast<SmoothButton *>(w)) {
            button->setGlowPercent(60);
            button->setFocusColor(silver);
            button->setFaceColor(Qt::white);
            button->setBevelColor(silver);
            button->setShowFocusRect(false);
            button->setFocusPolicy(Qt::NoFocus);
            setTextColor(button, Qt::black);
        }
    }
}

TformBigMessage::TformBigMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_labMessage(new QLabel(this))
    , m_sbOK(new SmoothButton(QStringLiteral("OK"), this))
    , m_sbCancel(new SmoothButton(QStringLiteral("No"), this))
    , m_timer(new QTimer(this))
{
    // The tags must be set before ApplyTagColors below reads them; the buttons stay untagged, so
    // they fall to its SmoothButton branch.
    setProperty("tag", 1);
    setFixedSize(483, 306);
    setFocusPolicy(Qt::StrongFocus);

    m_labMessage->setProperty("tag", 3);
    m_labMessage->setGeometry(20, 17, 443, 193);
    m_labMessage->setAlignment(Qt::AlignCenter);
    m_labMessage->setWordWrap(true);
    QFont messageFont(QStringLiteral("Arial"));
    messageFont.setPixelSize(24);
    m_labMessage->setFont(messageFont);

    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPixelSize(19);
    buttonFont.setBold(true);
    for (SmoothButton *b : { m_sbOK, m_sbCancel }) {
        b->setFont(buttonFont);
        b->resize(145, 55);
    }
    m_sbOK->move(177, 239);
    m_sbCancel->move(328, 239);
    m_sbCancel->hide();
    m_sbOK->setDefault(true);

    // The timer repeats, but the timeout handler stops it before rejecting, so it fires once per
    // start.
    m_timer->setInterval(TimeoutMs);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timer->stop();
        reject();
    });
    connect(m_sbOK, &QPushButton::clicked, this, &TformBigMessage::pressOk);
    connect(m_sbCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyTagColors(this);
    // Key preview: the space bar answers OK wherever the focus is.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TformBigMessage::setKind(int kind)
{
    static const char *const captions[] = { "Error!", "Confirmation", "Information", "Warning!", "Information" };
    // Out-of-range kinds are clamped: 7 becomes 4 (self-closing information) and -1 becomes 0
    // (error).
    kind = qBound(0, kind, 4);
    setWindowTitle(QString::fromLatin1(captions[kind]));
    m_sbOK->setText(kind == 1 ? QStringLiteral("Yes") : QStringLiteral("OK"));
    m_sbCancel->setVisible(kind == 1);
    // The countdown starts here, not at exec, and any other kind stops a timer that an earlier
    // call started.
    if (kind == 4)
        m_timer->start();
    else
        m_timer->stop();
}

void TformBigMessage::setMessage(const QString &text)
{
    m_labMessage->setText(text);
}

void TformBigMessage::pressOk()
{
    m_okPressed = true;
    // Stopping the timer keeps a kind 4 box from rejecting after OK has already accepted it.
    m_timer->stop();
    accept();
}

void TformBigMessage::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        pressOk();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool TformBigMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A release caught here is consumed, so the watched child never acts on the space itself.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            pressOk();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowBigMessage(QWidget *owner, const QString &text, int kind)
{
    TformBigMessage form(owner);
    form.setKind(kind);
    form.setMessage(text);
    form.exec();
    return form.okPressed();
}
