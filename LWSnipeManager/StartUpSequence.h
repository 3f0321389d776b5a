#pragma once

#include "LWSnipeManager/CommandLine.h"
#include "LWSnipeManager/cComponentLoader.h"
#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IDisplay.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWTypeLibrary/ISharer.h"
#include "LWTypeLibrary/IViewMenu.h"
#include "platform/InstanceLock.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace LWTypeLibrary {
class cLinker;
}

namespace LWSnipeManager {

class cShareManager;

// What the start-up needs of the windows: the splash, the main window and the tray.
class StartUpHost {
public:
    virtual ~StartUpHost() = default;
    virtual void ShowSplash() = 0;
    // Shows the text on the splash (after one blank) and lets the windows repaint.
    virtual void SetStatus(const QString& text) = 0;
    // Waits while another instance ends; the windows keep repainting. Returns early once
    // the program is asked to end.
    virtual void Wait(int ms) = 0;
    // Whether the program was asked to end from outside (SIGTERM, Ctrl+C) meanwhile.
    virtual bool EndRequested() const { return false; }
    // Loads the main window without showing it.
    virtual void LoadMainWindow() = 0;
    virtual void LoadData(const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& processes,
                          const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays,
                          const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& viewMenus,
                          LWTypeLibrary::cLinker& linker) = 0;
    virtual void ShowForm() = 0;
    // Puts the program into the tray instead of showing the main window.
    virtual void Sleep() = 0;
    // Decides from the update settings whether to check for component updates now.
    virtual void RunUpdateCheck() = 0;
    virtual void UnloadSplash() = 0;
    // Unloads every window; the main window with its usual unload handling.
    virtual void UnloadAllWindows() = 0;
};

// Throws lw::Error 75, with a message that names the folder, when the data folder or its
// TEMP cannot be written in.
void CheckDataFolderWritable();

// What the splash says while another program holds the database, and what the user is
// told when it still holds it after `waitMs`.
QString DatabaseWaitText(int waitMs);
QString DatabaseHeldText(const QString& path, int waitMs);
// What the user is told when the database cannot be opened for want of room on its disk.
QString DatabaseDiskFullText(const QString& path);

// A fixed component of the program, created by its maker in the share order.
struct ComponentFactory {
    QString progId; // e.g. "LWProcessManager.cSharer"
    std::function<LWTypeLibrary::ISharerPtr()> create;
};

// The start-up of the main program: waits for an earlier instance, carries out deferred
// file work, opens the database, shares the fixed components and then the plug-ins, hands
// what they offer to the windows, shows the main window (or the tray), runs every
// component's start-up hook and the update check.
//
// A database that another program holds in a write transaction is waited for, off the
// user-interface thread and at most DatabaseWaitMs at a time, with the splash saying so;
// when it is still held the user is asked to close that program (Retry) or to end.
//
// Any failure ends the start with a message and the crash marker errlog.txt; only an
// instance that is still running after ten checks, or a database another program keeps
// holding, ends it without the marker: neither is a fault of this program or its updates.
// Only a start that brought every component up leaves the mark that lets the launcher drop
// the backups of the last installation (WriteStartPassedMark).
class StartUpSequence {
public:
    // Ended: the program was asked to end while it waited for an earlier instance.
    enum class Outcome { Running, AnotherInstance, DatabaseHeld, Failed, Ended };

    static constexpr int InstanceChecks = 10;
    static constexpr int InstanceWaitMs = 1000;
    static constexpr int DatabaseWaitMs = 30000;

    // `linker` is the relay the components are given (the engine's); without one the share
    // manager makes one.
    StartUpSequence(StartUpHost& host, std::vector<ComponentFactory> fixedComponents, StartMode mode,
                    std::shared_ptr<LWTypeLibrary::cLinker> linker = {});
    ~StartUpSequence();

    Outcome Start();

    // The plug-in loader of this start (tests replace its seams before Start).
    cComponentLoader& Loader() { return m_loader; }
    // The one relay of the run, kept for the program's lifetime.
    const std::shared_ptr<LWTypeLibrary::cLinker>& Linker() const { return m_linker; }
    // The lock that marks this instance as running; held from the start on.
    lw::InstanceLock& Lock() { return m_lock; }
    // How long one wait for a database held by another program lasts (tests make it short).
    void SetDatabaseWaitMs(int ms) { m_databaseWaitMs = ms; }

private:
    // The start past the instance check; false when it ended on a database another program holds.
    bool run();
    enum class Previous { Gone, Running, EndRequested };
    Previous waitForPreviousInstance();
    // Gives the connection to the shell (null when the database cannot be opened); false when
    // the start ends because another program keeps holding the database, or its disk is full.
    bool openDatabase(cShareManager& shareManager);
    // Waits while another program holds the database; false when the start is to end.
    bool waitWhileHeld(const QString& path, qint64& deadline);
    // Tells the user `text` (why the database cannot be opened now); true for Retry.
    bool askToRetry(const QString& text);
    void failure(const std::exception& e);

    StartUpHost& m_host;
    std::vector<ComponentFactory> m_fixed;
    StartMode m_mode;
    cComponentLoader m_loader;
    std::shared_ptr<LWTypeLibrary::cLinker> m_linker;
    lw::InstanceLock m_lock;
    int m_databaseWaitMs = DatabaseWaitMs;
};

} // namespace LWSnipeManager
