#include "LWParseEngine/cNetManager.h"

#include "LWParseEngine/mMain.h"
#include "LWParseEngine/SettingKeys.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace LWParseEngine {
namespace {

constexpr qint64 kStaleMs = 60 * 1000;
constexpr int kTestTimeoutMs = 15 * 1000;

bool alwaysConnected() { return mMain::SettingIsTrue(Keys::AlwaysConnected); }

// The machine's one connection state, and the test that refreshes it.
class NetState {
public:
    static NetState& instance() {
        static NetState s;
        return s;
    }

    bool known = false;
    bool connected = false;
    int flags = 0;
    QString mode;
    qint64 testedAtMs = 0;

    bool stale() const { return !known || lw::Clock::instance().monotonicMs() - testedAtMs > kStaleMs; }

    // Asks for a new test when the last one is stale; the answer is the last finished one.
    bool lastAnswer(const QStringList& sites) {
        if (stale())
            refresh(sites, {});
        return known && connected;
    }

    void refresh(const QStringList& sites, std::function<void(bool)> done) {
        if (done)
            m_waiting.push_back(std::move(done));
        if (m_running)
            return;
        m_running = true;
        readSystemState();
        if (flags == 0) { // the system knows of no network at all: nothing to test
            finish(false);
            return;
        }
        m_sites = sites;
        tryNext();
    }

    void reset() {
        known = connected = false;
        flags = 0;
        mode.clear();
        m_waiting.clear();
        m_running = false;
        delete m_network;
    }

private:
    void readSystemState() {
        // The network information backend is loaded once; without one the machine is
        // taken to be on a local network and the test pages decide.
        static const bool loaded =
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        const auto* info = loaded ? QNetworkInformation::instance() : nullptr;
        if (info && info->reachability() == QNetworkInformation::Reachability::Disconnected) {
            flags = 0;
            return;
        }
        flags = InternetConnectionLan;
        mode = QStringLiteral("LAN");
    }

    void tryNext() {
        if (m_sites.isEmpty()) {
            finish(false);
            return;
        }
        // Owned by the application, so it goes before the application does.
        if (!m_network)
            m_network = new QNetworkAccessManager(QCoreApplication::instance());
        QNetworkRequest request{QUrl(m_sites.takeFirst())};
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setTransferTimeout(kTestTimeoutMs);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("LWParseEngine"));
        QNetworkReply* reply = m_network->head(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            // Any answer of the server, even an error page, proves the way there works.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                finish(true);
            else
                tryNext();
        });
    }

    void finish(bool result) {
        known = true;
        connected = result;
        testedAtMs = lw::Clock::instance().monotonicMs();
        m_running = false;
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (auto& done : waiting)
            done(result);
    }

    bool m_running = false;
    QStringList m_sites;
    std::vector<std::function<void(bool)>> m_waiting;
    QPointer<QNetworkAccessManager> m_network;
};

} // namespace

cNetManager::cNetManager() : m_testSites(DefaultTestSites()) {}

QStringList cNetManager::DefaultTestSites() {
    const QString configured = Keys::ConnectionTestSites.Get();
    if (!configured.trimmed().isEmpty())
        return configured.split(u' ', Qt::SkipEmptyParts);
    return {QStringLiteral("http://www.yahoo.com/"), QStringLiteral("http://www.hotmail.com/"),
            mMain::SiteBase(mMain::SiteHost::Item) + u'/'};
}

void cNetManager::ResetForTesting() { NetState::instance().reset(); }

void cNetManager::Refresh(std::function<void(bool)> done) {
    if (alwaysConnected()) {
        if (done)
            done(true);
        return;
    }
    NetState::instance().refresh(m_testSites, std::move(done));
}

void cNetManager::WhenTested(std::function<void(bool)> done) {
    if (!done)
        return;
    NetState& s = NetState::instance();
    if (alwaysConnected() || !s.stale()) {
        done(alwaysConnected() || s.connected);
        return;
    }
    s.refresh(m_testSites, std::move(done));
}

bool cNetManager::Connected() {
    if (alwaysConnected())
        return true;
    // No test has finished yet: a machine with no way out must not count as connected.
    return NetState::instance().lastAnswer(m_testSites);
}

int cNetManager::ConnectMode() {
    NetState& s = NetState::instance();
    if (s.stale())
        s.refresh(m_testSites, {});
    return s.flags;
}

QString cNetManager::ConnectModeDesc() {
    NetState& s = NetState::instance();
    if (s.stale())
        s.refresh(m_testSites, {});
    return s.mode;
}

bool cNetManager::Dial(int) {
    if (Connected())
        return false;
    mMain::Context().Status(QStringLiteral("Automatic dialling is not available on this system."));
    return false;
}

bool cNetManager::HangUp() { return false; }

namespace cNetDetector {

namespace {
// A manager for each call: the state is the process's anyway, and the test sites setting
// is read afresh.
cNetManager manager() { return cNetManager(); }

// What a test found, with the dialling the settings ask for when it found no connection.
bool withAutoDial(cNetManager& net, bool connected) {
    if (connected || !mMain::SettingIsTrue(Keys::AutoConnect))
        return connected;
    mMain::Context().Status(QStringLiteral("Internet Not Detected.  Attempting to AutoConnect..."));
    net.Dial(InternetAutodialUnattended);
    const bool result = net.Connected();
    if (result)
        mMain::Context().Status(QStringLiteral("AutoDial Succeeded."));
    return result;
}

} // namespace

bool NetDetected() {
    cNetManager net = manager();
    return withAutoDial(net, net.Connected());
}

void NetDetected(std::function<void(bool)> done) {
    if (!done)
        return;
    manager().WhenTested([done = std::move(done)](bool connected) {
        cNetManager net = manager();
        bool result = connected;
        // A setting that cannot be read leaves the answer of the test.
        try {
            result = withAutoDial(net, connected);
        } catch (const std::exception&) {
        }
        done(result);
    });
}

bool ConnectToInternet() { return manager().Dial(InternetAutodialUnattended); }

bool HangUpFromInternet() { return manager().HangUp(); }

} // namespace cNetDetector

} // namespace LWParseEngine
