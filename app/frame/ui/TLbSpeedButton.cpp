/*
 * Implements the speed button: setters store a property and repaint, and painting runs face,
 * border, content and menu arrow for the current style. Pointer and mouse events drive the hover
 * step, the down state and the click. The hover look lives in m_hovered and m_step; m_step fades
 * from HotTrackSteps to 0 through a timer only when slow decease is on. Buttons of one parent that
 * share a non-zero group index release each other when one goes down. A click opens the pop-up
 * menu, triggers the linked action and emits clicked(), in that order.
 */
#include "app/frame/ui/TLbSpeedButton.h"

#include "app/frame/ui/FormColor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {

using formcolor::toQColor;

// Blends channel by channel with integer division, so partial steps round toward the start colour;
// e.g. red 0 to 255 at step 4 of 8 gives 0 + 255*4/8 = 127. The result is opaque, and steps must
// not be 0.
QColor mix(const QColor &from, const QColor &to, int step, int steps)
{
    auto channel = [&](int a, int b) { return a + (b - a) * step / steps; };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

// A horizontal gradient of 32 bands stepping linearly from one colour to the other; each band
// is 1/31 of the span plus one pixel wide, the last cut at the span's end.
void paintGradient(QPainter &p, const QRect &span, const QColor &from, const QColor &to)
{
    if (span.width() <= 0 || span.height() <= 0)
        return;
    constexpr int Bands = 32;
    // Bands start every width/31 pixels but are one pixel wider than that, so neighbours can
    // overlap and rounding opens no gap; e.g. a 62-pixel span gives 3-pixel bands starting every 2
    // pixels.
    const int bandWidth = span.width() / (Bands - 1) + 1;
    for (int i = 0; i < Bands; ++i) {
        const int left = span.left() + i * span.width() / (Bands - 1);
        if (left > span.right())
            break;
        // Clips each band to the span so it never spills past the right edge.
        const int right = qMin(left + bandWidth - 1, span.right());
        p.fillRect(QRect(QPoint(left, span.top()), QPoint(right, span.bottom())), mix(from, to, i, Bands - 1));
    }
}

// Draws a one-pixel bevel on an inclusive rectangle, top and left in the first colour, bottom and
// right in the second; callers swap the colours to look pressed.
void drawBorder(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// Starts with the system button face as its colour, the 100×23 size that sizeHint reports, and no
// keyboard focus.
TLbSpeedButton::TLbSpeedButton(QWidget *parent)
    : QWidget(parent)
    , m_color(toQColor(formcolor::BtnFace))
{
    resize(100, 23);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // The hot-track font starts as the top-level window's font, or the application font when there
    // is no parent.
    m_hotTrackFont = parent != nullptr ? parent->window()->font() : QApplication::font();
}

TLbSpeedButton::~TLbSpeedButton()
{
    // Stops the fade so no tick reaches fadeTick during teardown.
    if (m_fade != nullptr)
        m_fade->stop();
}

void TLbSpeedButton::repaintNow()
{
    // A transparent face depends on what is behind it: invalidate instead of painting at once.
    if (m_transparent)
        update();
    else
        repaint();
}

// Setting the same action again does nothing; nullptr only unlinks. The old action loses every
// connection to this button before the new one's changed() is followed.
void TLbSpeedButton::setAction(QAction *action)
{
    if (m_action == action)
        return;
    if (m_action != nullptr)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (action == nullptr)
        return;
    connect(action, &QAction::changed, this, &TLbSpeedButton::syncFromAction);
    // An icon fills only an empty glyph, so a glyph set earlier keeps priority; it becomes a 16×16
    // strip of one image.
    if (m_glyph.isNull() && !action->icon().isNull()) {
        m_glyph = action->icon().pixmap(16, 16);
        m_numGlyphs = 1;
    }
    syncFromAction();
}

// The down state follows the check state only for checkable actions, and through setDown it also
// releases grouped siblings.
void TLbSpeedButton::syncFromAction()
{
    if (m_action == nullptr)
        return;
    setCaption(m_action->text());
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    setToolTip(m_action->toolTip());
    if (m_action->isCheckable())
        setDown(m_action->isChecked());
}

void TLbSpeedButton::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    updateMnemonic();
    repaintNow();
}

// Keeps one window-wide shortcut for the caption's mnemonic, e.g. "&Save" gives Alt+S; it is
// created on first need, rekeyed on later captions and deleted when the caption has none.
void TLbSpeedButton::updateMnemonic()
{
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (key.isEmpty()) {
        delete m_mnemonic;
        m_mnemonic = nullptr;
        return;
    }
    if (m_mnemonic == nullptr) {
        m_mnemonic = new QShortcut(this);
        m_mnemonic->setContext(Qt::WindowShortcut);
        connect(m_mnemonic, &QShortcut::activated, this, &TLbSpeedButton::accelerator);
    }
    m_mnemonic->setKey(key);
}

// The mnemonic shows the button pressed, clicks, and then restores the earlier down state.
void TLbSpeedButton::accelerator()
{
    if (!isEnabled() || !isVisible())
        return;
    const bool was = m_down;
    m_down = true;
    repaintNow();
    click();
    // If the click already put the button up, for instance through the action's check state, it
    // stays up.
    if (m_down)
        m_down = was;
    repaintNow();
}

void TLbSpeedButton::setAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is kept; vertical placement is fixed by the painting code.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    repaintNow();
}

