/*
 * Writes and reads the line-oriented XML and JSON texts exchanged with the payment controls.
 * Requests are built line by line in CardRequestDocument, each value escaped by EscapeXMLText, and
 * become CRLF-terminated text. Answers are kept as lines in CardAnswerDocument; single elements
 * are found by plain text search in elementText and decoded by unescapeXmlText, with no XML
 * parser. Amount helpers format Money for the wire, parse amounts back and bound-check received
 * ones. CardJsonAnswer reads JSON with a parser and falls back to a key search.
 */
#include "cards/CardMessages.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

QString EscapeXMLText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Each UTF-16 unit is handled alone; surrogate pairs fall to the default case and are copied
    // unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '"':
            result += QStringLiteral("&quot;");
            break;
        case '\\':
            // Backslash, 160 and 255 are written as decimal references, which unescapeXmlText
            // reads back through its numeric branch.
            result += QStringLiteral("&#92;");
            break;
        case 160:
            result += QStringLiteral("&#160;");
            break;
        case 255:
            result += QStringLiteral("&#255;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString unescapeXmlText(const QString &text)
{
    // Text without any "&" has nothing to decode and is returned as it stands.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A "&" with no ";" after it, or whose ";" lies more than 10 characters on, is copied
        // literally.
        const qsizetype end = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (end < 0 || end - i > 10) {
            result += c;
            ++i;
            continue;
        }
        const QString entity = text.mid(i + 1, end - i - 1);
        QString replacement;
        if (entity == QLatin1String("amp"))
            replacement = QStringLiteral("&");
        else if (entity == QLatin1String("lt"))
            replacement = QStringLiteral("<");
        else if (entity == QLatin1String("gt"))
            replacement = QStringLiteral(">");
        else if (entity == QLatin1String("quot"))
            replacement = QStringLiteral("\"");
        else if (entity == QLatin1String("apos"))
            replacement = QStringLiteral("'");
        else if (entity.startsWith(QLatin1Char('#')) && entity.size() > 1) {
            bool ok = false;
            // Both hex and decimal forms are read: "&#x41;" and "&#65;" each give "A". An empty
            // number such as "&#x;" fails toUInt.
            const uint code = entity.at(1) == QLatin1Char('x') || entity.at(1) == QLatin1Char('X')
                ? entity.mid(2).toUInt(&ok, 16)
                : entity.mid(1).toUInt(&ok, 10);
            // Zero, values above U+10FFFF and surrogate code points leave replacement empty, so
            // the reference stays as text.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t point = code;
                replacement = QString::fromUcs4(&point, 1);
            }
        }
        // An unknown name also lands here: in "R&D; x" the "&" is kept and scanning resumes at the
        // next character.
        if (replacement.isEmpty()) {
            result += c;
            ++i;
            continue;
        }
        result += replacement;
        // Decoding is single-pass: "&amp;lt;" becomes "&lt;", not "<".
        i = end + 1;
    }
    return result;
}

QString elementText(const QString &name, const QString &document)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    // Only the first exact open tag is found; a tag with attributes, such as "<Amount x=\"1\">",
    // is not.
    const qsizetype start = document.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    // The first closing tag after the open one ends the value, so a nested element of the same
    // name cuts it short.
    const qsizetype end = document.indexOf(QStringLiteral("</") + name + QLatin1Char('>'), from);
    if (end < 0)
        return {};
    return document.mid(from, end - from);
}

QString elementValue(const QString &name, const QString &document)
{
    return unescapeXmlText(elementText(name, document));
}

