#pragma once

#include <QColor>
#include <QWidget>

// A panel painted with rounded corners: a fill (optionally running into a second colour from
// top to bottom) and an optional soft glow of a third colour over its upper half.
class SmoothPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SmoothPanel(QWidget *parent = nullptr);

    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fill; }
    void setFillColorTo(const QColor &color);
    QColor fillColorTo() const { return m_fillTo; }
    void setGlowColor(const QColor &color);
    QColor glowColor() const { return m_glow; }
    void setRounding(int rounding);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_fillTo;
    QColor m_glow;
    int m_rounding = 0;
};
