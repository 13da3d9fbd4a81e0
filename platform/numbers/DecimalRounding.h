#pragma once

#include <string>

// The shortest decimal text that reads back as `value` (which must be finite), rounded to
// `decimals` decimals with halves away from zero and written with exactly that many decimals
// and a point ("-1.50"; "3" for none), without a sign when it rounds to zero. Rounding the
// decimal itself, digit by digit, is right at every size: 0.125 is a half and 2.675 is one
// too, where scaling by a power of ten in binary sees 12.4999... or 267.4999..., and above
// about 3e10 an added 0.00001 is lost in the double's last bits.
std::string roundedDecimalText(double value, int decimals);

// The same rounding of a decimal text: an optional minus sign, digits, an optional point and
// more digits ("-12.3450").
std::string roundedDecimalText(std::string decimal, int decimals);
