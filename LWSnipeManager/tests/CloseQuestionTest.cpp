// The close question in the program's own boxes (the widget prompter, as the program shows it),
// while the site's answer to a bid comes and is saved: the box does not outlive its subject.
#include "HeldAnswerProgram.h"

#include "LWSnipeManager/HeldOutcomes.h"
#include "platform/ui/WidgetPrompter.h"
#include "tests/support/OtherProgram.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

namespace {

using LWSnipeManager::frmBrowser;
namespace SendingMarks = LWParseEngine::SendingMarks;

class CloseQuestion : public LWSnipeManager::test::HeldAnswerProgram {
protected:
    void TearDown() override {
        lw::Prompter::setInstance(&prompts.prompter);
        HeldAnswerProgram::TearDown();
    }
    static QMessageBox* openBox() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                return box;
        return nullptr;
    }
};

// The user closes the window 3 s after the bid's confirmation left; the question is on screen
// when the site's answer comes. Once the answer is saved, the box closes by itself and the
// program ends, with nothing left to ask. When other programs hold the database and the file of
// bids being sent as it comes, the question is put anew as things then stand, naming what is
// not saved yet; Yes waits until it is. Neither waits for the box's next look at the clock: the
// program's clock stands still while the box is open.
TEST_F(CloseQuestion, AQuestionOpenWhenTheAnswerComesIsClosedOrPutAnewAtOnce) {
    const struct {
        bool bothHeld;
        const char* name;
    } cases[] = {{false, "the answer is saved"}, {true, "the answer comes while both files are held"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lw::test::SnipeOnSite snipe = snipeIn(QString::number(9500 + ++n), -5);
        addSnipes({snipe});
        const int bidsBefore = bids();
        std::unique_ptr<lw::test::BothHeld> held;
        QStringList texts;   // of the boxes shown, in order
        bool stayed = false; // a box outlived its subject, until the user answered No
        runProgram([&](frmBrowser& window) {
            ASSERT_NO_FATAL_FAILURE(tickUntilTheConfirmationLeft(window));
            time.clock.advance(3000);
            lw::WidgetPrompter widgets;
            lw::Prompter::setInstance(&widgets);
            // The site's answer is let go once the question is on screen; a box still open five
            // seconds after its subject passed is answered No, as a user who gave up would.
            QPointer<QMessageBox> shown; // a box put anew may take the place of the one before
            QElapsedTimer passedFor;
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [&] {
                QMessageBox* box = openBox();
                if (box && box != shown.data()) {
                    shown = box;
                    texts << box->text();
                    if (texts.size() == 1) {
                        if (c.bothHeld) {
                            held = std::make_unique<lw::test::BothHeld>(database(), SendingMarks::FileFor(database()));
                            EXPECT_TRUE(held->ok);
                        }
                        EXPECT_EQ(site.releaseHeld(), 1);
                    } else {
                        box->button(QMessageBox::Yes)->click();
                    }
                    return;
                }
                if (texts.size() != 1 || !box)
                    return;
                const bool passed = c.bothHeld ? !SendingMarks::HeldOnlyInMemory().isEmpty() &&
                                                     !SendingMarks::HeldOnlyInMemory()[0].status.isEmpty()
                                               : row(snipe.item).value(0) != QLatin1String("WATCHING");
                if (!passed)
                    return;
                if (!passedFor.isValid())
                    passedFor.start();
                if (passedFor.elapsed() > 5000) {
                    stayed = true;
                    box->button(QMessageBox::No)->click();
                }
            });
            user.start(20);
            window.close();
            user.stop();
            lw::Prompter::setInstance(&prompts.prompter);
            EXPECT_FALSE(stayed) << "the question outlived the answer it was about";
            if (!c.bothHeld || stayed)
                return;
            EXPECT_FALSE(window.IsUnloaded()) << "Yes waits until the answer is saved";
            held.reset();
            time.clock.advance(LWSnipeManager::EndWaitRetryMs);
            EXPECT_TRUE(window.IsUnloaded());
        });
        held.reset();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts[0].contains(QStringLiteral("Lotwise is waiting for the site's answer to the bid of dave on "
                                                     "auction %1, sent 3 seconds ago.")
                                          .arg(snipe.item)))
            << texts[0].toStdString();
        if (c.bothHeld) {
            ASSERT_EQ(texts.size(), 2) << "the question is put anew";
            EXPECT_TRUE(texts[1].contains(
                QStringLiteral("Lotwise has not yet saved what it knows of the bid of dave on auction %1 (SUCCESSFULLY "
                               "SENT)")
                    .arg(snipe.item)))
                << texts[1].toStdString();
            EXPECT_FALSE(texts[1].contains(QLatin1String("waiting for the site's answer")));
        } else {
            EXPECT_EQ(texts.size(), 1) << "nothing left to ask";
        }
        EXPECT_EQ(bids(), bidsBefore + 1);
        EXPECT_EQ(row(snipe.item).value(0), QStringLiteral("SUCCESSFULLY SENT"));
        forgetBetweenRuns();
    }
}

} // namespace
