/*
 * Tests cCommonDialog's file, colour and font choosers and the prompter's message boxes. Most
 * tests install a ScopedPrompter whose scripted answers play the user and whose record of
 * questions is checked afterwards. The others install a WidgetPrompter that shows real Qt dialogs;
 * there a QTimer firing every 20 ms plays the user by finding the visible top-level box or file
 * dialog and clicking or typing in it. Every test that sets a prompter instance by hand sets it
 * back to null at its end, so later tests never reach a prompter that has gone out of scope.
 */
#include "LWTypeLibrary/ui/cCommonDialog.h"
#include "platform/Error.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WidgetPrompter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using lw::test::PromptQuestion;
using lw::test::ScopedPrompter;
using LWTypeLibrary::cCommonDialog;

namespace {

// One description|pattern pair. Because the description already names its pattern, the prompter
// receives just "Access Database (*.mdb)" as its Qt filter.
const QString MdbFilter = QStringLiteral("Access Database (*.mdb)|*.mdb");
// Two pairs, expected below as "Databases (*.mdb *.db);;All files (*)": the semicolon in a pattern
// list becomes a space.
const QString TwoPairs = QStringLiteral("Databases|*.mdb;*.db|All files|*");

// Holds the in/out arguments of one chooser call, so a case can check what the dialog wrote back
// into each.
struct FileCall {
    QString filename, title, filter;
    long filterIndex = 1;
    long flags = 0;
    bool readOnly = false;
};

// Calls VBGetOpenFileName with the FileCall fields as the in/out arguments and the remaining
// arguments fixed.
bool open(cCommonDialog& dialog, FileCall& c, const QString& defaultExt = QString()) {
    return dialog.VBGetOpenFileName(c.filename, c.title, true, false, c.readOnly, false, c.filter, c.filterIndex,
                                    QString(), QString(), defaultExt, c.flags);
}

// The same for saving; the default extension is mdb unless the caller gives another.
bool save(cCommonDialog& dialog, FileCall& c, const QString& defaultExt = QStringLiteral("mdb")) {
    return dialog.VBGetSaveFileName(c.filename, c.title, true, c.filter, c.filterIndex, QString(), QString(),
                                    defaultExt, c.flags);
}

} // namespace

TEST(CommonDialog, ACancelledFileChooserClearsItsResultsAndReportsTheDesignsIndexes) {
    struct Case {
        bool save;
        long filterIndexAfter;
    };
    // Cancelling clears filename, title, filter and flags in both choosers. The filter index comes
    // back as -1 from open and 0 from save, and APIReturn reads 0.
    for (const Case c : {Case{false, -1}, Case{true, 0}}) {
        SCOPED_TRACE(c.save ? "save" : "open");
        ScopedPrompter p;
        p.prompter.cancelText();
        cCommonDialog dialog;
        // Flags 0x20 and filter index 1 are sent so that the case can see both reset.
        FileCall call{QString(), QStringLiteral("Restore Database"), MdbFilter, 1, 0x20, false};
        EXPECT_FALSE(c.save ? save(dialog, call) : open(dialog, call));
        EXPECT_EQ(call.filename, QString());
        EXPECT_EQ(call.title, QString());
        EXPECT_EQ(call.filter, QString());
        EXPECT_EQ(call.flags, 0);
        EXPECT_EQ(call.filterIndex, c.filterIndexAfter);
        EXPECT_EQ(dialog.APIReturn(), 0);
        ASSERT_EQ(p.prompter.asked().size(), 1u);
        EXPECT_EQ(p.prompter.last().kind, c.save ? PromptQuestion::SaveFile : PromptQuestion::OpenFile);
        EXPECT_EQ(p.prompter.last().title, QStringLiteral("Restore Database")); // the caller's caption
        EXPECT_EQ(p.prompter.last().filter, QStringLiteral("Access Database (*.mdb)"));
    }
}

