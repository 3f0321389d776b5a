#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace LWParseEngine {

enum InetConnectionStates {
    InternetConnectionModem = 1,
    InternetConnectionLan = 2,
    InternetConnectionProxy = 4,
    InternetConnectionModemBusy = 8,
};

enum AutodialFlags {
    InternetAutodialForceOnline = 1,
    InternetAutodialUnattended = 2,
    InternetAutodialFailIfSecurityCheck = 4,
};

// Whether the machine is on the internet, confirmed by opening a test page.
//
// Nothing here blocks the caller: the test runs in the background on the event loop. The
// state is one for the whole process (every manager sees the last result), and the
// properties answer at once from the last test that has finished, starting a new test when
// it is older than a minute. Before any test has finished the machine does not count as
// connected: a caller that can wait takes the answer from WhenTested instead. With
// ProcessManager/AlwaysConnected "True" everything reports connected without a test.
// Dialling is not available on this system: Dial and HangUp report false.
class cNetManager {
public:
    cNetManager();

    // The test addresses, tried in order; the first that answers confirms the connection.
    // Defaults: ProcessManager/ConnectionTestSites (addresses separated by blanks), else two
    // well-known portals and the auction site's home page (its item host).
    QStringList KnownTestSites() const { return m_testSites; }
    void SetKnownTestSites(const QStringList& sites) { m_testSites = sites; }

    bool Connected();
    int ConnectMode();
    QString ConnectModeDesc();
    bool Dial(int flags);
    bool HangUp();
    // Starts a new test (unless one runs); `done` gets its result. With AlwaysConnected
    // "True", `done` gets true at once and nothing is tested.
    void Refresh(std::function<void(bool)> done = {});
    // `done` gets the answer of a finished test: at once, inside this call, when the last
    // one is less than a minute old (or AlwaysConnected is "True"), else when a new one ends.
    void WhenTested(std::function<void(bool)> done);

    static QStringList DefaultTestSites();
    // Forgets the process-wide state (tests).
    static void ResetForTesting();

private:
    QStringList m_testSites;
};

// The global connection helpers: one manager, and the rule of dialling when allowed.
namespace cNetDetector {
// Connection present by the last finished test; when none and ProcessManager/AutoConnect
// reads true, tries to dial first (with its status lines). Never blocks; before the first
// test has finished it answers false.
bool NetDetected();
// The same answer from a finished test, given to `done`: inside this call when the last
// test is recent, else once a new one has ended (on the event loop).
void NetDetected(std::function<void(bool)> done);
bool ConnectToInternet();
bool HangUpFromInternet();
} // namespace cNetDetector

} // namespace LWParseEngine
