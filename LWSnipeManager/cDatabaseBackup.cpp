/*
 * Drives an SQLite online backup into a private temporary file, which is renamed over the target
 * once the copy is complete; a timer calls Step in bounded slices. BackupDatabase is the menu
 * entry: it refuses a second copy, settles the target, creates the object under the application
 * and connects its finished signal to a message. FinishRunningBackup runs the remaining steps in a
 * loop at the program's end, and a flag chooses message boxes or the log. runningBackup holds the
 * one copy through a QPointer, which goes null once the copy is deleted.
 */
#include "LWSnipeManager/cDatabaseBackup.h"

#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/mMain.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTemporaryFile>
#include <cstdio>
#include <sqlite3.h>

namespace LWSnipeManager {

namespace {

// With a connection handle the text is its last error; without one it is SQLite's generic text for
// the result code.
QString sqliteError(sqlite3* db, int rc) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); }

} // namespace

cDatabaseBackup::cDatabaseBackup(sqlite3* source, QObject* parent) : QObject(parent), m_source(source) {}

cDatabaseBackup::~cDatabaseBackup() { cleanUp(); }

// Checked in order: a blank name, the live file or one of its side files, then a folder.
QString cDatabaseBackup::TargetRefusal(const QString& live, const QString& target) {
    if (target.trimmed().isEmpty())
        return QStringLiteral("No file was chosen for the backup.");
    if (IsDatabaseOrCompanion(live, target))
        return QStringLiteral("The backup cannot be written over the database in use: ") +
               QDir::toNativeSeparators(target);
    if (QFileInfo(target).isDir())
        return QStringLiteral("The backup cannot replace a folder: ") + QDir::toNativeSeparators(target);
    return {};
}

bool cDatabaseBackup::Start(const QString& target, QString* error) {
    // A missing source handle is refused with the same text.
    if (m_backup || !m_source) {
        *error = QStringLiteral("A backup is already being taken.");
        return false;
    }
    const char* live = sqlite3_db_filename(m_source, "main");
    const QString refusal = TargetRefusal(QString::fromUtf8(live ? live : ""), target);
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    // The copy is made beside the target, so that the last step is a rename in one folder.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.lwbackup-XXXXXX"));
    if (!temp.open()) {
        *error = QStringLiteral("The backup cannot be written to %1: %2")
                     .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), temp.errorString());
        return false;
    }
    // Auto-removal is turned off so that closing does not delete the file; cleanUp removes it on
    // failure instead.
    temp.setAutoRemove(false);
    m_temp = temp.fileName();
    temp.close();
    // Set to 0600 before any data is written.
    QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::WriteOwner);
    m_target = target;

    // The file already exists, so there is no create flag; SQLITE_OPEN_NOFOLLOW refuses a path
    // that is a symbolic link.
    int rc = sqlite3_open_v2(QFile::encodeName(m_temp).constData(), &m_copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK)
        m_backup = sqlite3_backup_init(m_copy, "main", m_source, "main");
    if (!m_backup) {
        *error = QStringLiteral("The backup cannot be started: ") + sqliteError(m_copy, rc);
        cleanUp();
        return false;
    }
    // Step's return value is ignored here; cleanUp stops the timer when the copy ends.
    m_timer = lw::Clock::instance().createTimer([this] { Step(); });
    m_timer->start(StepIntervalMs);
    return true;
}

bool cDatabaseBackup::Step() {
    if (!m_backup)
        return false;
    // The budget is the thread's real time, whatever clock drives the steps.
    QElapsedTimer spent;
    spent.start();
    int rc = SQLITE_OK;
    // Each chunk copies 32 pages, and the loop stops after 256 pages, on a result other than OK,
    // or once 8 ms have passed. With 3 ms per chunk, the check finds 9 ms after the third chunk,
    // so 96 pages are copied.
    for (int pages = 0; pages < PagesPerStep && rc == SQLITE_OK && !spent.hasExpired(StepBudgetMs);
         pages += PagesPerChunk)
        rc = sqlite3_backup_step(m_backup, PagesPerChunk);
    m_progressed = rc == SQLITE_OK;
    // A lock keeps the backup object, and the next tick retries; m_progressed is false, so
    // FinishRunningBackup pauses.
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return true;
    // Any other result, whether DONE or an error, ends the copy and releases the backup object.
    const int finish = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        fail(QStringLiteral("The backup could not be completed: ") +
             sqliteError(m_copy, rc != SQLITE_DONE ? rc : finish));
        return false;
    }
    // The copy is closed before the rename, so the renamed file holds all of its data.
    const int closed = sqlite3_close(m_copy);
    m_copy = nullptr;
    // The temporary file lies in the target's folder, so std::rename replaces the target in one
    // step.
    if (closed != SQLITE_OK ||
        std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        fail(QStringLiteral("The backup could not be written to ") + QDir::toNativeSeparators(m_target));
        return false;
    }
    // Cleared before cleanUp so that the file now at the target's name is not deleted.
    m_temp.clear();
    cleanUp();
    emit finished(true, QString());
    // False: nothing is left to copy.
    return false;
}

