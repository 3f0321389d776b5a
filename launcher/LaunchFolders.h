#pragma once

#include <QString>

namespace lwlaunch {

// The two folders the launcher works in. The program folder holds what is installed (the
// main program, the libraries, Components/); the data folder holds what the main program
// leaves for the launcher (TEMP/ with the install records, the crash marker) and the
// launcher's BACKUP/.
struct LaunchFolders {
    QString program;
    QString data;

    QString mainProgram() const { return program + QStringLiteral("/main"); }
    QString errorLog() const { return data + QStringLiteral("/errlog.txt"); }
    // Left by a start of the main program that brought its components up.
    QString startPassedMark() const;
    QString temp() const { return data + QStringLiteral("/TEMP"); }
    // Install records that were refused or kept failing, moved out of the way of the next start.
    QString aside() const { return temp() + QStringLiteral("/Aside"); }
    // Replaced files sit below Files/ under their path relative to the program folder, apart
    // from the install records at the top, so that no file name can pass for a record.
    QString backup() const { return data + QStringLiteral("/BACKUP"); }
    QString backupFiles() const { return backup() + QStringLiteral("/Files"); }

    // The running program's folders.
    static LaunchFolders current();
};

} // namespace lwlaunch
