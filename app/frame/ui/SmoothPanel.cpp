/*
 * Paints a rounded panel from three colours; each setter stores its colour and schedules a
 * repaint, and paintEvent draws the fill and then the glow over the same rounded path.
 */
#include "app/frame/ui/SmoothPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

SmoothPanel::SmoothPanel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void SmoothPanel::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void SmoothPanel::setFillColorTo(const QColor &color)
{
    m_fillTo = color;
    update();
}

void SmoothPanel::setGlowColor(const QColor &color)
{
    m_glow = color;
    update();
}

void SmoothPanel::setRounding(int rounding)
{
    m_rounding = rounding;
    update();
}

void SmoothPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_rounding, m_rounding);
    if (m_fill.isValid()) {
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, m_fill);
        // Without a valid second colour both gradient ends are equal, which gives a flat fill.
        fill.setColorAt(1, m_fillTo.isValid() ? m_fillTo : m_fill);
        p.fillPath(path, fill);
    }
    if (m_glow.isValid()) {
        QColor top = m_glow;
        top.setAlpha(150);
        QColor clear = m_glow;
        clear.setAlpha(0);
        QLinearGradient glow(0, 0, 0, height());
        glow.setColorAt(0, top);
        // The glow fades from alpha 150 at the top to transparent at 55% of the height, so the
        // lower part shows only the fill.
        glow.setColorAt(0.55, clear);
        p.fillPath(path, glow);
    }
}
