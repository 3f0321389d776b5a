// The addresses of the site's requests: HTTPS unless a host setting names plain HTTP itself or
// the host is this machine, and no code of the project switches certificate checks off.
#include "LWParseEngine/cBlockBidderUpdate.h"
#include "LWParseEngine/cEBAyLogin.h"
#include "LWParseEngine/cFeedBackSender.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Secrets.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace LWParseEngine;

namespace {

// Writes under the "ProcessManager" group, with the key mMain::SiteHostSetting gives for the host,
// which is where mMain::SiteUrl reads the host back from.
void setHost(mMain::SiteHost host, const QString& value) {
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), mMain::SiteHostSetting(host), value);
}

// Sets every host in AllSiteHosts to its key's Default before each test, so earlier settings have
// no effect.
struct DefaultHosts : ::testing::Test {
    void SetUp() override {
        for (auto host : mMain::AllSiteHosts)
            setHost(host, mMain::SiteHostKey(host).Default);
    }
    // Resets the hosts again so a host a test rewrote does not reach the next test.
    void TearDown() override { SetUp(); }
};

TEST_F(DefaultHosts, RequestsCarryingThePasswordGoOverHttps) {
    // The four senders share one protected secret, so each builds the kind of request that carries
    // the password.
    const QString secret = lw::protectSecret(QStringLiteral("s3cret"));
    cSnipeSender bid;
    bid.SetAuction(QStringLiteral("1001"));
    bid.SetBidder(QStringLiteral("bob"));
    bid.SetPassword(secret);
    cEBAyLogin signIn;
    signIn.SetUserName(QStringLiteral("bob"));
    signIn.SetPassword(secret);
    cFeedBackSender feedback;
    feedback.SetUserName(QStringLiteral("bob"));
    feedback.SetEncPassword(secret);
    cBlockBidderUpdate blocked;
    blocked.SetUserName(QStringLiteral("bob"));
    blocked.SetPassword(secret);
    // Each case pairs a sender's request address with the scheme and host it must start with under
    // the default hosts. Sign-in and blocked bidders share the sign-in host.
    const struct {
        const char* what;
        QString url;
        const char* host;
    } cases[] = {
        {"bid", bid.ItemData().Url, "https://cgi.ebay.com/"},
        {"sign-in", signIn.ItemData().Url, "https://signin.ebay.com/"},
        {"feedback", feedback.ItemData().Url, "https://feedback.ebay.com/"},
        {"blocked bidders", blocked.ItemData().Url, "https://signin.ebay.com/"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.url.startsWith(QLatin1String(c.host))) << c.what << ": " << c.url.toStdString();
    // Every host's default must give https, not just the four hosts the senders use.
    for (auto host : mMain::AllSiteHosts)
        EXPECT_TRUE(mMain::SiteUrl(host, QStringLiteral("X")).startsWith(QLatin1String("https://")))
            << mMain::SiteHostSetting(host).toStdString();
}

TEST_F(DefaultHosts, PlainHttpOnlyWhenTheSettingSaysSoOrTheHostIsThisMachine) {
    const struct {
        const char* setting;
        const char* base;
    } cases[] = {
        {"items.example.test", "https://items.example.test"},
        {"items.example.test:8080", "https://items.example.test:8080"},
        {"http://items.example.test:8080", "http://items.example.test:8080"},
        {"HTTP://items.example.test", "http://items.example.test"},
        {"https://items.example.test:444", "https://items.example.test:444"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"127.1.2.3", "http://127.1.2.3"},
        {"localhost:81", "http://localhost:81"},
        {"[::1]:81", "http://[::1]:81"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"127.0.0.1.example.test", "https://127.0.0.1.example.test"}, // a name, not this machine
        {"10.0.0.1:80", "https://10.0.0.1:80"},
    };
    for (const auto& c : cases) {
        setHost(mMain::SiteHost::Item, QLatin1String(c.setting));
        EXPECT_EQ(mMain::SiteUrl(mMain::SiteHost::Item, QStringLiteral("ViewItem"), {{QStringLiteral("item"), "1"}}),
                  QLatin1String(c.base) + QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewItem&item=1"))
            << c.setting;
    }
}

// A "user:password@" typed into a host setting goes into no address of any host.
TEST_F(DefaultHosts, UserAndPasswordInAHostSettingStayOutOfEveryAddress) {
    // The cases cover a user with and without a password, an empty user before "@", and an
    // explicit scheme. After the user part is dropped, loopback still picks http.
    const struct {
        const char* setting;
        const char* base;
    } cases[] = {
        {"user:pw@items.example.test", "https://items.example.test"},
        {"user:pw@items.example.test:8080", "https://items.example.test:8080"},
        {"user:pw@127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"user@localhost:81", "http://localhost:81"},
        {"http://user:pw@items.example.test:8080", "http://items.example.test:8080"},
        {"https://user:pw@items.example.test", "https://items.example.test"},
        {"@items.example.test", "https://items.example.test"},
    };
    for (const auto& c : cases) {
        // Every host gets the same setting, because the rule must hold for each host, not only
        // Item.
        for (auto host : mMain::AllSiteHosts) {
            setHost(host, QLatin1String(c.setting));
            EXPECT_EQ(mMain::SiteUrl(host, QStringLiteral("X")),
                      QLatin1String(c.base) + QStringLiteral("/aw-cgi/eBayISAPI.dll?X"))
                << c.setting << " as " << mMain::SiteHostSetting(host).toStdString();
        }
        // A bid built after all hosts carry the setting must use the same base. The trailing '/'
        // in the check stops a longer host name from passing as a prefix match.
        cSnipeSender bid;
        bid.SetAuction(QStringLiteral("1001"));
        bid.SetBidder(QStringLiteral("bob"));
        bid.SetPassword(lw::protectSecret(QStringLiteral("s3cret")));
        EXPECT_TRUE(bid.ItemData().Url.startsWith(QLatin1String(c.base) + u'/')) << bid.ItemData().Url.toStdString();
    }
}

// Certificate checks are on by default in libcurl and Qt; nothing of ours may turn them off.
TEST(CertificateChecks, NoSourceOfTheProjectTurnsThemOff) {
    // The pattern matches the bare names of libcurl options and Qt calls that can loosen or
    // replace certificate checks. Any mention counts as an offender, even one that sets a check
    // on.
    const QRegularExpression off(
        QStringLiteral("CURLOPT_SSL_VERIFY(PEER|HOST|STATUS)|CURLOPT_PROXY_SSL_VERIFY|VerifyNone|QueryPeer|"
                       "ignoreSslErrors|setPeerVerifyMode|CURLSSLOPT_NO_REVOKE|"
                       "certificateError|acceptCertificate|setCaCertificates"));
    // This file spells out every pattern, so it is excluded by name.
    const QString self = QStringLiteral("SiteAddressTest.cpp");
    QStringList offenders;
    int read = 0;
    QDirIterator it(QStringLiteral(LW_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths under a build directory or any dot-named directory are skipped, so generated and
        // tool files are not scanned.
        if (path.contains(QLatin1String("/build")) || path.contains(QLatin1String("/.")) || path.endsWith(self))
            continue;
        QFile f(path);
        // A file that cannot be read stops the test instead of being passed over unchecked.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++read;
        if (off.match(QString::fromUtf8(f.readAll())).hasMatch())
            offenders << path;
    }
    // If LW_SOURCE_DIR pointed at the wrong place, an empty walk would leave no offenders and
    // pass. The count of files read catches that.
    EXPECT_GT(read, 100); // the tree was found
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}

} // namespace
