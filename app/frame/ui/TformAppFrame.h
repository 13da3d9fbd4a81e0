#pragma once

#include <QColor>
#include <QList>
#include <QMainWindow>

class QAction;
class QLabel;
class QStatusBar;
class SmoothPanel;
class TLbSpeedButton;

// The frame of the main window: a navigation column on the left (corner panel, the current
// center's buttons and headings, the date panel), a caption band and the client panel that
// hosts the centers on the right, and the status bar.
class TformAppFrame : public QMainWindow
{
    Q_OBJECT
public:
    // The navigation column and its buttons at their narrowest; both widen to show the widest
    // caption whole in the font the column is drawn with.
    static constexpr int NavigationWidth = 145;
    static constexpr int NavigationButtonLeft = 10;
    static constexpr int NavigationButtonWidth = 125;
    static constexpr int NavPanelTopOffset = 81;
    static constexpr int SpacerHeight = 6;

    explicit TformAppFrame(QWidget *parent = nullptr);

    // Rebuilds the navigation column from a center's actions: an action that runs something
    // is a button, one captioned with a single blank a spacer, any other a heading.
    // A null list leaves the column empty.
    void SetSubActions(const QList<QAction *> *actionList);
    void SetSubActions(const QList<QAction *> &actionList) { SetSubActions(&actionList); }
    void SetTagCaption(const QString &text);
    // Gives the caption band the center's colour; the caption is set by the center itself.
    void ChangeApplicationCenter(const QColor &color, const QString &caption);
    // Hooks of the application services that this frame leaves empty.
    virtual void AddCenterButton(QAction *action);
    virtual void InitApplicationCenterFrame(const QList<QAction *> *actionList);

    // An action of a center's list that runs nothing: a heading, or with the caption " " (or as a
    // separator) a spacer.
    static QAction *makeHeading(const QString &caption, QObject *parent);
    static bool isHeading(const QAction *action);

    void setMainCaption(const QString &caption);
    QString mainCaption() const;
    QString subCaption() const { return {}; }
    void setSubCaption(const QString &) { }
    void setBannerColor(const QColor &color);
    QColor bannerColor() const { return m_bannerColor; }
    void setHeaderButtonColor(const QColor &color) { m_headerButtonColor = color; }
    QColor headerButtonColor() const { return m_headerButtonColor; }
    void setButtonTextColor(const QColor &color) { m_buttonTextColor = color; }
    QColor buttonTextColor() const { return m_buttonTextColor; }
    void setNavagationPanelColor(const QColor &color);
    QColor navagationPanelColor() const { return m_navagationPanelColor; }
    void setTopPanelColor(const QColor &color);
    QColor topPanelColor() const { return m_topPanelColor; }
    void setCornerPanelColor(const QColor &color);
    QColor cornerPanelColor() const { return m_cornerPanelColor; }
    void setDatePanelColor(const QColor &color);
    QColor datePanelColor() const { return m_datePanelColor; }

    // The client panel that hosts the centers (below the caption band).
    QWidget *ChildFrame() const { return m_panelRight; }
    SmoothPanel *navigationPanel() const { return m_panelNavagation; }
    QLabel *mainCaptionLabel() const { return m_labMainCaption; }
    QLabel *dateLabel1() const { return m_labDate1; }
    QLabel *dateLabel2() const { return m_labDate2; }
    QStatusBar *mainStatusBar() const;

    // What the navigation column holds now, top to bottom.
    QList<TLbSpeedButton *> navigationButtons() const;
    QList<QLabel *> navigationHeadings() const;
    int navigationButtonWidth() const { return m_navigationButtonWidth; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCaption();
    void placeNavigationPanels();
    void widenNavigationFor(const QList<QAction *> &actions);

    QString m_mainCaption;
    QString m_tagCaption;
    QColor m_bannerColor;
    QColor m_headerButtonColor;
    QColor m_buttonTextColor;
    QColor m_navagationPanelColor;
    QColor m_cornerPanelColor;
    QColor m_topPanelColor;
    QColor m_datePanelColor;
    int m_navigationButtonWidth = NavigationButtonWidth;

    SmoothPanel *m_panelNavagation;
    SmoothPanel *m_circlePanel3;
    SmoothPanel *m_panelDate;
    QLabel *m_labDate1;
    QLabel *m_labDate2;
    QWidget *m_panelRight;
    QWidget *m_panelButtons;
    SmoothPanel *m_panelCaption;
    QLabel *m_labMainCaption;
};
