#include "LWSnipeManager/DatabaseCommands.h"

#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Prompter.h"

#include <QDir>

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
void requestWithRestart(const QString& key, const QString& value, const QString& title) {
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
    requestWithRestart(QStringLiteral("ResetDatabase"), QStringLiteral("TRUE"), title);
}

bool IsValidDatabase(const QString& fileName) {
    QString why;
    switch (CheckProgramDatabase(fileName, &why)) {
    case DatabaseCheck::Valid:
        return true;
    case DatabaseCheck::NotOurs:
        return false;
    case DatabaseCheck::Unreadable:
        break;
    }
    tell(why, QStringLiteral("Database Confirmation Failure"));
    return false;
}

void RestoreDatabaseBackup() {
    const QString errorTitle = QStringLiteral("Restore Database Error");
    try {
        const std::optional<QString> chosen =
            lw::Prompter::instance().openFile(QString(), QString(), QStringLiteral("Access Database (*.mdb)"));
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
        requestWithRestart(QStringLiteral("RestoreDatabase"), file, errorTitle);
    } catch (const std::exception& e) {
        tell(DescriptionOf(e), errorTitle);
    }
}

} // namespace LWSnipeManager
