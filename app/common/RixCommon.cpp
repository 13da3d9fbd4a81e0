#include "app/common/RixCommon.h"

#include <charconv>
#include <cmath>

double Round5(double value)
{
    if (!std::isfinite(value))
        return value;
    // Decimal rounding of the shortest text of the value: 0.000005 is a half and goes up,
    // which scaling by 1e5 in binary would not always do.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::round(value * 1e5) / 1e5;
    std::string text(buffer, written.ptr);
    const auto point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 5) {
        const bool up = text[point + 6] >= '5';
        text.resize(point + 6);
        double truncated = 0;
        std::from_chars(text.data(), text.data() + text.size(), truncated);
        if (up)
            truncated += value < 0 ? -1e-5 : 1e-5;
        // Read the result back through its own five-decimal text so that it is the double
        // nearest to that decimal, not the sum's binary residue.
        const auto again = std::to_chars(buffer, buffer + sizeof buffer, truncated, std::chars_format::fixed, 5);
        std::from_chars(buffer, again.ptr, value);
    }
    return value == 0.0 ? 0.0 : value;
}

Money RoundToCents(Money amount)
{
    return amount.roundedToCents();
}
