#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>

namespace LWTypeLibrary {

class cLinker;

// What one component keeps of what the host hands it: the relay and the database connection
// handed over last (it is replaced every 25 minutes, so read it anew at each use). Each
// component has exactly one, reached through its own Context() function, and its sharer
// fills it (see cSharerBase). A worker is given the context of the component that made it,
// so its requests go out through that component's relay, whatever other components were
// shared already.
//
// Used on the user-interface thread only, like everything the host hands over.
class cComponentContext {
public:
    cComponentContext() = default;
    cComponentContext(const cComponentContext&) = delete;
    cComponentContext& operator=(const cComponentContext&) = delete;

    // The host's relay; null until handed over. It outlives every component.
    cLinker* Linker() const { return m_linker; }
    void SetLinker(cLinker* linker) { m_linker = linker; }
    // The connection handed over last; may be null.
    ConnectionPtr Connection() const { return m_connection; }
    void SetConnection(ConnectionPtr connection) { m_connection = std::move(connection); }

    // Through the relay when there is one; nothing happens without it.
    void Status(const QString& text, short level = 1) const; // cLinker::StatusChange
    void RequestProcess(const QString& key) const;           // cLinker::ExecuteProcess
    void CompleteProcess(const QString& key) const;          // cLinker::ProcessComplete

    // Forgets the relay and the connection (tests).
    void Reset();

private:
    cLinker* m_linker = nullptr;
    ConnectionPtr m_connection;
};

} // namespace LWTypeLibrary
