#pragma once

#include "LWTypeLibrary/ISharer.h"

namespace LWDataManager {

// Keeps the interface views current: all of them are built again when their common version
// ("Interfaces") is below the current one, and any that is missing is built at every opening.
// Nothing is passed on to the caller; a view that cannot be built is tried again next time,
// as the version is recorded only when every view stands.
class cInterfaces {
public:
    // Returns whether every interface view stands.
    bool UpdateInterfaces(const LWTypeLibrary::ConnectionPtr& connection);

private:
    bool CreateInterface(const QString& name, const QString& text);

    LWTypeLibrary::ConnectionPtr m_connection;
};

} // namespace LWDataManager