void TLbSpeedButton::setDown(bool down)
{
    // Going down in a group releases every direct sibling with the same non-zero group index, even
    // when this button is already down; going up never touches siblings.
    if (down && m_groupIndex != 0 && parentWidget() != nullptr) {
        const auto siblings = parentWidget()->findChildren<TLbSpeedButton *>(Qt::FindDirectChildrenOnly);
        for (TLbSpeedButton *other : siblings) {
            if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
                other->m_down = false;
                other->repaintNow();
            }
        }
    }
    if (m_down == down)
        return;
    m_down = down;
    repaintNow();
}

// A button that is already down re-runs setDown so the new group keeps only it down.
void TLbSpeedButton::setGroupIndex(int index)
{
    m_groupIndex = index;
    if (m_down)
        setDown(true);
}

void TLbSpeedButton::setFlat(bool flat)
{
    m_flat = flat;
    repaintNow();
}

void TLbSpeedButton::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TLbSpeedButton::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    repaintNow();
}

void TLbSpeedButton::setColor(const QColor &color)
{
    m_color = color;
    repaintNow();
}

void TLbSpeedButton::setColorWhenDown(const QColor &color)
{
    m_colorWhenDown = color;
    repaintNow();
}

void TLbSpeedButton::setHotTrackColor(const QColor &color)
{
    m_hotTrackColor = color;
    repaintNow();
}

void TLbSpeedButton::setLightColor(const QColor &color)
{
    m_lightColor = color;
    repaintNow();
}

void TLbSpeedButton::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    repaintNow();
}

// The caption colour lives in the palette's button-text role, so fontColor() reads it from there
// and a palette change can replace it.
void TLbSpeedButton::setFontColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, color);
    setPalette(palette);
    repaintNow();
}

QColor TLbSpeedButton::fontColor() const
{
    return palette().color(QPalette::ButtonText);
}

