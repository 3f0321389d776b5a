/*
 * Tests for the connection manager, the error reporter and the page and report file helpers, all
 * run on the EngineFixture, whose site, clock, statuses, home, setSetting and sawStatus members
 * they use. The network tests point the test-site list at either the fixture's loopback site or a
 * closed port. They wait on the Refresh, WhenTested or NetDetected callbacks before reading
 * Connected, since the test runs in the background. The report tests read back the error file, the
 * reports folder and the collected status lines to check the line layout and the blanking of the
 * pass parameter. They also check that a write cut short by a file size limit leaves the earlier
 * file whole.
 */
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/tests/EngineFixture.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>

using LWParseEngine::cErrHandler;
using LWParseEngine::cNetManager;
namespace cNetDetector = LWParseEngine::cNetDetector;

namespace {

class NetTest : public lw::test::EngineFixture {
protected:
    // Starts a refresh and blocks until its callback has run; if waitFor gives up, the EXPECT
    // fails and false is returned because result is still empty.
    bool refreshed(cNetManager& net) {
        std::optional<bool> result;
        net.Refresh([&](bool r) { result = r; });
        EXPECT_TRUE(lw::test::waitFor([&] { return result.has_value(); }));
        return result.value_or(false);
    }
    // Port 1 of the loopback address, used as a test site that gives no answer, so a check against
    // it alone has to report no connection.
    const QString closed = QStringLiteral("http://127.0.0.1:1/");
};

TEST_F(NetTest, ATestPageThatAnswersConfirmsTheConnection) {
    cNetManager net;
    // The manager's starting list is the fixture site's root address alone.
    EXPECT_EQ(net.KnownTestSites(), QStringList{QStringLiteral("http://") + site.hostAndPort() + u'/'});
    net.SetKnownTestSites({closed, QStringLiteral("http://") + site.hostAndPort() + QStringLiteral("/missing")});
    EXPECT_TRUE(refreshed(net)); // the first fails, the second answers (an error page counts)
    // Only the second site reaches the fixture's server, with one HEAD request, and its 404-style
    // answer still counts as connected.
    ASSERT_EQ(site.requests().size(), 1);
    EXPECT_EQ(site.requests()[0].method, QStringLiteral("HEAD"));
    EXPECT_TRUE(net.Connected());

    // The same manager turns back to disconnected, so each refresh recomputes the state rather
    // than keeping an earlier success.
    net.SetKnownTestSites({closed});
    EXPECT_FALSE(refreshed(net));
    EXPECT_FALSE(net.Connected());
}

TEST_F(NetTest, ConnectedAnswersAtOnceAndLearnsFromTheBackgroundTest) {
    setSetting(QStringLiteral("ConnectionTestSites"), closed);
    cNetManager net;
    EXPECT_FALSE(net.Connected()); // nothing known yet: a test starts, the caller goes on
    bool tested = false;
    // WhenTested reports the end of the background test started by the first Connected call; only
    // then is its result readable.
    net.WhenTested([&](bool) { tested = true; });
    ASSERT_TRUE(lw::test::waitFor([&] { return tested; }));
    EXPECT_FALSE(net.Connected());
    // A minute later the state is tested again.
    setSetting(QStringLiteral("ConnectionTestSites"), QStringLiteral("http://") + site.hostAndPort() + u'/');
    // Moving the fake clock past a minute makes the earlier result stale, so a new manager's first
    // answer is still false and turns true once the new background test has reached the site.
    clock.clock.advance(61 * 1000);
    cNetManager later;
    EXPECT_FALSE(later.Connected());
    EXPECT_TRUE(lw::test::waitFor([&] { return later.Connected(); }));
}

TEST_F(NetTest, TheFirstCallAnswersFromAFinishedTestOnly) {
    lw::test::LoopbackHttpServer server;
    int status = 200;
    server.setHandler([&](const lw::test::LoopbackHttpServer::Request&) {
        lw::test::LoopbackHttpServer::Response r;
        r.status = status;
        r.reason = status == 200 ? "OK" : "Internal Server Error";
        return r;
    });
    const struct {
        const char* name;
        bool alwaysConnected;
        bool route;
        int status;
        bool firstAnswer;  // of the call that starts the test
        bool testedAnswer; // once the test has ended
    } cases[] = {
        {"no route", false, false, 0, false, false},
        {"500", false, true, 500, false, true}, // any answer proves the way out
        {"200", false, true, 200, false, true},
        {"always connected", true, false, 0, true, true},
    };
    // With AutoConnect off, NetDetected only reports the state and posts no dialling status line.
    setSetting(QStringLiteral("AutoConnect"), QStringLiteral("False"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the state shared between managers, so each case's first Connected call starts a
        // test of its own.
        cNetManager::ResetForTesting();
        status = c.status;
        setSetting(QStringLiteral("AlwaysConnected"),
                   c.alwaysConnected ? QStringLiteral("True") : QStringLiteral("False"));
        setSetting(QStringLiteral("ConnectionTestSites"), c.route ? server.url(QStringLiteral("/")) : closed);
        // The call that starts the test answers without waiting, so it is false even for a server
        // that answers, unless AlwaysConnected holds.
        EXPECT_EQ(cNetManager().Connected(), c.firstAnswer);
        EXPECT_EQ(cNetDetector::NetDetected(), c.firstAnswer);
        // A caller that can wait gets the test's answer from its callback.
        std::optional<bool> answer;
        cNetDetector::NetDetected([&](bool connected) { answer = connected; });
        ASSERT_TRUE(lw::test::waitFor([&] { return answer.has_value(); }));
        // A missing answer defaults to the opposite of the expected value, so it fails the
        // comparison instead of passing by chance.
        EXPECT_EQ(answer.value_or(!c.testedAnswer), c.testedAnswer);
        EXPECT_EQ(cNetManager().Connected(), c.testedAnswer);
    }
}

TEST_F(NetTest, AlwaysConnectedSkipsEveryTest) {
    // Upper-case TRUE is accepted as a truth value.
    setSetting(QStringLiteral("AlwaysConnected"), QStringLiteral("TRUE"));
    cNetManager net;
    net.SetKnownTestSites({closed});
    EXPECT_TRUE(refreshed(net));
    EXPECT_TRUE(net.Connected());
    // No request reaches the site: the refresh succeeds even though the list holds only the closed
    // address.
    EXPECT_TRUE(site.requests().isEmpty());
}

TEST_F(NetTest, DiallingIsNotAvailable) {
    setSetting(QStringLiteral("ConnectionTestSites"), closed);
    cNetManager net;
    EXPECT_FALSE(refreshed(net));
    // Hanging up and dialling both fail, and the dial posts a status line that names the missing
    // facility.
    EXPECT_FALSE(net.HangUp());
    EXPECT_FALSE(net.Dial(LWParseEngine::InternetAutodialUnattended));
    EXPECT_TRUE(sawStatus(QStringLiteral("Automatic dialling is not available on this system.")));

    // Cleared so the next checks see only the lines NetDetected posts.
    statuses.clear();
    setSetting(QStringLiteral("AutoConnect"), QStringLiteral("False"));
    EXPECT_FALSE(cNetDetector::NetDetected());
    EXPECT_TRUE(statuses.isEmpty());
    setSetting(QStringLiteral("AutoConnect"), QStringLiteral("True"));
    EXPECT_FALSE(cNetDetector::NetDetected());
    // With AutoConnect on, the first line announces the attempt, and since dialling fails no
    // success line follows.
    EXPECT_EQ(statuses.value(0), QStringLiteral("Internet Not Detected.  Attempting to AutoConnect..."));
    EXPECT_FALSE(sawStatus(QStringLiteral("AutoDial Succeeded.")));
}

TEST_F(NetTest, ASettingThatIsNoTruthValueIsAnError) {
    setSetting(QStringLiteral("AlwaysConnected"), QStringLiteral("perhaps"));
    // A value that is neither a true nor a false spelling throws lw::Error rather than counting as
    // false, while "1" counts as true.
    EXPECT_THROW(cNetManager().Connected(), lw::Error);
    setSetting(QStringLiteral("AlwaysConnected"), QStringLiteral("1"));
    EXPECT_TRUE(cNetManager().Connected());
}

class ErrorReportTest : public lw::test::EngineFixture {
protected:
    static QString errorFile() {
        QFile f(cErrHandler::ErrorFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }
};

TEST_F(ErrorReportTest, WritesTheFiveLinesAndPreparesTheRequestWithoutAnyPassword) {
    cErrHandler h;
    h.ReportError(13, QStringLiteral("Type mismatch & more"), QStringLiteral("Get Watch Auction: Auction Price"),
                  QStringLiteral("<page text>"),
                  QStringLiteral("http://x/aw-cgi/eBayISAPI.dll?AcceptBid&item=1&userid=bob&pass=s3cret&x=1"));
    // Five CRLF-ended lines: number, description, source, address with the pass value emptied, and
    // page text last, though the page is passed before the address.
    EXPECT_EQ(errorFile(), QStringLiteral("13\r\nType mismatch & more\r\nGet Watch Auction: Auction Price\r\n"
                                          "http://x/aw-cgi/eBayISAPI.dll?AcceptBid&item=1&userid=bob&pass=&x=1\r\n"
                                          "<page text>\r\n"));
    EXPECT_EQ(statuses.value(0), QStringLiteral("Type mismatch & more"));
    EXPECT_EQ(statuses.value(1), QStringLiteral("Error information saved in ") + cErrHandler::ErrorFile());
    // In the report URL the description's spaces become %20 and its ampersand is dropped, so
    // "mismatch & more" gives "mismatch%20%20more".
    EXPECT_TRUE(h.ReportUrl().contains(QLatin1String("&Description=Type%20mismatch%20%20more&")));
    EXPECT_FALSE(h.ReportUrl().contains(QLatin1String("s3cret")));
    EXPECT_EQ(h.ItemData().Key, QStringLiteral("ERROR REPORT"));

    // A failure text may quote an address too; and the next report replaces the file.
    h.ReportError(1, QStringLiteral("Error transferring http://h/?pass=abc - server replied"), QStringLiteral("s"),
                  QString(), QStringLiteral("http://h/?a=1&pass=abc"));
    // The address quoted inside the description is blanked too, and the new report replaces the
    // earlier file rather than adding to it.
    EXPECT_FALSE(errorFile().contains(QLatin1String("abc")));
    EXPECT_TRUE(errorFile().startsWith(QLatin1String("1\r\n")));
    for (const QString& s : statuses)
        EXPECT_FALSE(s.contains(QLatin1String("abc")) || s.contains(QLatin1String("s3cret")));
}

TEST_F(ErrorReportTest, WithReportingOffOnlyTheStatusLineIsShown) {
    setSetting(QStringLiteral("ErrReporting"), QStringLiteral("False"));
    cErrHandler().ReportError(5, QStringLiteral("boom"), QStringLiteral("src"), QStringLiteral("page"),
                              QStringLiteral("u"));
    EXPECT_EQ(statuses, QStringList{QStringLiteral("boom")});
    // With reporting off, the description is the only status line and no error file is written.
    EXPECT_FALSE(QFile::exists(cErrHandler::ErrorFile()));
}

} // namespace

namespace {

class PageFilesTest : public lw::test::EngineFixture {};

TEST_F(PageFilesTest, AFileThatCannotBeReadGivesTwoStatusLinesAndNoText) {
    // A missing page file gives empty text, and the second of its two status lines names the
    // failure.
    EXPECT_EQ(LWParseEngine::mMain::ReadPageFile(home.file(QStringLiteral("missing.htm"))), QString());
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses[1], QStringLiteral("Error Opening Web Response"));
}

TEST_F(PageFilesTest, ReportFilesStayInsideReportsAndReplaceEarlierOnes) {
    using LWParseEngine::mMain::ReportsFolder;
    using LWParseEngine::mMain::WriteReportFile;
    WriteReportFile(QStringLiteral("first"), QStringLiteral("1001.htm"));
    WriteReportFile(QStringLiteral("second"), QStringLiteral("1001.htm"));
    QFile f(ReportsFolder() + QStringLiteral("/1001.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The second write replaces the first, and the writer ends the text with CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("second\r\n"));

    // Directory parts are dropped from the name, so this lands as escape.htm inside the reports
    // folder and not two levels up.
    WriteReportFile(QStringLiteral("x"), QStringLiteral("../../escape.htm"));
    WriteReportFile(QStringLiteral("y"), QStringLiteral("a b/..htm"));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("escape.htm"))));
    EXPECT_TRUE(QFile::exists(ReportsFolder() + QStringLiteral("/escape.htm")));
    // Three files: 1001.htm, escape.htm and the one from the name with a blank and dots.
    EXPECT_EQ(QDir(ReportsFolder()).entryList(QDir::Files).size(), 3);
}

TEST_F(PageFilesTest, AFileThatRunsOutOfRoomKeepsTheEarlierOneAndSaysWhy) {
    using LWParseEngine::mMain::ReportsFolder;
    using LWParseEngine::mMain::WriteReportFile;
    const struct {
        const char* name;
        QString path;
        std::function<void(const QString& page)> write;
        QString said;
    } cases[] = {
        {"error report", cErrHandler::ErrorFile(),
         [](const QString& page) {
             cErrHandler().ReportError(13, QStringLiteral("boom"), QStringLiteral("src"), page, QStringLiteral("u"));
         },
         QStringLiteral("Error information could not be saved in ")},
        {"page report", ReportsFolder() + QStringLiteral("/1001.htm"),
         [](const QString& page) { WriteReportFile(page, QStringLiteral("1001.htm")); },
         QStringLiteral("The page could not be kept in ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(QStringLiteral("the earlier page"));
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray earlier = file.readAll();
        file.close();
        statuses.clear();
        {
            // Caps file size at 64 bytes for this scope only, so the 3000-character write fails
            // with EFBIG and the limit is gone before the checks.
            const lw::test::FileSizeLimit limit(64);
            c.write(QString(3000, u'x'));
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
        // The last status line joins the case's text, the path and the system's message for EFBIG.
        EXPECT_EQ(statuses.value(statuses.size() - 1),
                  c.said + c.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)));
        // Only the target file carries its name as a prefix, so the failed write leaves no second
        // file beside it.
        EXPECT_EQ(QDir(QFileInfo(c.path).path()).entryList({QFileInfo(c.path).fileName() + u'*'}, QDir::Files),
                  QStringList{QFileInfo(c.path).fileName()});
    }
}

} // namespace
