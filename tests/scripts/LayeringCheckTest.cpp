// The layering checks that ctest runs over the tree, each on a small tree of its own: an
// include that points up or sideways, a windowless file that includes a window header, a
// window that runs SQL and a file outside the stock engine that writes layers or reductions
// must fail the check, naming the file; a tree that keeps the layering passes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The script under test, found through the source folder fixed at build time; it takes a mode and
// the root of the tree to check.
const QString Script = QStringLiteral(TALVENMARK_SOURCE_DIR "/scripts/check-layering");

// One file to write: its path below the tree's root and its whole text.
struct SourceFile
{
    const char *path;
    const char *text;
};

// Files every tree holds, so that each check has sources and window files to read.
const SourceFile BaseTree[] = {
    { "platform/db/Database.h", "#pragma once\n#include <QString>\n" },
    { "app/common/ui/FormControls.cpp", "#include \"app/common/ui/FormControls.h\"\n#include <QPushButton>\n" },
    { "inventory/items/InventoryItemData.cpp",
        "#include \"platform/db/Database.h\"\n"
        "const char *Select = \"SELECT \\\"Number\\\" FROM \\\"Inventory\\\" WHERE \\\"Number\\\" = ?\";\n" },
};

// One run of the script on BaseTree plus its own files.
struct Case
{
    const char *name;
    // Passed as the script's first argument, ahead of the root.
    const char *check; // the check-layering mode
    std::vector<SourceFile> files;
    const char *named; // the place the failure names; none: the check passes
};

const Case Cases[] = {
    { "includes that point down pass", "includes",
        {
            { "app/home/QuickViews.cpp", "#include \"platform/db/Database.h\"\n#include \"app/common/Money.h\"\n" },
            { "inventory/items/InventoryItem.cpp",
                "#include \"setup/InventoryTables.h\"\n#include \"app/common/Money.h\"\n#include <QString>\n" },
            { "inventory/items/ui/TformInventoryEntry.cpp",
                "#include \"inventory/items/ui/TformInventoryEntry.h\"\n#include \"app/common/ui/FormControls.h\"\n" },
            { "setup/ui/TformCreateData.cpp", "#include \"app/common/ui/FormControls.h\"\n" },
            { "programs/inventory/InventoryMain.cpp",
                "#include \"inventory/items/ui/TformInventoryEntry.h\"\n#include \"server/Procedures.h\"\n"
                "#include \"talvenmark/Version.h\"\n" },
        },
        nullptr },
    { "a program composed inside a lower folder", "includes",
        { { "server/main/QuaymindMain.cpp",
            "#include \"server/ServerSetup.h\"\n#include \"inventory/sample/SampleInventory.h\"\n" } },
        "server/main/QuaymindMain.cpp:2" },
    { "a subsystem includes its neighbour", "includes",
        { { "reports/criteria/LookupSearch.cpp", "#include \"inventory/search/PopupSearch.h\"\n" } },
        "reports/criteria/LookupSearch.cpp:1" },
    { "the shell includes a subsystem above it", "includes",
        { { "app/home/OpenOrders.h", "#pragma once\n\n  #  include <inventory/purchasing/PurchaseOrderData.h>\n" } },
        "app/home/OpenOrders.h:3" },
    { "only setup's windows may use app", "includes",
        { { "setup/SetupRun.cpp", "#include \"setup/SetupRun.h\"\n#include \"app/common/Messages.h\"\n" } },
        "setup/SetupRun.cpp:2" },
    { "a windowless file includes a window of its own folder", "includes",
        { { "inventory/items/InventoryItem.cpp", "#include \"inventory/items/ui/TformInventoryEntry.h\"\n" } },
        "inventory/items/InventoryItem.cpp:1" },
    { "library code includes a program", "includes",
        { { "app/common/Launch.cpp", "#include \"programs/tablewright/TablewrightRun.h\"\n" } },
        "app/common/Launch.cpp:1" },
    { "library code includes a test helper", "includes",
        { { "inventory/stock/StockEngine.cpp", "#include \"tests/support/TestClock.h\"\n" } },
        "inventory/stock/StockEngine.cpp:1" },
    { "windows that call data classes pass", "sql",
        { { "inventory/items/ui/TformInventoryEntry.cpp",
            "// SELECT \"Number\" FROM \"Inventory\" is the data class's\nbool ok = data.save(item);\n" } },
        nullptr },
    { "a window under ui/ runs SQL", "sql",
        { { "inventory/items/ui/TformInventoryEntry.cpp",
            "void f()\n{\n    db.exec(QStringLiteral(\"DELETE FROM \\\"Inventory\\\" WHERE \\\"Number\\\" = ?\"), { 1 "
            "});\n}\n" } },
        "inventory/items/ui/TformInventoryEntry.cpp:3" },
    // A window class that links no Widgets lies outside ui/; its name still says what it is.
    { "a window class outside ui/ runs SQL", "sql",
        { { "reports/host/TformReportCore.cpp",
            "TestRun run(const QString &sql)\n{\n    return source.query(\n"
            "        QStringLiteral(\"SELECT * FROM (%1) AS \\\"v\\\" LIMIT ?\").arg(sql), { 20 });\n}\n" } },
        "reports/host/TformReportCore.cpp:4" },
    { "a program runs SQL", "sql",
        { { "programs/quaymind/QuaymindMain.cpp",
            "int main()\n{\n    db.exec(QStringLiteral(R\"(UPDATE \"Options\" SET \"Value\" = ?)\"), { 1 });\n}\n" } },
        "programs/quaymind/QuaymindMain.cpp:3" },
    { "the stock engine writes layers and others read them", "stock-writers",
        {
            { "inventory/stock/StockMovement.cpp",
                "const QString InsertLayer = QStringLiteral(\n"
                "    R\"(INSERT INTO \"InventoryReceipts\" (\"Inventory Number\") VALUES (?))\");\n" },
            { "inventory/list/InventoryDetailsData.cpp",
                "// Only the engine may INSERT INTO \"InventoryReceipts\"; this reads them.\n"
                "const char *Read = R\"(SELECT \"Received\" FROM \"InventoryReceipts\" WHERE \"Number\" = ?)\";\n" },
            { "server/provisioning/SampleRows.cpp",
                "db.exec(QStringLiteral(R\"(DELETE FROM \"InventoryReductions\")\"));\n" },
        },
        nullptr },
    { "a receiving data class inserts a layer", "stock-writers",
        { { "inventory/purchasing/PurchaseOrderReceiving.cpp",
            "void f()\n{\n    sql.exec(QStringLiteral(R\"(INSERT INTO \"InventoryReceipts\" (\"Vendor\") VALUES "
            "(?))\"), "
            "{ v });\n}\n" } },
        "inventory/purchasing/PurchaseOrderReceiving.cpp:3" },
    { "an update split over two literals", "stock-writers",
        { { "inventory/returns/ReturnReceipt.cpp",
            "void f()\n{\n    db.exec(QStringLiteral(R\"(update )\"\n"
            "                           R\"(\"InventoryReductions\" SET \"Receipt Number\" = 0)\"));\n}\n" } },
        "inventory/returns/ReturnReceipt.cpp:3" },
    { "a table named in a list beside a statement that writes the table it is given", "stock-writers",
        { { "inventory/count/InitialCount.cpp",
            "void f()\n{\n    for (const char *table : { \"Sales\", \"InventoryReductions\" })\n"
            "        db.exec(QStringLiteral(\"DELETE FROM %1\").arg(db::quoteIdent(table)));\n}\n" } },
        "inventory/count/InitialCount.cpp:3" },
};

