#pragma once

#include "LWSnipeManager/DatabaseCommands.h"

#include <QObject>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_backup;

namespace lw {
class Timer;
}

namespace LWSnipeManager {

// A copy of the open database taken with SQLite's backup API while the program goes on:
// at most PagesPerStep pages at each turn of a timer, in chunks, and no more chunks once
// StepBudgetMs have gone by, so that neither the user-interface thread nor the scheduler's
// tick waits for the whole copy, or for long on a slow disk. Writes of the program's own connection
// meanwhile are carried into the copy; what the write-ahead log holds is part of it.
//
// The copy is written to a temporary file beside the target, made private to the user
// (0600), and renamed over the target only once it is complete; on any failure the
// temporary file is removed and the target is as it was.
class cDatabaseBackup : public QObject {
    Q_OBJECT
public:
    static constexpr int PagesPerStep = 256;
    static constexpr int PagesPerChunk = 32;
    static constexpr int StepBudgetMs = 8;
    static constexpr int StepIntervalMs = 5;

    // `source` is the open connection's handle; it must stay open until finished.
    explicit cDatabaseBackup(sqlite3* source, QObject* parent = nullptr);
    ~cDatabaseBackup() override;

    // Begins the copy to `target`. False (with `error` set) when the target is refused (the
    // live database or one of its side files) or cannot be written.
    bool Start(const QString& target, QString* error);
    // One step of the copy (the timer calls it); true while there is more to do.
    bool Step();
    bool IsRunning() const { return m_backup != nullptr; }
    // Whether the last step copied pages (not held back by a lock).
    bool Progressed() const { return m_progressed; }
    // Ends a running copy as failed with `why`; the target stays as it was.
    void Abandon(const QString& why);

    // How long a copy being completed at the program's end waits for a lock to go.
    static constexpr int FinishWaitMs = 10000;

    // Why `target` must not receive a copy of the database file `live`; empty when it may.
    static QString TargetRefusal(const QString& live, const QString& target);

signals:
    // The copy ended: `ok`, or the failure's text.
    void finished(bool ok, const QString& error);

private:
    void fail(const QString& error);
    void cleanUp();

    sqlite3* m_source;
    sqlite3* m_copy = nullptr;
    sqlite3_backup* m_backup = nullptr;
    QString m_target;
    QString m_temp;
    std::unique_ptr<lw::Timer> m_timer;
    bool m_progressed = false;
};

// The File menu's "Backup Database...": asks for the target file (the chooser adds "mdb" to a
// name typed without an extension, before its replace question), then copies the database of
// the shell's connection in the background and tells the outcome. A second backup while one
// runs is refused.
void BackupDatabase(const FileChooser& chooseTarget);

// The program ends or restarts: a backup still being taken is completed at once and its
// outcome told (in a message box when `boxes`, else in the log). False when none ran.
bool FinishRunningBackup(bool boxes);

// The part of the messages that says the copy's account passwords need this machine's key.
extern const QString BackupPasswordNote;

} // namespace LWSnipeManager
