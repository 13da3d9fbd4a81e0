#pragma once

#include "app/list/ui/TformChildList.h"

// The list of purchase orders: the list window in every respect, but without alternating row
// colours, and with every cell of a closed order on the button face.
class TformChildListPO : public TformChildList
{
    Q_OBJECT
public:
    explicit TformChildListPO(QWidget *aOwner = nullptr);
    TformChildListPO(QWidget *aOwner, QWidget *aParent);

    // True when the row's "Status" in the list's query is "Closed".
    bool isClosedRow(int row) const;

private:
    void build();
};
