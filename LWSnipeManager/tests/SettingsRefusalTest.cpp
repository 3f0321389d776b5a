// The settings window with the record editor's page: a value the page refuses keeps the
// window open on that page with every page's edits, and says why.
#include "ShellFixture.h"

#include "LWEditManager/ui/cSharer.h"
#include "LWSnipeManager/ui/frmConfigMan.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

using namespace LWSnipeManager;

namespace {

class SettingsRefusal : public LWSnipeManager::test::ShellFixture {};

TEST_F(SettingsRefusal, ARefusedValueKeepsTheWindowOpenOnItsPageWithTheEdits) {
    frmConfigMan manager;
    LWEditManager::cSharer editManager;
    const auto page = editManager.GetConfigs().At(0);
    manager.Add(page);
    manager.Show();
    ASSERT_NE(manager.Window(), nullptr);
    auto* secs = manager.Window()->findChild<QLineEdit*>(QStringLiteral("txtSnipeSecs"));
    ASSERT_NE(secs, nullptr);
    secs->setText(QStringLiteral("0"));

    prompts.prompter.answer(lw::PromptAnswer::Ok);
    auto* submit = manager.Window()->findChild<QAbstractButton*>(QStringLiteral("cmdSubmit"));
    ASSERT_NE(submit, nullptr);
    QTest::mousePress(submit, Qt::LeftButton);
    QTest::mouseRelease(submit, Qt::LeftButton);
    QCoreApplication::processEvents();

    ASSERT_EQ(prompts.prompter.asked().size(), 1u); // one message, the window's
    EXPECT_TRUE(prompts.prompter.last().text.contains(QStringLiteral("Record Editor: The Default Snipe Time")))
        << prompts.prompter.last().text.toStdString();
    ASSERT_NE(manager.Window(), nullptr);
    EXPECT_TRUE(manager.Window()->isVisible());
    EXPECT_EQ(manager.CurrentConfig(), page);
    EXPECT_EQ(secs->text(), "0"); // the edit is still there to be corrected
}

} // namespace