// Applies a table row: colours, flatness, button style, and a black caption (white for
// lcsQuicken). A style without a row, such as lcsCustom, only records the style.
void TLbSpeedButton::setColorStyle(ColorStyle style)
{
    m_colorStyle = style;
    struct Preset
    {
        ColorStyle style;
        qint64 color, light, shadow, whenDown, hotTrack;
        bool flat;
        ButtonStyle buttonStyle;
    };
    constexpr qint64 None = formcolor::ColorNone;
    constexpr qint64 Face = formcolor::BtnFace;
    // Colour columns are layout values for toQColor; None leaves that colour invalid, which turns
    // off the down or hot-track colour in faceColor.
    static const Preset presets[] = {
        { ColorStyle::lcsGold, 49344, 65535, 32896, None, 57311, false, ButtonStyle::bsModern },
        { ColorStyle::lcsChrome, 12632256, 16777215, 8421504, None, None, false, ButtonStyle::bsModern },
        { ColorStyle::lcsBlue, 16744448, 16776960, 16711680, None, None, false, ButtonStyle::bsModern },
        { ColorStyle::lcsRed, 255, 12632319, 192, None, None, false, ButtonStyle::bsModern },
        { ColorStyle::lcsUltraFlat1, Face, 11899524, 11899524, 11899524, 14603222, true, ButtonStyle::bsNormal },
        { ColorStyle::lcsUltraFlat2, Face, 0, 0, 2415292, 9238244, true, ButtonStyle::bsNormal },
        { ColorStyle::lcsUltraFlatXP, 13752539, 11899524, 11899525, 11899525, 13811126, true, ButtonStyle::bsNormal },
        { ColorStyle::lcsAqua, 15519380, 16574164, 0, None, None, false, ButtonStyle::bsModern },
        { ColorStyle::lcsDefault, Face, 16777215, 8421504, None, None, false, ButtonStyle::bsNormal },
        { ColorStyle::lcsQuicken, 6303744, 12632256, 12632256, 11363625, 13545116, false, ButtonStyle::bsQuicken },
        { ColorStyle::lcsKDE, Face, 16777215, Face, Face, 16777215, false, ButtonStyle::bsKDE },
    };
    for (const Preset &preset : presets) {
        if (preset.style != style)
            continue;
        m_color = toQColor(preset.color);
        m_lightColor = toQColor(preset.light);
        m_shadowColor = toQColor(preset.shadow);
        m_colorWhenDown = toQColor(preset.whenDown);
        m_hotTrackColor = toQColor(preset.hotTrack);
        m_flat = preset.flat;
        // setFontColor repaints, so the fields set above need no repaint of their own.
        setButtonStyle(preset.buttonStyle);
        setFontColor(style == ColorStyle::lcsQuicken ? Qt::white : Qt::black);
        return;
    }
}

void TLbSpeedButton::setButtonStyle(ButtonStyle style)
{
    // The modern gradient needs more than 256 colours.
    if (style == ButtonStyle::bsModern && screen() != nullptr && screen()->depth() <= 8)
        style = ButtonStyle::bsNormal;
    m_style = style;
    repaintNow();
}

void TLbSpeedButton::setHotTrackFont(const QFont &font)
{
    m_hotTrackFont = font;
    repaintNow();
}

void TLbSpeedButton::setUseHotTrackFont(bool use)
{
    m_useHotTrackFont = use;
    repaintNow();
}

void TLbSpeedButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    // The image count assumes square images: width over height, at least one; e.g. a 64×16 strip
    // gives 4.
    m_numGlyphs = glyph.isNull() || glyph.height() == 0 ? 0 : qMax(1, glyph.width() / glyph.height());
    repaintNow();
}

void TLbSpeedButton::setNumGlyphs(int count)
{
    m_numGlyphs = qMax(0, count);
    repaintNow();
}

void TLbSpeedButton::setGlyphLayout(GlyphLayout layout)
{
    m_glyphLayout = layout;
    repaintNow();
}

// Turning fading on creates the timer; turning it off deletes it and snaps the step to full or
// zero by the current hover.
void TLbSpeedButton::setSlowDecease(bool fade)
{
    if (m_slowDecease == fade)
        return;
    m_slowDecease = fade;
    if (fade) {
        m_fade = new QTimer(this);
        m_fade->setInterval(FadeIntervalMs);
        connect(m_fade, &QTimer::timeout, this, &TLbSpeedButton::fadeTick);
    } else {
        delete m_fade;
        m_fade = nullptr;
        m_step = m_hovered ? HotTrackSteps : 0;
        repaintNow();
    }
}

void TLbSpeedButton::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
    repaintNow();
}

// Blends m_color toward the hot-track colour by m_step/8, e.g. step 4 is halfway; a valid down
// colour overrides this while down.
QColor TLbSpeedButton::faceColor() const
{
    QColor face = m_color;
    if (isEnabled() && m_hotTrackColor.isValid())
        face = mix(m_color, m_hotTrackColor, m_step, HotTrackSteps);
    if (m_down && m_colorWhenDown.isValid())
        face = m_colorWhenDown;
    return face;
}

