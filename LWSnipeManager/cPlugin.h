#pragma once

#include <QString>
#include <QStringList>

namespace LWSnipeManager {

// Installs a plug-in package (a zip archive, ".lwx") into the Components folder. The
// package is first unpacked into a private folder and shown to the user: which libraries
// will be loaded at the next start and which program will run now. Only after the user
// agrees is anything placed or started: each file goes into Components under a temporary
// name and is renamed into place; the package's "install.exe" is placed next to the
// package and started there, unless a file of that name is already there, which is left
// alone (the installer then runs from the data folder's TEMP). "readme.txt" is not placed.
// The new library is registered and loaded at the next start by the plug-in loader.
class cPlugin {
public:
    enum class Result { Installed, Declined, Failed };

    static constexpr const char* InstallerName = "install.exe";
    static constexpr const char* ReadmeName = "readme.txt";

    // Failures are shown here ("Error Installing Component: <number>").
    Result Install(const QString& packageFile);

    // The text up to and including the last slash; the whole text when there is none.
    static QString FolderOf(const QString& path);
    // The question put before anything is placed or run.
    static QString ConfirmationText(const QStringList& libraries, const QStringList& otherFiles, bool runsInstaller);

private:
    void install(const QString& packageFile, bool& declined);
};

} // namespace LWSnipeManager
