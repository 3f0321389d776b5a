#pragma once

#include "LWSnipeManager/UpdateSettings.h"

#include <QString>
#include <vector>

namespace LWSnipeManager {

// One row of a component list: what an update source offers of one component.
struct ListedComponent {
    QString Name;
    QString Description;
    short Major = 0;
    short Minor = 0;
    short Revision = 0;
    QString Source;      // the package's address (a zip archive)
    QString Destination; // the component's file, relative to the program folder
    bool Register = false;
    bool Core = false;
    QString Info;
    bool Compressed = false;
    bool Execute = false; // start the unpacked file at once instead of installing it
    qint32 FileSize = 0;  // the package's exact size in bytes; 0: unknown

    UpdateSettings::ComponentVersion Version() const { return {Major, Minor, Revision}; }
};

// The rows of a component list file (a recordset saved as XML). Every column must be
// present in every row with a value of its type; a name given twice is refused. Raises
// lw::Error naming what is wrong.
std::vector<ListedComponent> ReadComponentList(const QString& fileName);

} // namespace LWSnipeManager
