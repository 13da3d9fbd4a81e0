#pragma once

#include <QColor>

// Colours as the windows' layouts state them: 24-bit values with red in the low byte, green
// in the middle byte and blue in the high byte; a value whose high byte is 255 names a system
// colour, and ColorNone means "no colour" (an invalid QColor).
namespace formcolor {

inline constexpr qint64 ColorNone = 536870911;
inline constexpr qint64 BtnFace = 0xFF00000F;
inline constexpr qint64 WindowColor = 0xFF000005;
inline constexpr qint64 WindowText = 0xFF000008;

QColor toQColor(qint64 value);
// The value of a colour in the same notation (ColorNone for an invalid colour).
qint64 toValue(const QColor &color);

} // namespace formcolor
