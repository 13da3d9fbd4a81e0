#pragma once

#include <QDateTime>
#include <QString>

// One row of "Vendor" as a plain value: the entry edits a copy and hands it back to be saved.
struct Vendor
{
    qint64 rowId = 0; // the stored row's record identifier; 0 for a vendor not yet stored
    QString code;
    QString accountNumber;
    QString name;
    QString street1;
    QString street2;
    QString city;
    QString state;
    QString zipCode;
    QString phone;
    QString fax;
    QString contact;
    QString note;
    QDateTime dateModified;

    bool isStored() const { return rowId > 0; }
    // The same vendor as a new row: every field but the code and the row.
    Vendor copied() const;

    friend bool operator==(const Vendor &, const Vendor &) = default;
};

// The length of every generated vendor code: six characters of the name and four digits.
inline constexpr int VendorCodeLength = 10;
inline constexpr int VendorCodePrefixLength = 6;

// The prefix of the codes generated from a name: its letters and digits in upper case
// (AlnumUpper, which drops accented letters), the first six of them, filled up with "0".
QString VendorCodePrefix(const QString &name);
// The n-th candidate code for a prefix: the prefix followed by n in at least four digits.
QString VendorCodeCandidate(const QString &prefix, int n);

// Whether a typed code has the code's form: letters, then digits, then letters, then digits,
// each group optional, at most ten characters.
bool IsVendorCodeForm(const QString &code);
