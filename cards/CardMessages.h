#pragma once

#include "app/common/Money.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The "TStream" documents the payment controls exchange: request documents are written one
// element a line; single elements are read out of answers. Every value written is escaped and
// every value read unescaped, so a value holding "&", "<" or ">" crosses unchanged.

// "&" first, then "<", ">", the double quote, "\", the no-break space and the character 255.
QString EscapeXMLText(const QString &text);
// The entities EscapeXMLText writes, "&apos;", and any numeric character reference.
QString unescapeXmlText(const QString &text);

// The text between the first "<name>" and the first "</name>" after it, as it stands; empty
// when either is missing. Tags match case-sensitively.
QString elementText(const QString &name, const QString &document);
// elementText, unescaped.
QString elementValue(const QString &name, const QString &document);

// An amount on the wire: at least one digit, a point and exactly two decimals, rounded half
// away from zero, whatever the user's locale. Every amount Money holds is written.
QString cardAmountText(Money amount);
// The largest amount a card message carries: twelve digits, the cents among them.
inline constexpr Money LargestCardAmount = Money::fromCents(999'999'999'999);
// Why an amount read from a card answer cannot come from the request that was sent: below zero,
// beyond any card amount, or above `asked` (the most the request could have had approved, when
// it asked for an amount at all). Empty when the amount can come from it. `what` names the
// amount in the text ("authorized amount").
QString refusedCardAmount(const QString &what, Money amount, std::optional<Money> asked = std::nullopt);
// Reads an amount the controls sent ("12.5", "-3", "0.125"); false for anything else.
bool readCardAmount(const QString &text, Money *amount);

// The tolerant reader of a value in a JSON text: the first "key" in double quotes, then after
// the colon a quoted value up to the next double quote or a bare one up to the next double
// quote, comma or closing brace. Empty when there is no such key or the value never ends.
QString GetJSONValue(const QString &key, const QString &text);

// A JSON answer read with a JSON parser, or with the tolerant reader when the parser cannot
// read it. It is readable when either reader finds "StatusCode" in it.
class CardJsonAnswer
{
public:
    explicit CardJsonAnswer(const QString &text);
    bool readable() const { return m_readable; }
    // The key's value as text: a string as it stands, a number in its shortest form.
    QString value(const QString &key) const;

private:
    QString m_text;
    QJsonObject m_object;
    bool m_parsed = false;
    bool m_readable = false;
};

// One request document: its first line, one line per element or group tag, its last line.
class CardRequestDocument
{
public:
    enum class Kind { Transaction, Administrative };

    void clear() { m_lines.clear(); }
    void start(Kind kind);
    // "<name>value</name>" with the value escaped; an empty value writes "<name></name>",
    // or nothing when the element is optional.
    void add(const QString &name, const QString &value, bool optional = false);
    // A line as it stands: a group tag such as "<Amount>".
    void addLine(const QString &line) { m_lines << line; }
    void finish();

    const QStringList &lines() const { return m_lines; }
    // The lines each followed by a carriage return and a line feed.
    QString text() const;

private:
    Kind m_kind = Kind::Transaction;
    QStringList m_lines;
};

// The answer document of the last exchange with a control, one line each.
class CardAnswerDocument
{
public:
    const QStringList &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    void clear() { m_lines.clear(); }
    // The answer as a control sent it: split at line feeds, a carriage return before one
    // dropped; empty text is no line at all.
    void setText(const QString &text);
    void setLines(const QStringList &lines) { m_lines = lines; }
    // The lines each followed by a carriage return and a line feed.
    QString text() const;
    // An element's value, unescaped.
    QString value(const QString &name) const { return elementValue(name, text()); }

private:
    QStringList m_lines;
};
