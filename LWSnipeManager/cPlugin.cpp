/*
 * Installs a plug-in package. install() unpacks the archive with the program's unzipper into a
 * private folder under the data folder's TEMP. It sorts the unpacked files into libraries (.so),
 * other files and the installer, and asks the user with ConfirmationText. Only on Yes does it copy
 * each file into Components through placeFile and start the installer detached. Install wraps this
 * work: a decline becomes Result::Declined, and any std::exception becomes a warning prompt and
 * Result::Failed. The staging folder is removed when install() returns, so every file is copied
 * out of it before then.
 */
#include "LWSnipeManager/cPlugin.h"

#include "LWSnipeManager/CGUnzipFiles.h"
#include "LWSnipeManager/mMain.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace LWSnipeManager {

namespace {

// Source tag carried by every lw::Error raised in this file.
const QString Source = QStringLiteral("cPlugin");

// Copies `from` to `to` through a temporary file beside `to`, renamed into place at the end
// only when all of it was written: a library cut short would fail to load at the next start.
void placeFile(const QString& from, const QString& to, QFile::Permissions permissions) {
    // The chain below stops at the first step that fails; a short write (fewer bytes than the
    // source's size) or a failure to set the permissions counts as failure too.
    QFile in(from);
    QSaveFile out(to);
    const bool written = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                         out.write(in.readAll()) == in.size() && out.setPermissions(permissions);
    // Taken before the commit so the reason of a failed open or write is kept for the error text.
    QString why = out.errorString();
    // When the chain failed, commitWhole is never reached, so the QSaveFile is destroyed
    // uncommitted and any file already at `to` stays as it was.
    if (!written || !lw::commitWhole(out, &why))
        throw lw::Error(75, QStringLiteral("%1 could not be written: %2").arg(to, why), Source);
}

// rwxr-xr-x (0755), for libraries and the installer, which must be loadable or runnable.
const QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
// rw-r--r-- (0644), for every other placed file.
const QFile::Permissions Readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

} // namespace

// Only '/' is searched. Example: "/home/u/pkg.lwx" gives "/home/u/", keeping the slash so a file
// name can be appended; "pkg.lwx" comes back unchanged.
QString cPlugin::FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash + 1);
}

// Example: libraries {a.so}, no other files and an installer give the library line "a.so", then
// "and run its installer install.exe now.", then the closing question.
QString cPlugin::ConfirmationText(const QStringList& libraries, const QStringList& otherFiles, bool runsInstaller) {
    QString text = QStringLiteral("This package will install:\n");
    text += libraries.isEmpty() ? QStringLiteral("  no library\n")
                                : QStringLiteral("  these libraries, loaded at the next start of %1: %2\n")
                                      .arg(ProgramTitle, libraries.join(QStringLiteral(", ")));
    if (!otherFiles.isEmpty())
        text += QStringLiteral("  these files: %1\n").arg(otherFiles.join(QStringLiteral(", ")));
    text += runsInstaller ? QStringLiteral("and run its installer %1 now.\n").arg(QLatin1String(InstallerName))
                          : QStringLiteral("Nothing will run now.\n");
    return text + QStringLiteral("\nInstall it only if you trust where it came from.  Install it?");
}

cPlugin::Result cPlugin::Install(const QString& packageFile) {
    // Set by install() only when the user answers anything but Yes, and in that case nothing has
    // been placed.
    bool declined = false;
    try {
        install(packageFile, declined);
        return declined ? Result::Declined : Result::Installed;
    } catch (const std::exception& e) {
        // An lw::Error supplies its own number for the title; any other std::exception is shown
        // with 5.
        const long number = dynamic_cast<const lw::Error*>(&e) ? static_cast<const lw::Error&>(e).number() : 5;
        lw::Prompter::instance().message(DescriptionOf(e), QStringLiteral("Error Installing Component: %1").arg(number),
                                         lw::PromptButtons::Ok, lw::PromptIcon::Warning);
        return Result::Failed;
    }
}

