#pragma once

#include "launcher/LaunchFolders.h"
#include "launcher/Prerequisites.h"
#include "platform/InstanceLock.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lwlaunch {

class LauncherWindows;
class cComponent;

// The launcher's start sequence: one launcher at a time, prerequisites, wait for the main
// program to end, offer a roll-back after a failed start, install the prepared component
// updates, start the main program with "RUN".
class mMain {
public:
    // Waits the given milliseconds (tests pass one that only counts).
    using Sleeper = std::function<void(int ms)>;

    struct Options {
        LaunchFolders folders;
        LauncherWindows* windows = nullptr;
        PrerequisiteProbe probe = probePrerequisite;
        Sleeper sleep; // empty: really wait
    };

    explicit mMain(Options options);
    ~mMain();
    mMain(const mMain&) = delete;
    mMain& operator=(const mMain&) = delete;

    // The entry procedure. Every failure ends it with the "Launcher Error" box. True when the
    // prerequisites window was opened and the launcher has to live on until it closes.
    bool Main();

    // True when every prerequisite is present or the checks are turned off; false after it
    // has opened the prerequisites window.
    bool CheckPrerequisites();
    // Returns once the main program has ended; raises lw::Error 121 when it is missing and
    // 122 when it still runs after 15 tries one second apart.
    void WaitForMain();
    // After a failed start (crash marker present) shows the error window, then removes the
    // marker; after a start that brought the components up (its mark present) empties
    // BACKUP/; after any other end keeps BACKUP/. Never fails.
    void ErrorLogCheck();
    // Installs every install record in TEMP/. A record that is refused or fails is moved
    // aside and reported; the sequence goes on.
    void ApplyPendingUpdates();
    // Starts the main program with "RUN"; raises lw::Error when it cannot.
    void StartMain();

    // The error window's Rollback: puts back every file replaced by the last installation. A
    // record whose backup cannot be restored as it was (missing, empty, changed) or that does
    // not read is reported by its component's name and reason, and stays on offer.
    void RollBackAll();
    // Whether BACKUP/ holds install records that a roll-back could use.
    bool backupHasRecords() const;
    // The prerequisites window's "Ignore Warnings": asks, then waits for the main program,
    // installs and starts it. True when the window is to close.
    bool IgnoreWarnings();

    // The address of the product's web site.
    QString productSite() const;
    const LaunchFolders& folders() const { return m_options.folders; }

    // The launcher's failure box: the error's text, the critical icon, "Launcher Error".
    static void showLauncherError(const QString& description);

private:
    // Runs `steps`; a failure ends them with the "Launcher Error" box.
    static void reportingErrors(const std::function<void()>& steps);
    using RecordHandler = void (mMain::*)(cComponent&, QStringList&);
    // Handles every install record of `folder`; reports the problems under `heading`.
    void handleRecords(const QString& folder, RecordHandler handle, const QString& heading);
    void obeyRecord(cComponent& component, QStringList& problems);
    void rollBackRecord(cComponent& component, QStringList& problems);
    void setAside(const QString& recordFile, const cComponent& component, const QString& reason, QStringList& problems);
    // Reports a roll-back that could not be done, leaving its record where it is.
    static void keepOnOffer(const cComponent& component, const QString& reason, QStringList& problems);
    // The component's name, or its record's file name when the record does not read.
    static QString recordName(const cComponent& component, const QString& recordFile);
    void reportProblems(const QStringList& problems, const QString& what) const;
    void waitMs(int ms) const;

    Options m_options;
    lw::InstanceLock m_selfLock;
};

} // namespace lwlaunch
