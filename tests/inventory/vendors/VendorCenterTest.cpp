/*
 * Exercises the vendor center panel: its title and caption, its action list and shortcuts, and how
 * the entry actions reach the vendor entry. makeCenter replaces the entry launcher before the
 * center is shown. The replacement records each call, and onEntry chooses the key handed back,
 * possibly after changing the "Vendor" table, and the list then moves to that key. SetUp grants
 * operation 1004 and adds two vendors; a test that clears the grant must do so before makeCenter.
 */
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/sample/SampleInventory.h"
#include "inventory/vendors/ui/TformCenterVendor.h"
#include "tests/inventory/center/CenterPanel.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/ActionCaptions.h"
#include "tests/support/CenterFrame.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>

using testsupport::actionCaptions;
using testsupport::MessageScript;

namespace {

// The arguments of one launcher call, so tests can check which key, mode and delete flag an action
// passed.
struct EntryCall
{
    QString key;
    QString mode;
    bool deleteVendor = false;
};

} // namespace

class VendorCenter : public listtest::InventoryListTest, public testsupport::CenterPanel<TformCenterVendor>
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        allowedOperations = { 1004 };
        addVendor(QStringLiteral("GREENL0000"), QStringLiteral("Greenleaf Organics"));
        addVendor(QStringLiteral("HARBOR0000"), QStringLiteral("Harbor Produce Co."));
        openPanel(1000, 500);
    }
    void TearDown() override
    {
        // The panel is closed before the base teardown runs.
        closePanel();
        InventoryListTest::TearDown();
    }

    TformCenterVendor &makeCenter()
    {
        // The launcher clears newKey first, so with onEntry unset every call reports no new key
        // and the list stays where it was.
        newCenter(context()).SetVendorEntryLauncher(
            [this](QWidget *, const QString &key, const QString &mode, bool deleteVendor, QString &newKey) {
                calls.append({ key, mode, deleteVendor });
                newKey.clear();
                if (onEntry)
                    newKey = onEntry(key);
            });
        return showCenter();
    }
    TformChildList &list() { return *center->MainListForm(); }

    QList<EntryCall> calls;
    std::function<QString(const QString &key)> onEntry;
};

TEST_P(VendorCenter, ShowsTheVendorListWithItsActionsInOrder)
{
    // The label becomes the application's center caption, so the test can read the text the center
    // sets there.
    auto *caption = new QLabel(panel.get());
    ApplicationServices().SetCenterLabel(caption);
    makeCenter();
    EXPECT_EQ(center->CenterTitle(), QStringLiteral("Vendors"));
    EXPECT_EQ(caption->text(), QStringLiteral("Vendors List"));
    // With permission, four entry captions sit between the find entry and the trailing " "
    // entries. The test without permission shows the same list with those four dropped.
    EXPECT_EQ(actionCaptions(center->CenterActions()),
        (QStringList { "Find vendor...", " ", "Create new vendor...", "Edit this vendor...", "Delete this vendor...",
            "Copy this vendor...", " ", " ", "Customize view..." }));
    EXPECT_EQ(center->actFindRecord->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(center->actNewRecord->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(center->actEditRecord->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(list().queryList->rowCount(), 2);
    // The first vendor by code is current after opening.
    EXPECT_EQ(list().KeyValue(), QStringLiteral("GREENL0000"));
    center->actFindRecord->trigger();
    EXPECT_TRUE(list().FindActive());
}

TEST_P(VendorCenter, EntryActionsOpenTheVendorEntryAndFollowItsResult)
{
    makeCenter();
    onEntry = [this](const QString &) {
        addVendor(QStringLiteral("VALLEY0000"), QStringLiteral("Valley Creamery"));
        return QStringLiteral("VALLEY0000");
    };
    center->actNewRecord->trigger();
    EXPECT_EQ(list().KeyValue(), QStringLiteral("VALLEY0000"));

    onEntry = {};
    center->actEditRecord->trigger();
    // With onEntry cleared, the edit only records its call. The current key is still the vendor
    // created by the new action.
    EXPECT_EQ(calls.last().key, QStringLiteral("VALLEY0000"));
    EXPECT_TRUE(calls.last().mode.isEmpty());

    onEntry = [this](const QString &) {
        addVendor(QStringLiteral("VALLEY0001"), QStringLiteral("Valley Creamery"));
        return QStringLiteral("VALLEY0001");
    };
    center->actCopyRecord->trigger();
    EXPECT_EQ(calls.last().mode, QStringLiteral("cOpY"));
    EXPECT_EQ(list().KeyValue(), QStringLiteral("VALLEY0001"));

    onEntry = [this](const QString &key) {
        db.exec(QStringLiteral(R"(DELETE FROM "Vendor" WHERE "Code" = ?)"), { key });
        return QStringLiteral("x");
    };
    // onEntry deletes the current row (VALLEY0001) and answers "x". Of the four vendors, three
    // remain in the reloaded list.
    center->actDeleteRecord->trigger();
    EXPECT_TRUE(calls.last().deleteVendor);
    EXPECT_EQ(list().queryList->rowCount(), 3);
}

TEST_P(VendorCenter, WithoutVendorPermissionTheEntryActionsAreHiddenAndRefused)
{
    allowedOperations = {};
    makeCenter();
    EXPECT_EQ(actionCaptions(center->CenterActions()),
        (QStringList { "Find vendor...", " ", " ", " ", "Customize view..." }));
    EXPECT_FALSE(list().actEdit->isVisible());
    // The launcher is never called for any denied action, which the empty calls list then
    // confirms.
    testsupport::expectEachDenied(
        { center->actNewRecord, center->actEditRecord, center->actDeleteRecord, center->actCopyRecord });
    EXPECT_TRUE(calls.isEmpty());
}

TEST_P(VendorCenter, WithoutACurrentVendorEditDeleteAndCopyAreDisabled)
{
    // With no vendors there is no current row, so only the new action stays enabled, until a
    // vendor appears.
    db.exec(QStringLiteral(R"(DELETE FROM "Vendor")"));
    makeCenter();
    for (QAction *action : { center->actEditRecord, center->actDeleteRecord, center->actCopyRecord })
        EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(center->actNewRecord->isEnabled());
    onEntry = [this](const QString &) {
        addVendor(QStringLiteral("VALLEY0000"), QStringLiteral("Valley Creamery"));
        return QStringLiteral("VALLEY0000");
    };
    center->actNewRecord->trigger();
    EXPECT_TRUE(center->actEditRecord->isEnabled());
}

TEST_P(VendorCenter, SmokeListsTheSampleVendors)
{
    db.exec(QStringLiteral(R"(DELETE FROM "Vendor")"));
    ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    TformAppFrame frame;
    testsupport::hostCenters(frame);
    center = std::make_unique<TformCenterVendor>(context());
    testsupport::showCenterIn(frame, *center);
    EXPECT_GE(list().queryList->rowCount(), 10);
    EXPECT_EQ(frame.mainCaptionLabel()->text(), QStringLiteral("Vendors List"));
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterVendor"));
    // The center is released while the frame it was shown in still exists, since the frame is
    // destroyed at the end of the scope.
    center.reset();
}

TALVENMARK_ON_BOTH_ENGINES(VendorCenter);
