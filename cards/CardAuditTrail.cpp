/*
 * Keeps at most one pending audit: a new start replaces any unfinished one, and finish saves it
 * and then discards it.
 */
#include "cards/CardAuditTrail.h"

#include "app/common/RixCommon.h"

QString CardAuditTrail::folder() const
{
    return m_folder.isEmpty() ? GetAppPath() : m_folder;
}

void CardAuditTrail::start(const TCardTransaction &T, bool on)
{
    if (!on)
        return;
    m_audit = std::make_unique<CardAudit>();
    m_audit->Start(T);
}

void CardAuditTrail::finish(const TCardTransaction &T, bool on)
{
    if (!on || !m_audit)
        return;
    m_audit->Finish(T, folder());
    m_audit.reset();
}
