/*
 * A framed, fixed-width panel: a grey caption bar with minimize and close buttons above a
 * rich-text label that holds a QuickViewContent's HTML. setContent and setMinimized both decide
 * whether the body shows and then call fitHeight, which sets a fixed height from the content's
 * designed rows or the text's wrapped height. Dragging by the caption bar is tracked in
 * eventFilter, and on release the panel emits dropped with the global point, leaving the move
 * itself to its group. Closing only hides the panel and emits closedByUser.
 */
#include "app/home/ui/QuickViewPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

QuickViewPanel::QuickViewPanel(QuickView view, const QString &caption, QWidget *parent)
    : QFrame(parent)
    , m_view(view)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // A white Window colour with autoFillBackground paints the panel's background white, whatever
    // the style.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedWidth(PanelWidth);

    m_captionBar = new QWidget(this);
    m_captionBar->setObjectName(QStringLiteral("captionBar"));
    m_captionBar->setAutoFillBackground(true);
    QPalette bar = m_captionBar->palette();
    bar.setColor(QPalette::Window, QColor(226, 223, 224));
    m_captionBar->setPalette(bar);
    m_captionBar->setCursor(Qt::SizeVerCursor);
    // The panel filters its own caption bar's mouse events so it can track drags without
    // subclassing the bar.
    m_captionBar->installEventFilter(this);
    m_caption = new QLabel(caption, m_captionBar);
    m_caption->setObjectName(QStringLiteral("caption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_btnMinimize = new QToolButton(m_captionBar);
    m_btnMinimize->setObjectName(QStringLiteral("btnMinimize"));
    m_btnMinimize->setText(QStringLiteral("\u2013"));
    m_btnMinimize->setToolTip(QStringLiteral("Minimize"));
    m_btnMinimize->setAutoRaise(true);
    m_btnClose = new QToolButton(m_captionBar);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(QStringLiteral("\u00d7"));
    m_btnClose->setToolTip(QStringLiteral("Close"));
    m_btnClose->setAutoRaise(true);
    auto *captionLayout = new QHBoxLayout(m_captionBar);
    captionLayout->setContentsMargins(4, 0, 0, 0);
    captionLayout->setSpacing(0);
    captionLayout->addWidget(m_caption, 1);
    captionLayout->addWidget(m_btnMinimize);
    captionLayout->addWidget(m_btnClose);

    m_body = new QLabel(this);
    m_body->setObjectName(QStringLiteral("content"));
    m_body->setTextFormat(Qt::RichText);
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Links can be activated but the text cannot be selected, so a click on a link goes straight
    // to linkActivated.
    m_body->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_body->setContentsMargins(4, 2, 4, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_captionBar);
    layout->addWidget(m_body, 1);

    connect(m_body, &QLabel::linkActivated, this, &QuickViewPanel::linkActivated);
    connect(m_btnMinimize, &QToolButton::clicked, this, [this] { setMinimized(!m_minimized); });
    connect(m_btnClose, &QToolButton::clicked, this, [this] {
        // The panel is only hidden, not deleted, so it can be shown again later.
        hide();
        emit closedByUser();
    });
    // The content is still empty here, so the panel starts at caption height.
    fitHeight();
}

void QuickViewPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString QuickViewPanel::caption() const
{
    return m_caption->text();
}

void QuickViewPanel::setContent(const QuickViewContent &content)
{
    m_content = content;
    m_body->setText(content.html);
    // An empty html hides the body even when the panel is not minimized.
    m_body->setVisible(!m_minimized && !content.html.isEmpty());
    fitHeight();
}

QString QuickViewPanel::contentText() const
{
    return m_body->text();
}

void QuickViewPanel::setMinimized(bool minimized)
{
    m_minimized = minimized;
    m_btnMinimize->setText(minimized ? QStringLiteral("+") : QStringLiteral("\u2013"));
    m_btnMinimize->setToolTip(minimized ? QStringLiteral("Restore") : QStringLiteral("Minimize"));
    m_body->setVisible(!minimized && !m_content.html.isEmpty());
    fitHeight();
}

// The panel keeps its designed height (rows × 27 + 20) unless its text needs more, so that
// large fonts do not cut the figures off.
void QuickViewPanel::fitHeight()
{
    // The bar's size hint wins over the 20-pixel design when fonts need more room.
    const int caption = qMax(QuickViewContent::CaptionHeight, m_captionBar->sizeHint().height());
    // The box line and the layout's margin on either side.
    const int edges = 2 * frameWidth() + 2;
    if (m_minimized || m_content.html.isEmpty()) {
        setFixedHeight(caption + edges);
        return;
    }
    // The text is wrapped at the width left inside the edges to measure how tall it needs to be.
    const int text = m_body->heightForWidth(PanelWidth - edges);
    const int designed = m_content.designedHeight() - QuickViewContent::CaptionHeight;
    // Worked example: 6 rows give 6 × 27 + 20 − 20 = 162; with the 20-pixel caption and 4 pixels
    // of edges, text 150 pixels high yields 186, while text 180 pixels high yields 204.
    setFixedHeight(caption + qMax(designed, text) + edges);
}

bool QuickViewPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_captionBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Each press clears the drag flag, so a plain click on the caption never emits
                // dropped.
                m_pressPos = mouse->globalPosition().toPoint();
                m_dragging = false;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The Manhattan distance from the press must reach the platform's start-drag distance
            // before the movement counts as a drag.
            if ((mouse->buttons() & Qt::LeftButton)
                && (mouse->globalPosition().toPoint() - m_pressPos).manhattanLength()
                    >= QApplication::startDragDistance())
                m_dragging = true;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_dragging && mouse->button() == Qt::LeftButton) {
                m_dragging = false;
                emit dropped(mouse->globalPosition().toPoint());
            }
            break;
        }
        default:
            break;
        }
    }
    // The base filter's result is returned, so the caption bar still receives its own events.
    return QFrame::eventFilter(watched, event);
}
