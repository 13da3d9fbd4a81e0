#pragma once

class QComboBox;

// Shows a combo box's list as a table of two columns without headers (a code beside its name,
// say), `firstWidth` and `secondWidth` characters wide; the box itself shows the first column.
// The combo box gets a model of two columns to fill.
void setTwoColumnDropDown(QComboBox *combo, int firstWidth, int secondWidth);
