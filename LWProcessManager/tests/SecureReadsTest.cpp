// Reads over https, bids and pages alike: a site that cannot prove who it is is reported in
// words that say so, and a redirect from https to plain http is never followed (a bid's
// address carries the password).
#include "LWProcessManager/DownloadManagerCore.h"
#include "tests/support/LoopbackCertificate.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RecordingRequester.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QSslConfiguration>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;
using lw::test::LoopbackHttpServer;
using lw::test::recordingRequest;
using lw::test::waitFor;
using LWProcessManager::DownloadManagerCore;

namespace {

// Each test gets a fresh home folder and two loopback servers, one plain and one speaking https.
// The default TLS configuration is process-wide, so it is saved here and put back after every
// test.
class SecureReadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler answers every path with a body of "secure " plus the path, and turns two
        // path prefixes into 302 redirects. "/to-https" must be tested before "/to-http", because
        // it also starts with "/to-http"; in the other order the same-scheme redirect would point
        // at the plain server.
        secure.setHandler([this](const LoopbackHttpServer::Request& r) {
            LoopbackHttpServer::Response response;
            response.body = "secure " + r.path;
            if (r.path.startsWith("/to-https")) {
                response.status = 302;
                response.reason = "Found";
                response.headers = {"Location: " + secure.url("/landed").toLatin1()};
            } else if (r.path.startsWith("/to-http")) {
                response.status = 302;
                response.reason = "Found";
                // The redirect target carries a password in its query, so any answer that echoes
                // the target would show it.
                response.headers = {"Location: " + plain.url("/landing?pass=secret").toLatin1()};
            }
            return response;
        });
    }
    // Both readers trust the test's certificate, as they trust a real site's.
    void trustTheServer(DownloadManagerCore& core) {
        // The core takes its trusted authorities as a file path, so the PEM is written into the
        // temporary home first. A failed ASSERT here leaves only this helper, not the test, and
        // the test then goes on without trust.
        QFile ca(home.file("ca.pem"));
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        ca.write(lw::test::LoopbackCertificatePem);
        ca.close();
        core.SetCaFile(ca.fileName());
        // Adding the certificate to the process-wide default configuration makes every other TLS
        // client in the process accept the loopback server as well.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(QSslCertificate(QByteArray(lw::test::LoopbackCertificatePem)));
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    // Restoring the configuration captured at construction keeps one test's added trust out of the
    // next test.
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(systemTls); }

    // Each read gets a fresh key (R1, R2, ...), so repeated reads on one core never collide. If
    // waitFor times out, the EXPECT only records the failure, and value(0) on the empty list
    // returns an empty string.
    QString answerOf(DownloadManagerCore& core, const QString& url, DownloadPriority priority) {
        auto read = recordingRequest(QStringLiteral("R%1").arg(++reads), url, priority);
        core.Download(read);
        EXPECT_TRUE(waitFor([&] { return !read->answers.isEmpty(); }));
        return read->answers.value(0);
    }

    lw::test::TempHome home;
    const QSslConfiguration systemTls = QSslConfiguration::defaultConfiguration();
    LoopbackHttpServer plain;
    LoopbackHttpServer secure{LoopbackHttpServer::Https};
    int reads = 0;
};

TEST_F(SecureReadsTest, ASiteWhoseCertificateCannotBeVerifiedIsReportedAsSuchAndHearsNothing) {
    // One core serves both priorities in turn, so the second read runs after the first read's
    // failure.
    DownloadManagerCore core(5);
    for (DownloadPriority priority : {eDownloadPriorityNormal, eDownloadPriorityHigh}) {
        SCOPED_TRACE(priority);
        const QString answer = answerOf(core, secure.url("/bid?pass=secret"), priority);
        // The server's certificate was never trusted, so verification fails. The error must say so
        // in words, and must not echo the URL, whose query holds the password.
        EXPECT_TRUE(answer.startsWith("error:The site's identity could not be verified")) << answer.toStdString();
        EXPECT_FALSE(answer.contains("secret")) << answer.toStdString();
    }
    // The handshake fails before any request reaches the handler, so the secure server logs
    // nothing.
    EXPECT_TRUE(secure.requests().isEmpty());
}

TEST_F(SecureReadsTest, ARedirectFromHttpsToHttpIsNotFollowedButOneThatStaysOnHttpsIs) {
    DownloadManagerCore core(5);
    trustTheServer(core);
    for (DownloadPriority priority : {eDownloadPriorityNormal, eDownloadPriorityHigh}) {
        SCOPED_TRACE(priority);
        // The https server answers with a redirect to the plain server. That hop is refused, and
        // the error must not repeat the password from either address.
        const QString refused = answerOf(core, secure.url("/to-http?pass=secret"), priority);
        EXPECT_TRUE(refused.startsWith("error:")) << refused.toStdString();
        EXPECT_FALSE(refused.contains("secret")) << refused.toStdString();
        // The same-scheme redirect is followed to "/landed", and the handler's body comes back
        // prefixed with "complete:".
        EXPECT_EQ(answerOf(core, secure.url("/to-https"), priority), "complete:secure /landed");
    }
    EXPECT_TRUE(plain.requests().isEmpty()); // nothing went out in clear
}

} // namespace