TEST(CommonDialog, AConfirmedChooserGivesTheChosenPairTheTitleAndTheFlagsSent) {
    struct Case {
        const char* name;
        bool save;
        QString filter;
        int chosen; // index into the Qt filters
        QString typed;
        QString defaultExt;
        QString qtFilters;
        QString filename, pair;
        long filterIndex, flags;
    };
    // The pair written back joins the description and the pattern with a NUL character.
    const QString nul(QChar(0));
    // In the colon case the Qt filter shows "Old (new)", while the returned pair splits at the
    // colon into "Old" and " new". In the save cases, a name typed without an extension gets .mdb,
    // and a name typed with an extension keeps it.
    const Case cases[] = {
        {"second of two pairs", false, TwoPairs, 1, "/data/any.bin", "", "Databases (*.mdb *.db);;All files (*)",
         "/data/any.bin", "All files" + nul + "*", 2, 0x1000},
        {"a colon splits a description", false, QStringLiteral("Old: new|*.x"), 0, "/d/a.x", "", "Old (new)", "/d/a.x",
         "Old" + nul + " new", 1, 0x1000},
        {"backup name typed without extension", true, MdbFilter, 0, "/home/u/backup", "mdb", "Access Database (*.mdb)",
         "/home/u/backup.mdb", "Access Database (*.mdb)" + nul + "*.mdb", 1, 0x6},
        {"an extension typed is kept", true, MdbFilter, 0, "/home/u/copy.db", "mdb", "Access Database (*.mdb)",
         "/home/u/copy.db", "Access Database (*.mdb)" + nul + "*.mdb", 1, 0x6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPrompter p;
        // answerFile gives the typed path and the index of the Qt filter the user picked. The
        // filter index written back is that index plus one: chosen 1 gives 2, chosen 0 gives 1.
        p.prompter.answerFile(c.typed, c.chosen);
        cCommonDialog dialog;
        FileCall call{QString(), QStringLiteral("Caption"), c.filter, 1, 0x40, false};
        ASSERT_TRUE(c.save ? save(dialog, call, c.defaultExt) : open(dialog, call, c.defaultExt));
        EXPECT_EQ(p.prompter.last().filter, c.qtFilters);
        EXPECT_EQ(call.filename, c.filename);
        // The title written back is the part of the file name after the last slash.
        EXPECT_EQ(call.title, c.filename.mid(c.filename.lastIndexOf('/') + 1));
        EXPECT_EQ(call.filter, c.pair);
        EXPECT_EQ(call.filterIndex, c.filterIndex);
        // Flags sent as 0x40 come back as 0x1000 from open and 0x6 from save.
        EXPECT_EQ(call.flags, c.flags); // hook and template bits cleared
        EXPECT_EQ(dialog.APIReturn(), 1);
        EXPECT_FALSE(call.readOnly);
    }
}

TEST(CommonDialog, ANameTypedWithoutTheExtensionIsAskedAboutAsTheFileItWillReplace) {
    // The program's own dialogs, as the user meets them: "backup" typed where "backup.mdb" is.
    lw::WidgetPrompter widgets;
    lw::Prompter::setInstance(&widgets);
    QTemporaryDir folder;
    // A real backup.mdb exists, so typing "backup" names a file that the save would replace.
    QFile existing(folder.filePath(QStringLiteral("backup.mdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("last week's backup");
    existing.close();

    QString question;
    bool typed = false;
    QTimer user;
    // Plays the user. It answers any replace question No, types "backup" into the file dialog
    // once, and, once a question has been seen, cancels a chooser that is still showing so that
    // the call can return.
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                question = box->text();
                box->button(QMessageBox::No)->click(); // keep the old backup
            } else if (auto* chooser = qobject_cast<QFileDialog*>(window); chooser && chooser->isVisible()) {
                if (!typed) {
                    typed = true;
                    chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("backup"));
                    // As the Save button does, from the dialog's own loop.
                    QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
                } else if (!question.isEmpty()) {
                    chooser->reject();
                }
            }
        }
    });
    user.start(20);
    cCommonDialog dialog;
    QString file, title = QStringLiteral("Backup Database"), filter = MdbFilter;
    long filterIndex = 1, flags = 0;
    const bool chosen =
        dialog.VBGetSaveFileName(file, title, true, filter, filterIndex, folder.path(), QString(), "mdb", flags);
    user.stop();
    lw::Prompter::setInstance(nullptr);

    // The question names the file with .mdb added, so the default extension was applied before the
    // replace check.
    EXPECT_TRUE(question.contains(QStringLiteral("backup.mdb"))) << question.toStdString();
    EXPECT_FALSE(chosen) << file.toStdString(); // the replace was declined: nothing chosen
}

