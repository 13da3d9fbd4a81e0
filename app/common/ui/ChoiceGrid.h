#pragma once

class QTableView;

// A read-only grid the user picks one whole row from: no row numbers, the last column taking
// the rest of the width.
void setUpChoiceGrid(QTableView *grid);
