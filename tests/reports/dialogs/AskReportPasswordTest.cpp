// The password question before a protected report prints.
#include "reports/dialogs/ui/TformAskReportPassword.h"
#include "reports/store/ReportPassword.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Only the encoded form of "Manager1" goes to the dialog, as a report keeps it, never the typed
// text.
TEST(AskReportPassword, SmokeClosesOnlyOnTheRightPassword)
{
    TformAskReportPassword dialog(EncodeReportPassword(QStringLiteral("Manager1")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter Report Password"));
    EXPECT_EQ(dialog.edReportPassword->echoMode(), QLineEdit::Password);
    dialog.show();
    testsupport::saveScreen(&dialog, QStringLiteral("TformAskReportPassword"));
    {
        testsupport::MessageScript script;
        // "manager" lacks the digit, so the check fails: the script expects this error message and
        // the dialog stays open.
        script.expectError(QStringLiteral("Password in not valid!"));
        dialog.edReportPassword->setText(QStringLiteral("manager"));
        dialog.btnOK->click();
        EXPECT_TRUE(dialog.isVisible());
    }
    // The upper-case "MANAGER1" is accepted although the stored form came from "Manager1", because
    // case does not count in the password.
    dialog.edReportPassword->setText(QStringLiteral("MANAGER1"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