TEST(CommonDialog, AMessageBoxWithAShortTextIsWideEnoughForItsWholeTitle) {
    lw::WidgetPrompter widgets;
    lw::Prompter::setInstance(&widgets);
    int width = 0, needed = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                width = box->width();
                // TitleBarWidth gives the width the title needs. The box must be at least that
                // wide, although the text "No." alone would need far less.
                needed = lw::TitleBarWidth(box);
                box->button(QMessageBox::Ok)->click();
            }
    });
    user.start(20);
    lw::Prompter::instance().message(QStringLiteral("No."), QStringLiteral("Database Confirmation Failure"),
                                     lw::PromptButtons::Ok, lw::PromptIcon::Warning);
    user.stop();
    lw::Prompter::setInstance(nullptr);
    ASSERT_GT(needed, 0);
    EXPECT_GE(width, needed) << "the desktop would cut the title";
}

// A question about something that may pass while it waits on screen (a bid's answer that
// comes): once it has passed, the box closes by itself and its asker hears that it was not
// answered; while it stands, the box waits for the user and gives the button chosen. The box
// looks again as the program's clock goes on, and at once when it is told to.
TEST(CommonDialog, AQuestionWhoseSubjectPassedClosesByItselfUnanswered) {
    lw::test::ScopedFakeClock time;
    lw::WidgetPrompter widgets;
    lw::Prompter::setInstance(&widgets);
    const struct {
        const char* name;
        bool passes;
        bool told; // the box is told to look again; the clock stands still
        std::optional<lw::PromptAnswer> answer;
    } cases[] = {{"it passes while the box is open", true, false, std::nullopt},
                 {"it passes, and the box is told so", true, true, std::nullopt},
                 {"it stands, and the user chooses No", false, false, lw::PromptAnswer::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool passed = false;
        int looks = 0;
        QMessageBox* shown = nullptr;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    shown = box;
                    // Set before the box looks again, so the look that follows sees the subject's
                    // new state.
                    passed = c.passes;
                    // Either lookAgain or advancing the fake clock by RecheckMs makes the box run
                    // its stillAsked check.
                    if (c.told)
                        lw::Prompter::instance().lookAgain();
                    else
                        time.clock.advance(lw::WidgetPrompter::RecheckMs);
                    // A box whose subject has passed has already closed by this point, so only a
                    // standing question gets No clicked.
                    if (box->isVisible() && !c.passes)
                        box->button(QMessageBox::No)->click();
                }
        });
        user.start(20);
        const std::optional<lw::PromptAnswer> answer = lw::Prompter::instance().messageWhile(
            QStringLiteral("Lotwise is waiting for the site's answer."), QStringLiteral("Lotwise"),
            lw::PromptButtons::YesNo, lw::PromptIcon::Warning, [&] {
                ++looks;
                return !passed;
            });
        user.stop();
        EXPECT_NE(shown, nullptr);
        EXPECT_GE(looks, 1);
        EXPECT_EQ(answer, c.answer);
    }
    lw::Prompter::setInstance(nullptr);
}

