/*
 * Helpers for vendor values: one turns a stored vendor into an unstored copy, and the others build
 * or check codes of the prefix-plus-number form.
 */
#include "inventory/vendors/Vendor.h"

#include "app/common/RixCommon.h"

#include <QRegularExpression>

Vendor Vendor::copied() const
{
    Vendor copy = *this;
    copy.rowId = 0;
    copy.code.clear();
    return copy;
}

QString VendorCodePrefix(const QString &name)
{
    // The name is padded with zeros and then cut, so the prefix always has six characters: "Ace
    // Co" gives "ACECO", then "ACECO000000", then "ACECO0".
    return (AlnumUpper(name).left(VendorCodePrefixLength) + QString(VendorCodePrefixLength, QLatin1Char('0')))
        .left(VendorCodePrefixLength);
}

QString VendorCodeCandidate(const QString &prefix, int n)
{
    // For n = 7 this gives the prefix plus "0007". A number above 9999 would give more than four
    // digits.
    return prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

bool IsVendorCodeForm(const QString &code)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]*[0-9]*[A-Za-z]*[0-9]*$"));
    return code.size() <= VendorCodeLength && form.match(code).hasMatch();
}