// Leaves a 4-pixel margin each side; a side glyph takes its width plus 4 more, e.g. width 100 with
// a 16-pixel left glyph gives x 24, width 72.
QRect TLbSpeedButton::textBox(const QSize &glyphSize) const
{
    const bool beside = !glyphSize.isEmpty()
        && (m_glyphLayout == GlyphLayout::blGlyphLeft || m_glyphLayout == GlyphLayout::blGlyphRight);
    const int width = qMax(0, beside ? this->width() - glyphSize.width() - 12 : this->width() - 8);
    int left = 4;
    if (beside && m_glyphLayout == GlyphLayout::blGlyphLeft)
        left = 4 + glyphSize.width() + 4;
    return QRect(left, 0, width, height());
}

// Without word wrap, characters are chopped from the end until the caption fits the text box in
// the font painting will use; the result may be empty.
QString TLbSpeedButton::displayedCaption() const
{
    if (m_wordWrap)
        return m_caption;
    const QSize glyphSize
        = m_numGlyphs > 0 && !m_glyph.isNull() ? QSize(m_glyph.width() / m_numGlyphs, m_glyph.height()) : QSize();
    QFont font = m_hovered && m_useHotTrackFont ? m_hotTrackFont : this->font();
    if (m_style == ButtonStyle::bsEncarta && m_down)
        font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = textBox(glyphSize).width();
    QString text = m_caption;
    // TextShowMnemonic keeps '&' markers out of the measured width.
    while (!text.isEmpty() && metrics.size(Qt::TextShowMnemonic, text).width() > width)
        text.chop(1);
    return text;
}

// A disabled button shows plain m_color, drawn up, with no hot-track blend.
void TLbSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    const bool down = m_down && enabled; // a disabled button is drawn up
    const QColor face = enabled ? faceColor() : m_color;
    paintFace(p, face);
    paintBorder(p, face, down);
    paintContent(p, glyphImage(down), down);
    if (m_popupMenu != nullptr)
        paintMenuArrow(p);
}

// bsShape and transparent buttons leave the background unpainted; bsKDE and bsQuicken fill their
// face in their border painters.
void TLbSpeedButton::paintFace(QPainter &p, const QColor &face)
{
    if (m_style == ButtonStyle::bsShape || m_transparent)
        return;
    const int w = width();
    const int h = height();
    switch (m_style) {
    case ButtonStyle::bsNormal:
    case ButtonStyle::bsEncarta:
    case ButtonStyle::bsOld:
        p.fillRect(rect(), face);
        break;
    case ButtonStyle::bsModern:
        // Light to face over the left quarter, face to light over the rest, 2 pixels in from top
        // and bottom; width 100 gives x 0–24 and 25–99.
        paintGradient(p, QRect(0, 2, w / 4, h - 4), m_lightColor, face);
        paintGradient(p, QRect(w / 4, 2, w - w / 4, h - 4), face, m_lightColor);
        break;
    default:
        break;
    }
}

void TLbSpeedButton::paintBorder(QPainter &p, const QColor &face, bool down)
{
    const bool enabled = isEnabled();
    // A flat button shows its border only while hovered or down when enabled, and never when
    // disabled; a non-flat button always shows it.
    const bool showBorder = (enabled && (!m_flat || m_hovered || down)) || (!enabled && !m_flat);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    switch (m_style) {
    case ButtonStyle::bsNormal:
    case ButtonStyle::bsEncarta:
        if (showBorder)
            drawBorder(p, outer, down ? m_shadowColor : m_lightColor, down ? m_lightColor : m_shadowColor);
        break;
    case ButtonStyle::bsOld:
        if (showBorder) {
            // Two bevels: the outer with a darker shadow, the inner with a darker light, both
            // swapped while down.
            drawBorder(p, outer, down ? m_shadowColor.darker(150) : m_lightColor,
                down ? m_lightColor : m_shadowColor.darker(150));
            drawBorder(p, outer.adjusted(1, 1, -1, -1), down ? m_shadowColor : m_lightColor.darker(110),
                down ? m_lightColor.darker(110) : m_shadowColor);
        }
        break;
    case ButtonStyle::bsModern:
        paintModernBorder(p, outer, face, down);
        break;
    case ButtonStyle::bsKDE:
        paintKdeBorder(p, outer, face, down);
        break;
    case ButtonStyle::bsQuicken:
        paintQuickenBorder(p, face);
        break;
    case ButtonStyle::bsShape:
        break;
    }
}