// The boxes are told to look again from inside the work that changed their subject (saving a
// bid's answer): the look waits for the event loop's next turn, so the asker is never asked
// inside that work, and a box that has closed is looked at no more, nor is its asker asked.
TEST(CommonDialog, ABoxLooksAgainOnItsOwnTurnAndOnlyWhileItIsOpen) {
    lw::test::ScopedFakeClock time; // the boxes' own looks wait for a clock that stands still
    lw::WidgetPrompter widgets;
    lw::Prompter::setInstance(&widgets);
    const auto openBox = []() -> QMessageBox* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                return box;
        return nullptr;
    };
    // Both askers live through the whole test: a look of the first box's after it closed
    // would be counted, not run into freed memory.
    int firstLooks = 0, secondLooks = 0;
    const std::function<bool()> first = [&] {
        ++firstLooks;
        return true;
    };
    const std::function<bool()> second = [&] {
        ++secondLooks;
        return true;
    };
    // Shows one question and lets `user` act on the open box every 20 ms until it closes; returns
    // the answer.
    const auto ask = [&](const std::function<bool()>& stillAsked, const std::function<void(QMessageBox*)>& user) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QMessageBox* box = openBox())
                user(box);
        });
        timer.start(20);
        return lw::Prompter::instance().messageWhile(QStringLiteral("Lotwise is waiting for the site's answer."),
                                                     QStringLiteral("Lotwise"), lw::PromptButtons::YesNo,
                                                     lw::PromptIcon::Warning, stillAsked);
    };
    // The first box is answered at once. firstBefore records its looks, so any look at it after it
    // closed would show in firstLooks.
    EXPECT_EQ(ask(first, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }), lw::PromptAnswer::No);
    const int firstBefore = firstLooks;

    int looksInsideTheWork = -1;
    int told = 0;
    const auto answer = ask(second, [&](QMessageBox* box) {
        // First tick: tells the box to look again and measures how many looks ran inside that
        // call. The count must be zero, because the look waits for the event loop's next turn.
        if (told == 0) {
            const int before = secondLooks;
            lw::Prompter::instance().lookAgain(); // as the work that saved an answer tells it
            looksInsideTheWork = secondLooks - before;
            ++told;
        } else if (secondLooks >= 1 || ++told > 50) {
            box->button(QMessageBox::No)->click();
        }
    });
    EXPECT_EQ(answer, lw::PromptAnswer::No);
    EXPECT_EQ(looksInsideTheWork, 0) << "the box looked inside the work that told it";
    EXPECT_EQ(secondLooks, 1) << "the box looks once, on its own turn";
    EXPECT_EQ(firstLooks, firstBefore) << "a box that has closed was looked at";
    lw::Prompter::setInstance(nullptr);
}

TEST(CommonDialog, OverlongNamesAreRefusedBeforeAnythingIsAsked) {
    ScopedPrompter p;
    cCommonDialog dialog;
    // Names and titles longer than MaxPath throw lw::Error before the prompter is asked anything.
    FileCall call{QString(cCommonDialog::MaxPath + 1, 'a'), QString(), MdbFilter};
    EXPECT_THROW(open(dialog, call), lw::Error);
    FileCall title{QString(), QString(cCommonDialog::MaxPath + 1, 'b'), MdbFilter};
    EXPECT_THROW(save(dialog, title), lw::Error);
    EXPECT_TRUE(p.prompter.asked().empty());
    EXPECT_EQ(dialog.VBGetFileTitle(QStringLiteral("/a/b/c.mdb")), QStringLiteral("c.mdb"));
    // VBGetFileTitle gives the part after the last slash, so a path that ends in a slash gives an
    // empty title.
    EXPECT_EQ(dialog.VBGetFileTitle(QStringLiteral("/a/b/")), QString());
}

TEST(CommonDialog, ColourChooserAnswersInTheSettingsColourOrder) {
    ScopedPrompter p;
    // The scripted answers are used in order: cancel, then black, then red. Settings hold a colour
    // as 0x00BBGGRR and the prompter uses 0xRRGGBB, so blue 0x00FF0000 is offered as 0x0000FF, and
    // red 0xFF0000 comes back as 0x0000FF. A cancel writes -1.
    p.prompter.answerColor(std::nullopt).answerColor(0x000000u).answerColor(0xFF0000u);
    cCommonDialog dialog;
    long colour = 0x00FF0000; // blue as the settings hold it
    EXPECT_FALSE(dialog.VBChooseColor(colour, true, false, false));
    EXPECT_EQ(colour, -1);
    EXPECT_EQ(p.prompter.last().initialRgb, 0x0000FFu);
    colour = 0x00FFFFFF;
    EXPECT_TRUE(dialog.VBChooseColor(colour, true, false, false));
    EXPECT_EQ(colour, 0); // black confirmed
    EXPECT_TRUE(dialog.VBChooseColor(colour, true, false, false));
    EXPECT_EQ(colour, 0x0000FF); // red
}

