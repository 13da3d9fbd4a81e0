/*
 * Draws a push button itself. The setters store a colour, glow or focus option and repaint.
 * paintEvent fills a rounded, vertically shaded face and adds a bevel, the text and an optional
 * dotted focus ring.
 */
#include "app/dialogs/ui/SmoothButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

SmoothButton::SmoothButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_face(QColor(0xE0, 0xE0, 0xE0))
    , m_bevel(QColor(0xC0, 0xC0, 0xC0))
    , m_focus(QColor(0xC0, 0xC0, 0xC0))
{
}

void SmoothButton::setFaceColor(const QColor &color)
{
    m_face = color;
    update();
}

void SmoothButton::setBevelColor(const QColor &color)
{
    m_bevel = color;
    update();
}

void SmoothButton::setFocusColor(const QColor &color)
{
    m_focus = color;
    update();
}

void SmoothButton::setGlowPercent(int percent)
{
    // Clamping keeps the lighter() factor between 100 and 200 and the darker() factor between 100
    // and 133.
    m_glow = qBound(0, percent, 100);
    update();
}

void SmoothButton::setShowFocusRect(bool show)
{
    m_showFocusRect = show;
    update();
}

void SmoothButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 keeps the 2-pixel bevel pen, centred on the path, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath path;
    path.addRoundedRect(r, 8, 8);

    QColor face = isDown() ? m_face.darker(115) : m_face;
    // With focus and no ring, the focus colour replaces the face, whether pressed or not.
    if (hasFocus() && !m_showFocusRect)
        face = m_focus;
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    // A glow of 30 gives lighter(130) at the top and darker(110) at the bottom.
    gradient.setColorAt(0, face.lighter(100 + m_glow));
    gradient.setColorAt(0.5, face);
    gradient.setColorAt(1, face.darker(100 + m_glow / 3));
    p.fillPath(path, gradient);
    p.setPen(QPen(m_bevel, 2));
    p.drawPath(path);

    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus() && m_showFocusRect) {
        p.setPen(QPen(m_focus, 1, Qt::DotLine));
        p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 6, 6);
    }
}
