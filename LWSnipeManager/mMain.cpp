/*
 * Holds the program-wide state shared across the shell: the settings window, the shared
 * components, the update sources and the component context, all of which ResetProgramState clears
 * together. Database opening goes through an opener a caller installed, or else through the data
 * manager. Path helpers build the fixed places from the data and program folders. File helpers
 * copy whole files, write the launcher's crash and start marks, and pass sound paths to a
 * replaceable player that stays silent until one is set.
 */
#include "LWSnipeManager/mMain.h"

#include "LWTypeLibrary/SettingKey.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/SaveFile.h"
#include "platform/StartPassedMark.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace LWSnipeManager {

std::shared_ptr<LWTypeLibrary::IConfigManager> gConfigManager;
LWTypeLibrary::Collection<LWTypeLibrary::ISharer> gSharers;
LWTypeLibrary::Collection<LWTypeLibrary::IUpdateable> gUpdateables;

namespace {

// A function-local static, so the opener exists on first use whatever the order of static
// initialisation; it starts empty.
DatabaseOpener& installedOpener() {
    static DatabaseOpener opener;
    return opener;
}

// Used by SoundPlayer::instance whenever no player is set; every path it is given is dropped.
class SilentPlayer final : public SoundPlayer {
public:
    void play(const QString&) override {}
};

// Not owned; only setInstance changes it.
SoundPlayer* g_player = nullptr;

} // namespace

// The data manager's opener; defined beside the data manager's binding.
LWTypeLibrary::ConnectionPtr OpenWithDataManager(const QString& path, const StatusSink& status);

LWTypeLibrary::cComponentContext& Context() {
    static LWTypeLibrary::cComponentContext context;
    return context;
}

void ResetProgramState() {
    gConfigManager.reset();
    gSharers.Clear();
    gUpdateables.Clear();
    Context().Reset();
}

LWTypeLibrary::ConnectionPtr OpenDatabase(const QString& path, const StatusSink& status) {
    const DatabaseOpener& opener = installedOpener();
    // An empty std::function tests false, so with no opener installed the data manager opens the
    // database.
    return opener ? opener(path, status) : OpenWithDataManager(path, status);
}

void SetDatabaseOpener(DatabaseOpener opener) { installedOpener() = std::move(opener); }

QString DatabasePath() { return lw::dataPath(QStringLiteral("database.mdb")); }

QString CrashMarkerPath() { return lw::dataPath(QStringLiteral("errlog.txt")); }

QString StartPassedMarkPath() { return lw::startPassedMarkPath(lw::dataFolder()); }

QString ComponentsFolder() { return lw::programFolder() + QStringLiteral("/Components/"); }

QString LauncherPath() { return lw::programFolder() + QStringLiteral("/lwlaunch"); }

QString ProductSite() { return LWTypeLibrary::Keys::ProductSite.Get(); }

bool FileExists(const QString& path) {
    const QFileInfo info(path);
    // A folder at `path` gives false here, while FolderExists gives true for it.
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path) { return QFileInfo(path).isDir(); }

void EnsureFolder(const QString& path) {
    if (FolderExists(path))
        return;
    // mkpath creates any missing parents as well; on failure the message shows the path with the
    // platform's separators.
    if (!QDir().mkpath(path))
        throw lw::Error(75, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(path), ProjectName);
}

QString FileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Only '/' counts: "data/logs/a.txt" gives "a.txt", and "a.txt" with no slash is returned
    // whole.
    return slash < 0 ? path : path.mid(slash + 1);
}

QString StripExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts: "backup.tar.gz" gives "backup.tar", and ".profile" gives an empty
    // text.
    return dot < 0 ? name : name.left(dot);
}

QString DescriptionOf(const std::exception& e) {
    // Any other exception's what() is decoded as local 8-bit text.
    if (const auto* error = dynamic_cast<const lw::Error*>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

QString SourceOf(const std::exception& e) {
    const auto* error = dynamic_cast<const lw::Error*>(&e);
    // An lw::Error with an empty source falls back to ProjectName, as other exceptions do.
    return error && !error->source().isEmpty() ? error->source() : ProjectName;
}

bool CopyFile(const QString& source, const QString& destination) {
    // Only the texts are compared, so this shortcut applies just when both paths are spelled the
    // same.
    if (source == destination)
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The result is not checked here; a folder that could not be made makes the open below fail.
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        // read gives -1 on an error and 0 at the end of the source.
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // Returning without a commit lets QSaveFile discard its temporary file, so `destination`
        // keeps its old content.
        if (out.write(buffer, got) != got)
            return false;
    }
    // The last bytes are still buffered here: a copy cut short there must not take the place
    // of the file (a restored database's log would lose its last rows unnoticed).
    return lw::commitWhole(out);
}

QStringList TerminateComponents() {
    QStringList failures;
    const auto sharers = gSharers;
    for (const auto& sharer : sharers) {
        // Each Terminate has its own try, so one component's throw does not keep the later ones
        // from terminating.
        try {
            sharer->Terminate();
        } catch (const std::exception& e) {
            // For example, "Disk full LWParseEngine" for an lw::Error with that description and
            // source.
            failures << DescriptionOf(e) + QLatin1Char(' ') + SourceOf(e);
        }
    }
    return failures;
}

void WriteCrashMarker() {
    // Only the marker's presence matters to the launcher: one cut short by a full disk still
    // does its work, so unlike other files it is put in place whatever the write gave.
    QSaveFile file(CrashMarkerPath());
    // With no marker file opened, the function returns silently.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("This file is created when the program terminates unexpectedly.  The next time you run "
               "Lotwise Summit, this file will be examined.\r\n");
    file.commit();
}

void WriteStartPassedMark() {
    QString why;
    // saveWhole fills `why` when it fails; the text records the local start time and the process
    // id.
    if (!lw::saveWhole(StartPassedMarkPath(),
                       QStringLiteral("Lotwise started at %1 (process %2).\n")
                           .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                           .arg(QCoreApplication::applicationPid())
                           .toUtf8(),
                       &why))
        // The launcher then keeps the backups of the last installation a start longer.
        qWarning("The mark of a passed start could not be written: %s", qPrintable(why));
}

void RemoveStartPassedMark() { lw::removeStartPassedMark(lw::dataFolder()); }

void PlaySoundFile(const QString& sWavFile) {
    try {
        const QString folder = lw::programFolder() + QStringLiteral("/Sounds");
        // Creating the Sounds folder first means the player gets a path inside an existing folder.
        if (!FolderExists(folder))
            QDir().mkpath(folder);
        SoundPlayer::instance().play(folder + QLatin1Char('/') + sWavFile);
    } catch (const std::exception&) {
    }
}

SoundPlayer& SoundPlayer::instance() {
    static SilentPlayer silent;
    // The silent player is a function-local static, so it is there even before any player is
    // installed.
    return g_player ? *g_player : silent;
}

// The pointer is only stored, so the caller must set nullptr before its player is destroyed.
void SoundPlayer::setInstance(SoundPlayer* player) { g_player = player; }

} // namespace LWSnipeManager