QString cardAmountText(Money amount)
{
    // Cents, halves away from zero, counted unsigned: the magnitude of the lowest amount and a
    // half cent on the highest do not fit the signed count.
    const std::int64_t units = amount.units();
    const std::uint64_t magnitude = units < 0 ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    // The units-to-cents step adds half before dividing: 12345 units give 123 cents ("1.23"), and
    // 12350 give 124 ("1.24").
    const std::uint64_t cents = (magnitude + 50) / 100;
    const QString text = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    // A negative amount that rounds to zero cents, such as -40 units, prints "0.00" with no minus
    // sign.
    return units < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

QString refusedCardAmount(const QString &what, Money amount, std::optional<Money> asked)
{
    const QString refused = QStringLiteral("The card answer was refused: ");
    // Checks run in this order, so a negative amount is reported as negative even when it is also
    // above `asked`.
    if (amount < Money())
        return refused + QStringLiteral("its %1 is negative (%2).").arg(what, cardAmountText(amount));
    if (amount > LargestCardAmount)
        return refused + QStringLiteral("its %1 (%2) is beyond any card amount.").arg(what, cardAmountText(amount));
    // Without `asked`, only the range checks apply.
    if (asked && amount > *asked)
        return refused
            + QStringLiteral("its %1 (%2) is more than the %3 asked.")
                  .arg(what, cardAmountText(amount), cardAmountText(*asked));
    return {};
}

bool readCardAmount(const QString &text, Money *amount)
{
    // Accepts forms such as "5", "5.", ".5" and "-.5" with an optional sign; exponents, commas and
    // digit grouping are rejected.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return false;
    // Normalized before Money::parse: "+.5" becomes "0.5", "7." becomes "7", and "-.5" becomes
    // "-0.5".
    QString plain = trimmed;
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    else if (plain.startsWith(QStringLiteral("-.")))
        plain.insert(1, QLatin1Char('0'));
    return Money::parse(plain, amount, false);
}

QString GetJSONValue(const QString &key, const QString &text)
{
    const QString quotedKey = QLatin1Char('"') + key + QLatin1Char('"');
    // The first occurrence anywhere counts, even one inside another value's string.
    const qsizetype at = text.indexOf(quotedKey);
    if (at < 0)
        return {};
    // The character after the key's closing quote is taken to be the colon.
    qsizetype i = at + quotedKey.size() + 1;
    // Only spaces are skipped here; a tab or line break before the value is taken as part of it.
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    if (i >= text.size())
        return {};
    // A quoted value is returned raw, with JSON escapes such as "\n" left undecoded.
    if (text[i] == QLatin1Char('"')) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
        return end < 0 ? QString() : text.mid(i + 1, end - i - 1);
    }
    // A bare value keeps any trailing spaces: in {"Code": 0 ,} the result is "0 ".
    for (qsizetype j = i; j < text.size(); ++j) {
        const QChar c = text[j];
        if (c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('}'))
            return text.mid(i, j - i);
    }
    return {};
}

CardJsonAnswer::CardJsonAnswer(const QString &text)
    : m_text(text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A top-level array or unparsable text takes the fallback path below.
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        m_object = document.object();
        m_parsed = true;
        // Readable only requires the StatusCode key, whatever its value.
        m_readable = m_object.contains(QStringLiteral("StatusCode"));
    } else {
        // The tolerant reader needs a non-empty StatusCode value.
        m_readable = !GetJSONValue(QStringLiteral("StatusCode"), text).isEmpty();
    }
}

QString CardJsonAnswer::value(const QString &key) const
{
    if (!m_parsed)
        return GetJSONValue(key, m_text);
    const QJsonValue value = m_object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A whole number prints without a decimal part (5.0 gives "5"); any other uses up to 15
        // significant digits (2.5 gives "2.5").
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays, objects and missing keys all give an empty text.
    default:
        return {};
    }
}

namespace {

// Every line followed by a carriage return and a line feed, as the controls read and write.
QString documentText(const QStringList &lines)
{
    QString result;
    for (const QString &line : lines)
        result += line + QStringLiteral("\r\n");
    return result;
}

} // namespace

void CardRequestDocument::start(Kind kind)
{
    m_kind = kind;
    m_lines.clear();
    // The first line holds the XML declaration and both opening tags; the kind is kept so finish
    // closes the same one.
    m_lines << (kind == Kind::Transaction ? QStringLiteral("<?xml version=\"1.0\"?><TStream><Transaction>")
                                          : QStringLiteral("<?xml version=\"1.0\"?><TStream><Admin>"));
}

void CardRequestDocument::add(const QString &name, const QString &value, bool optional)
{
    if (value.isEmpty() && optional)
        return;
    m_lines << QLatin1Char('<') + name + QLatin1Char('>') + EscapeXMLText(value) + QStringLiteral("</") + name
            + QLatin1Char('>');
}

void CardRequestDocument::finish()
{
    m_lines << (m_kind == Kind::Transaction ? QStringLiteral("</Transaction></TStream>")
                                            : QStringLiteral("</Admin></TStream>"));
}

QString CardRequestDocument::text() const
{
    return documentText(m_lines);
}

void CardAnswerDocument::setText(const QString &text)
{
    m_lines.clear();
    if (text.isEmpty())
        return;
    // Split at LF with any CR before it removed, and a final empty piece dropped when the text
    // ends with a newline: "a\r\nb\r\n" gives "a" and "b", while "a\n\n" gives "a" and "".
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    m_lines = lines;
}

QString CardAnswerDocument::text() const
{
    return documentText(m_lines);
}
