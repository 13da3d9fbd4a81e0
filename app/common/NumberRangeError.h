#pragma once

#include <QString>
#include <stdexcept>

// A number that a quantity or a money amount cannot be: not finite, or beyond what the type
// holds. Thrown instead of passing such a value on or letting a sum wrap around; the text is
// for the user.
class NumberRangeError : public std::range_error
{
public:
    explicit NumberRangeError(const QString &message)
        : std::range_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
