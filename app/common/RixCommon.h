#pragma once

#include "app/common/Money.h"

#include <QString>

// Helper routines shared by the windows: the application folder, rounding, character
// filters, phone-number formatting, quote doubling for SQL text and volume conversion.

// A number rounded to five decimals. Every stock quantity passes through it before it is
// stored or compared; -0 comes back as 0.
double Round5(double value);

// An amount rounded to two decimals, halves to the even neighbour.
Money RoundToCents(Money amount);