// Draws an inner square outline in the face colour (shadow when down) under an antialiased rounded
// outline in the shadow colour, then turns antialiasing off for the content.
void TLbSpeedButton::paintModernBorder(QPainter &p, const QRect &outer, const QColor &face, bool down)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(down ? m_shadowColor : face);
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer.adjusted(1, 1, -1, -1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_shadowColor);
    p.drawRoundedRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Paints the KDE face: down fills with the down colour or face; up fills white, then the area 4
// pixels in with the hot-track colour while hovered, else a light-to-shadow gradient.
void TLbSpeedButton::paintKdeBorder(QPainter &p, const QRect &outer, const QColor &face, bool down)
{
    if (down) {
        p.fillRect(outer.adjusted(1, 1, 0, 0), m_colorWhenDown.isValid() ? m_colorWhenDown : face);
    } else {
        p.fillRect(outer.adjusted(1, 1, 0, 0), Qt::white);
        const QRect inset = rect().adjusted(4, 4, -4, -4);
        if (m_hovered && m_hotTrackColor.isValid())
            p.fillRect(inset, m_hotTrackColor);
        else
            paintGradient(p, inset, m_lightColor, m_shadowColor);
    }
    p.setPen(face);
    p.drawRect(outer.adjusted(1, 1, -1, -1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.drawRoundedRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Fills the whole button as a rounded face and draws shadow lines along top and bottom, 4 pixels
// short of each side.
void TLbSpeedButton::paintQuickenBorder(QPainter &p, const QColor &face)
{
    const int w = width();
    const int h = height();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 2, 2);
    p.fillPath(path, face);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(m_shadowColor);
    p.drawLine(4, 0, w - 5, 0);
    p.drawLine(4, h - 1, w - 5, h - 1);
}

// Priority is disabled, down, hovered, each only when the strip holds that image, else image 0; a
// 3-image strip shows image 0 when hovered.
QPixmap TLbSpeedButton::glyphImage(bool down) const
{
    if (m_numGlyphs <= 0 || m_glyph.isNull())
        return {};
    int index = 0;
    if (!isEnabled() && m_numGlyphs >= 2)
        index = 1;
    else if (down && m_numGlyphs >= 3)
        index = 2;
    else if (m_hovered && m_numGlyphs >= 4)
        index = 3;
    // Integer division: leftover pixels at the strip's right end are never shown.
    const int gw = m_glyph.width() / m_numGlyphs;
    return m_glyph.copy(index * gw, 0, gw, m_glyph.height());
}

void TLbSpeedButton::paintContent(QPainter &p, const QPixmap &image, bool down)
{
    const int w = width();
    const int h = height();
    // Pressed content moves one pixel right and down, except in bsEncarta, which bolds the caption
    // instead.
    const int shift = down && m_style != ButtonStyle::bsEncarta ? 1 : 0;

    QFont font = m_hovered && m_useHotTrackFont ? m_hotTrackFont : this->font();
    if (m_style == ButtonStyle::bsEncarta && down)
        font.setBold(true);
    p.setFont(font);
    // Disabled text uses the fixed layout colour 8421504 instead of the palette colour.
    p.setPen(isEnabled() ? fontColor() : toQColor(8421504));
    const QString text = displayedCaption();
    const int flags = int(m_alignment) | Qt::TextWordWrap | Qt::TextShowMnemonic;

    if (m_style == ButtonStyle::bsShape) {
        if (!image.isNull())
            p.drawPixmap((w - image.width()) / 2 + shift, (h - image.height()) / 2 + shift, image);
        p.drawText(rect().translated(shift, shift), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text);
    } else if (!image.isNull()
        && (m_glyphLayout == GlyphLayout::blGlyphTop || m_glyphLayout == GlyphLayout::blGlyphBottom)) {
        paintStacked(p, image, text, flags, shift);
    } else {
        // The side glyph is centred vertically, 4 pixels in from its edge, and the caption fills
        // the box beside it.
        const QRect box = textBox(image.size());
        if (!image.isNull()) {
            const int top = (h - image.height()) / 2;
            const int left = m_glyphLayout == GlyphLayout::blGlyphLeft ? 4 : w - 4 - image.width();
            p.drawPixmap(left + shift, top + shift, image);
        }
        p.drawText(box.translated(shift, shift), flags | Qt::AlignVCenter, text);
    }
}

void TLbSpeedButton::paintStacked(QPainter &p, const QPixmap &image, const QString &text, int flags, int shift)
{
    // Glyph and caption stacked and centred as a block.
    const int w = width();
    const int h = height();
    const QRect box(4, 0, qMax(0, w - 8), h);
    const QRect textRect = p.fontMetrics().boundingRect(box, flags, text);
    // The block is centred vertically; e.g. height 60, a 16-pixel glyph and a 14-pixel line give
    // block 32 and top 14, so a top glyph starts at 14 and the text at 32.
    const int block = image.height() + 2 + textRect.height();
    const int top = (h - block) / 2;
    const int glyphTop = m_glyphLayout == GlyphLayout::blGlyphTop ? top : top + textRect.height() + 2;
    const int textTop = m_glyphLayout == GlyphLayout::blGlyphTop ? top + image.height() + 2 : top;
    // The glyph follows the horizontal alignment, centred when neither left nor right is set.
    int glyphLeft = (w - image.width()) / 2;
    if (m_alignment & Qt::AlignLeft)
        glyphLeft = 4;
    else if (m_alignment & Qt::AlignRight)
        glyphLeft = w - 4 - image.width();
    p.drawPixmap(glyphLeft + shift, glyphTop + shift, image);
    p.drawText(QRect(4 + shift, textTop + shift, box.width(), textRect.height()), flags, text);
}

// The drop-down arrow of a button with a menu.
void TLbSpeedButton::paintMenuArrow(QPainter &p)
{
    const int x = width() - 11;
    const int y = height() / 2 - 1;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? fontColor() : toQColor(8421504));
    p.drawPolygon(QPolygon({ QPoint(x, y), QPoint(x + 6, y), QPoint(x + 3, y + 3) }));
}

// Entering jumps to full hot-track and cancels a running fade; disabled or hidden buttons ignore
// the pointer.
void TLbSpeedButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!isEnabled() || !isVisible())
        return;
    m_hovered = true;
    m_step = HotTrackSteps;
    if (m_fade != nullptr)
        m_fade->stop();
    repaintNow();
    emit mouseEntered();
}

void TLbSpeedButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    // Fades through the timer only with slow decease on and some hot-track showing; otherwise the
    // step drops to 0 at once.
    if (m_slowDecease && m_fade != nullptr && m_step > 0) {
        m_fade->start();
    } else {
        m_step = 0;
        repaintNow();
    }
    if (isEnabled() && isVisible())
        emit mouseExited();
}

// Each 30 ms tick lowers the step by one, so a full fade from 8 takes about 240 ms; the timer
// stops at 0.
void TLbSpeedButton::fadeTick()
{
    if (m_step > 0)
        --m_step;
    if (m_step == 0)
        m_fade->stop();
    repaintNow();
}

// A grouped button already down goes up only with allowAllUp set, so a group otherwise keeps one
// button down.
void TLbSpeedButton::press()
{
    if (m_groupIndex == 0 || !m_down)
        setDown(true);
    else if (m_allowAllUp)
        setDown(false);
}

void TLbSpeedButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only a release that matches a press begun here can click.
    m_pressedInside = true;
    press();
}

void TLbSpeedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click counts as a second press.
    mousePressEvent(event);
}

void TLbSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedInside) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressedInside = false;
    // Ungrouped buttons pop up on release; grouped ones stay down as the group's choice.
    if (m_groupIndex == 0)
        setDown(false);
    // The click counts only when released inside, so dragging off cancels it.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        click();
}

void TLbSpeedButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::PaletteChange)
        update();
}

void TLbSpeedButton::click()
{
    // popup() does not block, so the action and clicked() follow at once.
    if (m_popupMenu != nullptr)
        m_popupMenu->popup(mapToGlobal(rect().bottomLeft()));
    if (m_action != nullptr) {
        // A grouped button stands for a choice: its action becomes the checked one.
        if (m_groupIndex > 0 && !m_action->isCheckable())
            m_action->setCheckable(true);
        m_action->trigger();
    }
    emit clicked();
}
