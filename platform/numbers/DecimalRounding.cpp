#include "platform/numbers/DecimalRounding.h"

#include <charconv>

std::string roundedDecimalText(double value, int decimals)
{
    // The longest fixed text of a double (the smallest subnormal) has 326 characters.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return roundedDecimalText(std::string(buffer, written.ptr), decimals);
}

std::string roundedDecimalText(std::string text, int decimals)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    std::string::size_type point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    const std::string::size_type end = point + 1 + std::string::size_type(decimals);
    const bool up = text.size() > end && text[end] >= '5';
    text.resize(end, '0');
    if (up) {
        // Carry from the last kept digit leftwards, over the point; a carry out of the first
        // digit adds one in front (9.999995 gives 10.00000).
        std::string::size_type i = text.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (text[i] == '.')
                continue;
            if (text[i] == '9') {
                text[i] = '0';
            } else {
                ++text[i];
                carry = false;
            }
        }
        if (carry)
            text.insert(text.begin(), '1');
    }
    if (decimals <= 0)
        text.pop_back(); // the point
    if (negative && text.find_first_not_of("0.") != std::string::npos)
        text.insert(text.begin(), '-');
    return text;
}