namespace {

// A user who changes the first custom colour in the chooser and then cancels.
class CustomColourPrompter : public lw::Prompter {
public:
    lw::PromptAnswer message(const QString&, const QString&, lw::PromptButtons b, lw::PromptIcon) override {
        return cancelAnswer(b);
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<quint32> chooseColor(quint32) override {
        // Records custom colour 3 as the chooser holds it, then changes colour 0 as a user would,
        // and then cancels.
        seen = QColorDialog::customColor(3).rgb() & 0xFFFFFF;
        QColorDialog::setCustomColor(0, QColor(0x12, 0x34, 0x56));
        return {};
    }
    std::optional<QString> chooseFont(const QString&) override { return {}; }
    quint32 seen = 0;
};

} // namespace

TEST(CommonDialog, CustomColoursBelongToTheObjectAndOnlyIndexesZeroToFifteenExist) {
    CustomColourPrompter user;
    lw::Prompter::setInstance(&user);
    cCommonDialog dialog;
    // Indexes outside 0 to 15 read -1, and writes to them are ignored.
    EXPECT_EQ(dialog.CustomColor(16), -1);
    dialog.SetCustomColor(16, 0x123456);
    EXPECT_EQ(dialog.CustomColor(16), -1);
    EXPECT_EQ(dialog.CustomColor(-1), -1);
    // In BBGGRR order, 0x00332211 is RGB 0x112233, which the chooser must hold as its custom
    // colour 3.
    dialog.SetCustomColor(3, 0x00332211); // 0xBBGGRR
    long colour = 0;
    EXPECT_FALSE(dialog.VBChooseColor(colour, true, false, false));
    lw::Prompter::setInstance(nullptr);
    EXPECT_EQ(user.seen, 0x112233u);              // the chooser showed the object's colour
    // The chooser's colour 0, RGB 12,34,56, comes back in BBGGRR order as 0x563412, even though
    // the chooser was cancelled.
    EXPECT_EQ(dialog.CustomColor(0), 0x00563412); // and the user's change came back
    EXPECT_EQ(dialog.CustomColor(3), 0x00332211);
}

TEST(CommonDialog, FontChooserSendsScreenFontsFromTheGivenFontAndOffersEffectsOnlyWithAColour) {
    QFont stored(QStringLiteral("DejaVu Sans"));
    stored.setPointSizeF(8);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(10.5);
    chosen.setBold(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    struct Case {
        const char* name;
        long colour;
        bool confirm;
        long flagsAfter;
        bool effectsTaken;
    };
    // The flags sent, 0x8|0x10|0x200, come back as 0x41, or as 0x141 when a colour is given.
    // Underline and strike-out are taken from the chosen font only in that case.
    const Case cases[] = {
        {"cancelled", 0, false, 0x41, false},
        {"no colour: no effects", 0, true, 0x41, false},
        {"a colour: effects", 0xFF, true, 0x141, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPrompter p;
        if (c.confirm)
            p.prompter.answerText(chosen.toString());
        else
            p.prompter.cancelText();
        cCommonDialog dialog;
        QFont font = stored;
        // The printer value -1 is written back as 0 in every case.
        long printer = -1, colour = c.colour, flags = 0x8 | 0x10 | 0x200;
        EXPECT_EQ(dialog.VBChooseFont(font, printer, colour, 0, 0, flags), c.confirm);
        EXPECT_EQ(printer, 0);
        EXPECT_EQ(flags, c.flagsAfter);
        EXPECT_EQ(p.prompter.last().kind, PromptQuestion::ChooseFont);
        // The prompter is offered the stored font's toString, the same format in which the answer
        // is given.
        EXPECT_EQ(p.prompter.last().defaultText, stored.toString());
        if (!c.confirm) {
            EXPECT_EQ(font, stored);
            continue;
        }
        EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.underline(), c.effectsTaken);
        EXPECT_EQ(font.strikeOut(), c.effectsTaken);
    }
}
