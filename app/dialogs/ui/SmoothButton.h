#pragma once

#include <QColor>
#include <QPushButton>

// The large, rounded push button of the full-screen dialogs: a face with a soft glow towards
// the top and a bevel line. ApplyTagColors recognises it by its class.
class SmoothButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SmoothButton(const QString &text, QWidget *parent = nullptr);

    void setFaceColor(const QColor &color);
    QColor faceColor() const { return m_face; }
    void setBevelColor(const QColor &color);
    QColor bevelColor() const { return m_bevel; }
    void setFocusColor(const QColor &color);
    // Glow strength in per cent.
    void setGlowPercent(int percent);
    int glowPercent() const { return m_glow; }
    void setShowFocusRect(bool show);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_face;
    QColor m_bevel;
    QColor m_focus;
    int m_glow = 30;
    bool m_showFocusRect = true;
};