void cDatabaseBackup::Abandon(const QString& why) {
    // No effect when no copy runs, so finished is never emitted twice.
    if (m_backup)
        fail(why);
}

void cDatabaseBackup::fail(const QString& error) {
    // Cleaned up before the signal, so handlers already see IsRunning false.
    cleanUp();
    emit finished(false, error);
}

// Each handle is nulled after release, so a second call, such as the destructor's, does nothing
// more.
void cDatabaseBackup::cleanUp() {
    if (m_timer)
        m_timer->stop();
    if (m_backup)
        sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (m_copy)
        sqlite3_close(m_copy);
    m_copy = nullptr;
    if (!m_temp.isEmpty()) {
        QFile::remove(m_temp);
        for (const char* side : {"-journal", "-wal", "-shm"})
            QFile::remove(m_temp + QLatin1String(side));
    }
    m_temp.clear();
}

const QString BackupPasswordNote =
    QStringLiteral("Account passwords in the copy stay protected with this computer's key: they can be read "
                   "only by Lotwise on this computer.");

namespace {

// The copy that runs: ended through the event loop, never from inside its own step.
QPointer<cDatabaseBackup>& runningBackup() {
    static QPointer<cDatabaseBackup> running;
    return running;
}
// Set to false only for the length of FinishRunningBackup's loop.
bool g_outcomeInBoxes = true;

void tellOutcome(const QString& text, const QString& title, lw::PromptIcon icon) {
    if (g_outcomeInBoxes)
        lw::Prompter::instance().message(text, title, lw::PromptButtons::Ok, icon);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

} // namespace

void BackupDatabase(const FileChooser& chooseTarget) {
    QPointer<cDatabaseBackup>& running = runningBackup();
    lw::Prompter& prompter = lw::Prompter::instance();
    auto error = [&](const QString& text) {
        prompter.message(text, QStringLiteral("Backup Database Error"), lw::PromptButtons::Ok, lw::PromptIcon::Warning);
    };
    // The QPointer is null once the earlier copy has been deleted.
    if (running && running->IsRunning()) {
        error(QStringLiteral("A backup is already being taken."));
        return;
    }
    const std::optional<QString> chosen = chooseTarget();
    if (!chosen || chosen->isEmpty())
        return;
    QString target = *chosen;
    // For example, "copy" becomes "copy.mdb"; a name that already has an extension is kept as it
    // is.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".mdb");
    if (!Context().Connection()) {
        error(QStringLiteral("The database is not open."));
        return;
    }
    running = new cDatabaseBackup(Context().Connection()->handle(), QCoreApplication::instance());
    cDatabaseBackup* backup = running;
    // The connection stays open for the copy, also when a renewal replaces it meanwhile.
    QObject::connect(
        backup, &cDatabaseBackup::finished, [backup, keep = Context().Connection()](bool ok, const QString& text) {
            // deleteLater, because the signal is emitted from inside the object's own Step or
            // Abandon.
            backup->deleteLater();
            if (ok)
                tellOutcome(QStringLiteral("Database Successfully Copied") + QStringLiteral("\n\n") + BackupPasswordNote,
                            QStringLiteral("Backup Database Successful"), lw::PromptIcon::Information);
            else
                tellOutcome(text, QStringLiteral("Backup Database Error"), lw::PromptIcon::Warning);
        });
    QString failure;
    // A failed Start emits no finished signal, so the object is disposed of and the error shown
    // here.
    if (!backup->Start(target, &failure)) {
        backup->deleteLater();
        error(failure);
    }
}

bool FinishRunningBackup(bool boxes) {
    cDatabaseBackup* backup = runningBackup();
    if (!backup || !backup->IsRunning())
        return false;
    g_outcomeInBoxes = boxes;
    // Without the event loop the steps run back to back. A copy that keeps meeting a lock
    // held by another program is given up after a while and said so.
    QElapsedTimer waited;
    waited.start();
    // The event loop is not turned here, so the timer does not fire; the loop stops when Step
    // reports nothing left.
    while (backup->Step()) {
        if (waited.hasExpired(cDatabaseBackup::FinishWaitMs)) {
            backup->Abandon(QStringLiteral("The backup was not completed before Lotwise ended: the database stayed "
                                           "locked by another program."));
            break;
        }
        // The 10 ms pause applies only after a step held back by a lock; a copy that progresses
        // runs without pause.
        if (!backup->Progressed())
            QThread::msleep(10);
    }
    // Restored so that later outcomes are shown in message boxes again.
    g_outcomeInBoxes = true;
    return true;
}

} // namespace LWSnipeManager
