#pragma once

#include <QLocale>

namespace testsupport {

// Puts the workstation in another locale until the scope ends.
struct LocaleScope
{
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    LocaleScope(QLocale::Language language, QLocale::Territory territory)
        : LocaleScope(QLocale(language, territory))
    {
    }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

private:
    QLocale m_previous;
};

} // namespace testsupport
