#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IConfiguration.h"
#include "LWTypeLibrary/ISharer.h"
#include "LWTypeLibrary/cComponentContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <exception>

namespace LWTypeLibrary {
class cLinker;
}

// The shell's main module: the program-wide state its windows and processes share, and the
// small file procedures used across the shell.
namespace LWSnipeManager {

// The project name, the source of the errors the shell raises itself.
inline const QString ProjectName = QStringLiteral("LWSnipeManager");
// The caption of the program's windows and messages.
inline const QString ProgramTitle = QStringLiteral("Lotwise Summit");

// --- program-wide state (one each for the run) -----------------------------------------
// The settings window; receives every component's settings pages.
extern std::shared_ptr<LWTypeLibrary::IConfigManager> gConfigManager;
// Every shared component, in share order, keyed by its Name.
extern LWTypeLibrary::Collection<LWTypeLibrary::ISharer> gSharers;
// The update sources, keyed by UpdateSource.
extern LWTypeLibrary::Collection<LWTypeLibrary::IUpdateable> gUpdateables;
// The shell's component context: the connection its own windows use and the one request
// relay, both handed over through the shell's cSharer.
LWTypeLibrary::cComponentContext& Context();

// Forgets the state above (tests).
void ResetProgramState();

// --- opening the database -----------------------------------------------------------------
using StatusSink = std::function<void(const QString&)>;
// Opens (creating or upgrading as needed) the database at `path`; progress texts go to `status`.
using DatabaseOpener = std::function<LWTypeLibrary::ConnectionPtr(const QString& path, const StatusSink& status)>;
// Opens the database through the data manager, or through the opener a test installed.
LWTypeLibrary::ConnectionPtr OpenDatabase(const QString& path, const StatusSink& status = {});
// Installs `opener` in place of the data manager; an empty one restores it.
void SetDatabaseOpener(DatabaseOpener opener);

// --- places -----------------------------------------------------------------------------
// database.mdb in the data folder.
QString DatabasePath();
// The crash marker errlog.txt in the data folder.
QString CrashMarkerPath();
// The mark of a start that brought the components up (platform/StartPassedMark.h).
QString StartPassedMarkPath();
// The plug-in folder Components/ of the program folder, with its trailing slash.
QString ComponentsFolder();
// The launcher beside the main program.
QString LauncherPath();
// The product's web server (setting Launcher/ProductSite, shared with the launcher).
QString ProductSite();

// --- file procedures ----------------------------------------------------------------------
bool FileExists(const QString& path);   // a file (not a folder) is there
bool FolderExists(const QString& path); // a folder is there
// Creates the folder (and its parents) when missing; raises lw::Error 75 when it cannot.
void EnsureFolder(const QString& path);
// The text after the last slash (the whole text when there is none).
QString FileNameOf(const QString& path);
// The text before the last full stop (unchanged when there is none).
QString StripExtension(const QString& name);

// The description and source of a failure (an lw::Error's own, else the exception's text
// and the project name).
QString DescriptionOf(const std::exception& e);
QString SourceOf(const std::exception& e);

// Calls Terminate on every component in gSharers, in share order, each one whatever the
// others did; gives each failure as its description, a blank and its source.
QStringList TerminateComponents();

// Copies a file, replacing `destination` only once the copy is complete and creating its
// folder when missing; false, with `destination` as it was, when it could not be copied
// whole (a full disk too). Copying a file onto itself copies nothing and succeeds.
bool CopyFile(const QString& source, const QString& destination);

// Writes the crash marker the launcher looks for, replacing an older one. Errors are ignored.
void WriteCrashMarker();
// The mark that this start brought the components up, for the launcher's next start; a
// failure to write it is logged (the launcher then keeps BACKUP/ a start longer).
void WriteStartPassedMark();
// Removes the mark an earlier start left: this start has not passed yet.
void RemoveStartPassedMark();

// Plays Sounds/<sWavFile> of the program folder in the background; errors are ignored.
void PlaySoundFile(const QString& sWavFile);

// What plays sounds. The program installs a real one; by default nothing is played.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& path) = 0;
    static SoundPlayer& instance();
    static void setInstance(SoundPlayer* player); // not owned; nullptr restores silence
};

} // namespace LWSnipeManager
