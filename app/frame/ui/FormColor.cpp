/*
 * Converts layout colour values to QColor and back; system values resolve through the current
 * application palette, and ColorNone and invalid colours map to each other.
 */
#include "app/frame/ui/FormColor.h"

#include <QApplication>
#include <QPalette>

namespace formcolor {

QColor toQColor(qint64 value)
{
    if (value == ColorNone || value < 0)
        return {};
    // A high byte of 255 picks a palette role by the low byte; any unlisted index falls back to
    // the button colour.
    if (((value >> 24) & 0xFF) == 0xFF) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::WindowText);
        case 15:
        default:
            return palette.color(QPalette::Button);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 toValue(const QColor &color)
{
    if (!color.isValid())
        return ColorNone;
    // A palette colour comes back as its plain RGB value, not as its system value.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

} // namespace formcolor