void cPlugin::install(const QString& packageFile, bool& declined) {
    const QString destination = ComponentsFolder();
    EnsureFolder(destination);
    // TEMP must exist before QTemporaryDir can create its uniquely suffixed folder inside it.
    EnsureFolder(lw::dataPath(QStringLiteral("TEMP")));
    // The XXXXXX becomes a unique suffix; the folder and everything in it are removed when staging
    // goes out of scope, whether install() returns or throws.
    QTemporaryDir staging(lw::dataPath(QStringLiteral("TEMP/plugin-XXXXXX")));
    if (!staging.isValid())
        throw lw::Error(75, QStringLiteral("No room to unpack the package: %1").arg(staging.errorString()), Source);

    // The one unpacker of the program, with its password question and its rules for names:
    // a package with an entry that would leave the folder, or a link, is refused whole.
    CGUnzipFiles unzipper;
    unzipper.SetOverWriteFiles(true);
    unzipper.SetHonorDirectories(false);
    // Any nonzero result aborts before the user is asked; the unzipper's last message becomes the
    // error text.
    if (unzipper.Unzip(packageFile, staging.path()) != 0)
        throw lw::Error(20, unzipper.GetLastMessage(), Source);

    QStringList libraries, others, placed;
    bool installer = false;
    // Only the top level of the staging folder is read, hidden files included, sorted by name, so
    // the question lists files in that order.
    const QStringList files = QDir(staging.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files) {
        // The installer and readme names match without regard to case; a library must end in
        // exactly ".so", case-sensitive.
        if (name.compare(QLatin1String(InstallerName), Qt::CaseInsensitive) == 0)
            installer = true;
        else if (name.compare(QLatin1String(ReadmeName), Qt::CaseInsensitive) == 0)
            continue;
        else
            (name.endsWith(QLatin1String(".so")) ? libraries : others) << name;
    }
    // Libraries come first in placed, so they are copied before the other files.
    placed << libraries << others;
    const lw::PromptAnswer answer =
        lw::Prompter::instance().message(ConfirmationText(libraries, others, installer), ProgramTitle,
                                         lw::PromptButtons::YesNo, lw::PromptIcon::Question);
    // Anything but Yes leaves Components untouched and lets the staging folder be discarded.
    if (answer != lw::PromptAnswer::Yes) {
        declined = true;
        return;
    }
    // A failure partway throws; files already placed in Components stay there.
    for (const QString& name : placed)
        placeFile(QDir(staging.path()).filePath(name), destination + name,
                  name.endsWith(QLatin1String(".so")) ? Executable : Readable);
    if (!installer)
        return;

    // The installer goes beside the package unless that name is taken there: a file the
    // package did not bring is never replaced.
    const QString staged = QDir(staging.path()).filePath(QLatin1String(InstallerName));
    // Example: package /home/u/pkg.lwx gives /home/u/install.exe.
    QString program = FolderOf(QFileInfo(packageFile).absoluteFilePath()) + QLatin1String(InstallerName);
    if (QFileInfo::exists(program)) {
        QTemporaryDir own(lw::dataPath(QStringLiteral("TEMP/installer-XXXXXX")));
        // Kept after return because the installer runs detached and may still need its folder
        // after install() is done.
        own.setAutoRemove(false);
        if (!own.isValid())
            throw lw::Error(75, QStringLiteral("No room for the installer: %1").arg(own.errorString()), Source);
        program = QDir(own.path()).filePath(QLatin1String(InstallerName));
    }
    placeFile(staged, program, Executable);
    // A failed start raises error 53; the installer stays where it was copied.
    if (!lw::ProgramStarter::instance().startDetached(program, {}))
        throw lw::Error(53, QStringLiteral("%1 could not be started.").arg(program), Source);
}

} // namespace LWSnipeManager
