#include "LWSnipeManager/DatabaseCommands.h"

#include "LWSnipeManager/DatabaseWait.h"
#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Prompter.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace LWSnipeManager {

namespace {

const QString ApplicationSection = QStringLiteral("Application");

bool confirmed(const QString& text, const QString& title) {
    return lw::Prompter::instance().message(text, title, lw::PromptButtons::YesNo, lw::PromptIcon::Warning) ==
           lw::PromptAnswer::Yes;
}

void tell(const QString& text, const QString& title) {
    lw::Prompter::instance().message(text, title, lw::PromptButtons::Ok, lw::PromptIcon::Warning);
}

// Records the request and asks for the restart that carries it out. When the restart is
// refused at once, the relay has cleared the request again; the user is told so here.
// Snipes that cannot be read (a damaged database, the case these commands are for) would
// hold the restart back for good: the user is told so and decides.
void requestWithRestart(const QString& key, const QString& value, const QString& title, const QString& questionTitle) {
    QString why;
    std::optional<UnreadableSnipesAccepted> accepted;
    if (CheckSnipeWindow(&why) == SnipeWindowState::Unreadable) {
        if (!confirmed(QStringLiteral("Lotwise cannot read its Snipes (%1), so it cannot tell whether one is about to "
                                      "be sent.  Restarting now would stop a bid that is being sent.  Restart "
                                      "anyway?")
                           .arg(why),
                       questionTitle))
            return;
        accepted.emplace();
    }
    LWTypeLibrary::LWSetSetting(ApplicationSection, key, value);
    if (auto* linker = Context().Linker())
        linker->RestartRequested();
    if (LWTypeLibrary::LWGetSetting(ApplicationSection, key, QString()) != value)
        tell(QStringLiteral("Lotwise could not restart, so your request was cancelled and your database is "
                            "unchanged.  The status line tells why."),
             title);
}

} // namespace

void EmergencyResetDatabase() {
    const QString title = QStringLiteral("Delete Database");
    if (!confirmed(QStringLiteral("Warning!  This will delete your current database!  Are you 100% positive you want "
                                  "to do this?"),
                   title) ||
        !confirmed(QStringLiteral("All Data will be Lost!  This is your second Chance.  Are you Sure you want to "
                                  "Delete the Database?"),
                   title) ||
        !confirmed(QStringLiteral("Seriously, THIS IS YOUR LAST CHANCE!  Should I Proceed?"), title))
        return;
    requestWithRestart(QStringLiteral("ResetDatabase"), QStringLiteral("TRUE"), title, title);
}

namespace {

// The check reads the whole file (a large database takes a good part of a second): it runs
// on a worker while this thread's events go on, timers and the snipe check among them. User
// input waits, so the command is not started again meanwhile.
DatabaseCheck checkOffThisThread(const QString& fileName, QString& why) {
    if (!QCoreApplication::instance())
        return CheckProgramDatabase(fileName, &why);
    struct Outcome {
        DatabaseCheck check = DatabaseCheck::Unreadable;
        QString why;
        QSemaphore done;
    };
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    lw::WorkerPool().start([fileName, outcome, waiting] {
        outcome->check = CheckProgramDatabase(fileName, &outcome->why);
        outcome->done.release();
        QuitFromWorker(waiting);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The program may be ending (its loop quit ends this one too): the answer is awaited.
    outcome->done.acquire();
    why = outcome->why;
    return outcome->check;
}

} // namespace

bool IsValidDatabase(const QString& fileName) {
    QString why;
    QString refusal;
    const QString file = QDir::toNativeSeparators(fileName);
    switch (checkOffThisThread(fileName, why)) {
    case DatabaseCheck::Valid:
        return true;
    case DatabaseCheck::NotOurs:
        return false;
    case DatabaseCheck::NotADatabase:
        refusal = QStringLiteral("%1 is not a Lotwise database; nothing was changed.").arg(file);
        break;
    case DatabaseCheck::Unreadable:
        refusal =
            QStringLiteral("%1 could not be read as a Lotwise database (%2); nothing was changed.").arg(file, why);
        break;
    }
    tell(refusal, QStringLiteral("Database Confirmation Failure"));
    return false;
}

void RestoreDatabaseBackup(const FileChooser& chooseBackup) {
    const QString errorTitle = QStringLiteral("Restore Database Error");
    try {
        const std::optional<QString> chosen = chooseBackup();
        if (!chosen || chosen->isEmpty())
            return;
        const QString file = *chosen;
        // The file the program has open would be replaced by itself, and lost with it.
        if (IsDatabaseOrCompanion(DatabasePath(), file)) {
            tell(QStringLiteral("%1 is the database Lotwise is using.  Choose a backup copy of it.")
                     .arg(QDir::toNativeSeparators(file)),
                 errorTitle);
            return;
        }
        if (!IsValidDatabase(file))
            return;
        if (!confirmed(QStringLiteral("Current Database will be lost!  Are you sure you want to restore the data from "
                                      "this backup?"),
                       QStringLiteral("Backup Confirmation")))
            return;
        // The question is whether to restart, not an error.
        requestWithRestart(QStringLiteral("RestoreDatabase"), file, errorTitle, QStringLiteral("Restart Confirmation"));
    } catch (const std::exception& e) {
        tell(DescriptionOf(e), errorTitle);
    }
}

} // namespace LWSnipeManager
