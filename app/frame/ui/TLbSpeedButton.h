#pragma once

#include <QAction>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;
class QShortcut;
class QTimer;

// The program's flat speed button: painted in one of several styles and colour presets,
// follows a linked action, tracks the pointer with a hot-track colour (optionally fading out),
// and keeps one button down among the buttons of one parent that share a group index.
class TLbSpeedButton : public QWidget
{
    Q_OBJECT
public:
    enum class ButtonStyle { bsNormal, bsEncarta, bsKDE, bsModern, bsOld, bsShape, bsQuicken };
    enum class ColorStyle {
        lcsCustom,
        lcsGold,
        lcsChrome,
        lcsBlue,
        lcsRed,
        lcsUltraFlat1,
        lcsUltraFlat2,
        lcsUltraFlatXP,
        lcsAqua,
        lcsDefault,
        lcsQuicken,
        lcsKDE
    };
    enum class GlyphLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

    static constexpr int HotTrackSteps = 8;
    static constexpr int FadeIntervalMs = 30;

    explicit TLbSpeedButton(QWidget *parent = nullptr);
    ~TLbSpeedButton() override;

    // The linked action gives caption, enabled, visible, hint and check state, and runs on click.
    void setAction(QAction *action);
    QAction *action() const { return m_action; }

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAllowAllUp(bool allow) { m_allowAllUp = allow; }
    bool allowAllUp() const { return m_allowAllUp; }
    void setDown(bool down);
    bool isDown() const { return m_down; }
    void setGroupIndex(int index);
    int groupIndex() const { return m_groupIndex; }
    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    void setTransparent(bool transparent);
    bool isTransparent() const { return m_transparent; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setColorWhenDown(const QColor &color);
    QColor colorWhenDown() const { return m_colorWhenDown; }
    void setHotTrackColor(const QColor &color);
    QColor hotTrackColor() const { return m_hotTrackColor; }
    void setLightColor(const QColor &color);
    QColor lightColor() const { return m_lightColor; }
    void setShadowColor(const QColor &color);
    QColor shadowColor() const { return m_shadowColor; }
    void setFontColor(const QColor &color);
    QColor fontColor() const;
    void setColorStyle(ColorStyle style);
    ColorStyle colorStyle() const { return m_colorStyle; }
    void setButtonStyle(ButtonStyle style);
    ButtonStyle buttonStyle() const { return m_style; }

    void setHotTrackFont(const QFont &font);
    QFont hotTrackFont() const { return m_hotTrackFont; }
    void setUseHotTrackFont(bool use);
    bool useHotTrackFont() const { return m_useHotTrackFont; }

    // A strip of equally wide images: normal, disabled, down, hovered.
    void setGlyph(const QPixmap &glyph);
    QPixmap glyph() const { return m_glyph; }
    void setNumGlyphs(int count);
    int numGlyphs() const { return m_numGlyphs; }
    void setGlyphLayout(GlyphLayout layout);
    GlyphLayout glyphLayout() const { return m_glyphLayout; }

    void setSlowDecease(bool fade);
    bool slowDecease() const { return m_slowDecease; }
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_popupMenu; }

    bool isHovered() const { return m_hovered; }
    int hotTrackStep() const { return m_step; }
    // The face colour painted now (hot-track mix and down colour applied).
    QColor faceColor() const;
    // The caption as it fits the button (cut at the end unless wrapping).
    QString displayedCaption() const;

    // The ordinary click: the pop-up menu when there is one, then the action or clicked().
    void click();

    QSize sizeHint() const override { return { 100, 23 }; }

signals:
    void clicked();
    void mouseEntered();
    void mouseExited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncFromAction();
    void press();
    void fadeTick();
    void updateMnemonic();
    void accelerator();
    void repaintNow();
    QRect textBox(const QSize &glyphSize) const;
    // The painting of the button, in order: face, border, glyph and caption, menu arrow.
    void paintFace(QPainter &p, const QColor &face);
    void paintBorder(QPainter &p, const QColor &face, bool down);
    void paintModernBorder(QPainter &p, const QRect &outer, const QColor &face, bool down);
    void paintKdeBorder(QPainter &p, const QRect &outer, const QColor &face, bool down);
    void paintQuickenBorder(QPainter &p, const QColor &face);
    // The image of the glyph strip for the state: normal, disabled, down or hovered.
    QPixmap glyphImage(bool down) const;
    void paintContent(QPainter &p, const QPixmap &image, bool down);
    // Glyph above or below the caption.
    void paintStacked(QPainter &p, const QPixmap &image, const QString &text, int flags, int shift);
    void paintMenuArrow(QPainter &p);

    QPointer<QAction> m_action;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_allowAllUp = false;
    bool m_down = false;
    int m_groupIndex = 0;
    bool m_flat = false;
    bool m_transparent = false;
    bool m_wordWrap = false;
    QColor m_color;
    QColor m_colorWhenDown;
    QColor m_hotTrackColor;
    QColor m_lightColor = Qt::white;
    QColor m_shadowColor = Qt::black;
    ColorStyle m_colorStyle = ColorStyle::lcsCustom;
    ButtonStyle m_style = ButtonStyle::bsNormal;
    QFont m_hotTrackFont;
    bool m_useHotTrackFont = false;
    QPixmap m_glyph;
    int m_numGlyphs = 0;
    GlyphLayout m_glyphLayout = GlyphLayout::blGlyphLeft;
    bool m_slowDecease = false;
    QPointer<QMenu> m_popupMenu;
    bool m_hovered = false;
    int m_step = 0;
    bool m_pressedInside = false;
    QTimer *m_fade = nullptr;
    QShortcut *m_mnemonic = nullptr;
};
