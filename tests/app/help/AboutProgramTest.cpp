/*
 * Checks the About form: labels filled from this build's version constants, filling from a given
 * version block, the link handed to a replaceable URL opener, and the modal launcher closing on
 * its default button. The fill case installs a lambda as the opener, so following the link records
 * the address instead of opening it.
 */
#include "app/help/ui/TformAbout.h"
#include "talvenmark/Version.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(AboutProgram, ShowsVersionAndBuildOfThisBuild)
{
    TformAbout form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About Talvenmark Inventory"));
    EXPECT_EQ(form.productNameLabel()->text(), QStringLiteral("Talvenmark Inventory"));
    EXPECT_EQ(form.versionLabel()->text(), QString::fromLatin1(talvenmark::version::Text));
    EXPECT_EQ(form.buildLabel()->text(), QStringLiteral("Build %1").arg(talvenmark::version::Build));
    // The build number must equal the last dot-separated part of the version text, for example 654
    // in 9.8.7.654.
    EXPECT_TRUE(form.versionLabel()->text().endsWith(QStringLiteral(".%1").arg(talvenmark::version::Build)))
        << "the build is the version's fourth number";
    EXPECT_EQ(form.companyNameLabel()->text(), QStringLiteral("A product of Talvenmark"));
    EXPECT_TRUE(form.trademarksLabel()->text().startsWith(QStringLiteral("Trademarks: ")));
    EXPECT_TRUE(form.versionLabel()->font().bold());
}

TEST(AboutProgram, FillsFromTheVersionBlock)
{
    VersionInfo info;
    info.companyName = QStringLiteral("Maker");
    info.productName = QStringLiteral("Product");
    info.productVersion = QStringLiteral("9.8.7.654");
    info.legalCopyright = QStringLiteral("(c) Maker");
    info.legalTrademarks = QStringLiteral("none");
    // build is given on its own and matches the fourth number of productVersion, the same rule the
    // previous case checks for this build.
    info.build = 654;
    TformAbout form;
    form.fill(info);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About Product"));
    EXPECT_EQ(form.versionLabel()->text(), QStringLiteral("9.8.7.654"));
    EXPECT_EQ(form.buildLabel()->text(), QStringLiteral("Build 654"));
    EXPECT_EQ(form.copyrightLabel()->text(), QStringLiteral("(c) Maker"));
    EXPECT_EQ(form.trademarksLabel()->text(), QStringLiteral("Trademarks: none"));
    EXPECT_EQ(form.companyNameLabel()->text(), QStringLiteral("A product of Maker"));

    QUrl opened;
    form.setUrlOpener([&](const QUrl &url) { opened = url; });
    // Emitting linkActivated directly drives the form's handler, which should pass the maker's
    // address to the opener installed above.
    emit form.linkLabel()->linkActivated(makerWebAddress());
    EXPECT_EQ(opened, QUrl(makerWebAddress()));
}

TEST(AboutProgram, LauncherClosesOnClose)
{
    // ShowAbout runs its own modal loop and does not return until the form closes, so the checks
    // are queued first on a zero timer, run inside that loop, and click Close to end it.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TformAbout *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->closeButton()->isDefault());
        form->closeButton()->click();
    });
    ShowAbout(nullptr);
}

TEST(AboutProgram, SmokeAbout)
{
    TformAbout form;
    form.show();
    testsupport::saveScreen(&form, QStringLiteral("About"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About Talvenmark Inventory"));
    EXPECT_EQ(form.productNameLabel()->text(), QStringLiteral("Talvenmark Inventory"));
}
