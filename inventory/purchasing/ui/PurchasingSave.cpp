/*
 * The wait cursor lives only inside the try block, so it is gone before an error message appears;
 * exceptions of any other type pass on to the caller.
 */
#include "inventory/purchasing/ui/PurchasingSave.h"

#include "app/common/Messages.h"
#include "app/common/ui/WaitCursor.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "platform/db/DbError.h"

bool runPurchasingSave(const std::function<void()> &save)
{
    try {
        WaitCursor wait;
        save();
    } catch (const PurchaseOrderRuleError &e) {
        Messages::error(e.message());
        return false;
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}