// Exit code and merged output; exitCode stays -1 when the script does not finish in time or ends
// abnormally, so neither expected code can match.
struct CheckRun
{
    int exitCode = -1;
    QString output;
};

// Runs one mode of the script over one tree and collects what it printed.
CheckRun runCheck(const QString &mode, const QString &root)
{
    QProcess process;
    // Merged channels put stderr into the same output, so the named file is found whichever stream
    // the script writes it to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Script, { mode, root });
    CheckRun run;
    // Gives up after 60 seconds; a script that fails to start also lands here, leaving exitCode -1
    // and output empty.
    if (!process.waitForFinished(60000))
        return run;
    // A crash counts as -1 too; only a normal exit reports the script's own code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

bool write(const QString &root, const SourceFile &file)
{
    // The path joins the tree's root and the case's relative path, e.g. root +
    // "/app/home/QuickViews.cpp".
    const QString path = root + QLatin1Char('/') + QString::fromLatin1(file.path);
    // Parent folders such as "inventory/items/ui" must exist before the file can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    // False when the file cannot be opened or the write fails; the text is written up to its
    // terminating NUL.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file.text) >= 0;
}

} // namespace

TEST(LayeringCheck, FailsNamingEachFileThatBreaksTheLayering)
{
    // Each case gets a fresh temporary tree that is deleted when the iteration ends, so no case
    // sees another's files.
    for (const Case &c : Cases) {
        // Failures carry the case's name.
        SCOPED_TRACE(c.name);
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        // Base files go first, so a case file at the same path would replace one; a failed write
        // stops the whole test, not just this case.
        for (const SourceFile &file : BaseTree)
            ASSERT_TRUE(write(tree.path(), file));
        for (const SourceFile &file : c.files)
            ASSERT_TRUE(write(tree.path(), file));

        const CheckRun run = runCheck(QString::fromLatin1(c.check), tree.path());
        // A passing case checks only the exit code, not the output.
        if (!c.named) {
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
            continue;
        }
        // A failing case needs exit code exactly 1 and the file and line somewhere in the output.
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.named))) << run.output.toStdString();
    }
}
