#pragma once

#include "app/home/QuickViews.h"

#include <QFrame>

class QLabel;
class QToolButton;

// One quick-view panel of the Home page: a caption bar with minimise and close buttons over
// the panel's mini-HTML, whose links are handed on. The caption bar moves the panel within
// its group: drag it up or down.
class QuickViewPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int PanelWidth = 217;

    QuickViewPanel(QuickView view, const QString &caption, QWidget *parent = nullptr);

    QuickView view() const { return m_view; }
    void setCaption(const QString &caption);
    QString caption() const;
    void setContent(const QuickViewContent &content);
    const QuickViewContent &content() const { return m_content; }
    QString contentText() const;

    bool isMinimized() const { return m_minimized; }
    void setMinimized(bool minimized);

    QLabel *captionLabel() const { return m_caption; }
    QLabel *contentLabel() const { return m_body; }
    QToolButton *minimizeButton() const { return m_btnMinimize; }
    QToolButton *closeButton() const { return m_btnClose; }

signals:
    void linkActivated(const QString &target);
    // The close button hid the panel.
    void closedByUser();
    // The caption was dragged and let go at a point of the screen.
    void dropped(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();

    QuickView m_view;
    QuickViewContent m_content;
    QWidget *m_captionBar = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_body = nullptr;
    QToolButton *m_btnMinimize = nullptr;
    QToolButton *m_btnClose = nullptr;
    bool m_minimized = false;
    bool m_dragging = false;
    QPoint m_pressPos;
};
