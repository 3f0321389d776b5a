// Every queued read ends, once, with a result or an error that says why: a server that stops
// sending, one that trickles, a body that does not unpack, and answers larger than their
// request allows. Time is the fake clock's: the limits are the real ones, passed by hand.
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/Library.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RecordingRequester.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <limits>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;
using lw::test::LoopbackHttpServer;
using lw::test::recordingRequest;
using lw::test::waitFor;
using LWProcessManager::DownloadManagerCore;

namespace {

class DownloadLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.setHandler([this](const LoopbackHttpServer::Request& r) { return answers.value(r.path); });
    }
    // The answer for `path`; the body is held after `sendFirst` bytes when `hold`.
    LoopbackHttpServer::Response& answer(const QByteArray& path) { return answers[path]; }
    bool tempIsEmpty() const {
        return QDir(home.file("TEMP")).entryList({"download-*"}, QDir::Files | QDir::Hidden).isEmpty();
    }

    lw::test::TempHome home;
    lw::test::ScopedFakeClock time;
    LoopbackHttpServer server;
    QHash<QByteArray, LoopbackHttpServer::Response> answers;
};

TEST_F(DownloadLimitsTest, AStalledATricklingAndAnUnpackableReadEachEndWithTheirReasonAndFreeTheirPlace) {
    const int stall = DownloadManagerCore::DefaultStallSeconds;
    const int deadline = 120;
    QByteArray noise(3 << 20, Qt::Uninitialized); // over the reader's 1 MiB buffer
    for (char& c : noise)
        c = static_cast<char>(QRandomGenerator::global()->generate());

    auto& stalled = answer("/stalled"); // headers, a little, then nothing
    stalled.body = QByteArray(1000, 's');
    stalled.hold = true;
    stalled.sendFirst = 10;
    auto& trickle = answer("/trickle"); // a byte now and then, never a stall
    trickle.body = QByteArray(1000, 't');
    trickle.hold = true;
    auto& gzip = answer("/gzip"); // labelled gzip, does not unpack
    gzip.body = noise;
    gzip.headers = {"Content-Encoding: gzip"};
    answer("/after").body = "after";

    const struct {
        QByteArray path;
        int deadlineSeconds;
        QString reason;
    } cases[] = {
        {"/stalled", 0,
         QStringLiteral("No data arrived for %1 seconds: the read of \"Get K\" was stopped.").arg(stall)},
        {"/trickle", deadline,
         QStringLiteral("The read of \"Get K\" did not end within %1 seconds and was stopped.").arg(deadline)},
        {"/gzip", 0, QStringLiteral("Decompression failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        DownloadManagerCore core(1); // one place: the next read starts only once this one's is free
        auto read = recordingRequest("K", server.url(c.path));
        read->item.DeadlineSeconds = c.deadlineSeconds;
        auto after = recordingRequest("AFTER", server.url("/after"));
        int arrivals = 0;
        QObject::connect(&core, &DownloadManagerCore::progressChanged, [&](const QString& key) {
            if (key == "K")
                ++arrivals;
        });
        core.Download(read);
        core.Download(after);
        ASSERT_TRUE(waitFor([&] { return server.paths().contains(c.path); }));

        if (c.path == "/stalled") {
            ASSERT_TRUE(waitFor([&] { return arrivals > 0; })); // the first bytes
            time.clock.advance(qint64(stall) * 1000 - 1000);
            EXPECT_TRUE(read->answers.isEmpty()); // not before its time
            time.clock.advance(1000);
        } else if (c.path == "/trickle") {
            // A byte every 30 s: never 60 s without one, and the deadline passes all the same.
            for (int sent = 0; read->answers.isEmpty() && sent < 10; ++sent) {
                ASSERT_TRUE(server.releaseSome(c.path, 1));
                ASSERT_TRUE(waitFor([&] { return arrivals > sent; }));
                time.clock.advance(30000);
                if (sent < deadline / 30 - 1) {
                    EXPECT_TRUE(read->answers.isEmpty()) << sent;
                }
            }
        }
        ASSERT_TRUE(waitFor([&] { return !read->answers.isEmpty() && !after->answers.isEmpty(); }));
        waitFor([] { return false; }, 100);
        ASSERT_EQ(read->answers.size(), 1);
        EXPECT_TRUE(read->answers[0].startsWith("error:" + c.reason)) << read->answers[0].toStdString();
        EXPECT_EQ(after->answers, QStringList{"complete:after"});
        // The key is free again: the same request is taken and answered.
        auto again = recordingRequest("K", server.url("/after"));
        core.Download(again);
        ASSERT_TRUE(waitFor([&] { return !again->answers.isEmpty(); }));
        EXPECT_EQ(again->answers, QStringList{"complete:after"});
        EXPECT_EQ(core.RunningCount() + core.WaitingCount(), 0);
        EXPECT_TRUE(tempIsEmpty());
        server.releaseAll();
    }
}

// A bid's read keeps its own stall limit (the reader's, on the real clock): a bid answer
// that comes after the page reads' limit has passed is still taken, while a page read
// waiting as long beside it is stopped.
TEST_F(DownloadLimitsTest, ABidsReadIsNotStoppedByThePageReadsStallLimit) {
    const int stall = DownloadManagerCore::DefaultStallSeconds;
    answer("/bid").body = "confirmed";
    answer("/bid").hold = true;
    answer("/page").body = "page";
    answer("/page").hold = true;
    DownloadManagerCore core(5);
    auto bid = recordingRequest("SNIPECONFIRM:1001", server.url("/bid"), eDownloadPriorityHigh);
    bid->item.InMemory = true;
    auto page = recordingRequest("PAGE", server.url("/page"));
    core.Download(bid);
    core.Download(page);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    for (int second = 0; second <= stall; ++second)
        time.clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return !page->answers.isEmpty(); }));
    EXPECT_TRUE(page->answers[0].startsWith("error:No data arrived for")) << page->answers[0].toStdString();
    EXPECT_TRUE(bid->answers.isEmpty());
    ASSERT_TRUE(server.release("/bid"));
    ASSERT_TRUE(waitFor([&] { return !bid->answers.isEmpty(); }));
    EXPECT_EQ(bid->answers, QStringList{"memory:confirmed"});
    server.releaseAll();
}

TEST_F(DownloadLimitsTest, AnAnswerOverItsLimitIsRefusedOnItsHeadersAndNothingPastTheLimitIsKept) {
    const qint64 limit = 1000;
    const struct {
        const char* name;
        qint64 length;
        bool announced;
        int sendFirst; // -1: the whole body at once; else the bytes sent before the rest is held
        int sendLater; // then released while the read runs; the rest stays held
        bool fits;
    } cases[] = {
        {"announced one byte over, body not sent", limit + 1, true, 0, 0, false},
        {"announced six GiB, body not sent", qint64(6) << 30, true, 0, 0, false},
        {"passes the limit in its second piece, without a length", 2 * limit, false, 500, 1000, false},
        {"one byte over, without a length", limit + 1, false, -1, 0, false},
        {"exactly the limit, without a length", limit, false, -1, 0, true},
        {"exactly the limit, announced", limit, true, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& a = answer("/big");
        a = {};
        a.hold = c.sendFirst >= 0;
        a.sendFirst = std::max(0, c.sendFirst);
        if (c.length > (qint64(1) << 20)) { // announced only: its body is never sent
            a.headers = {"Content-Length: " + QByteArray::number(c.length)};
            a.sendLength = false;
        } else {
            a.body = QByteArray(c.length, 'b');
            a.sendLength = c.announced;
        }
        DownloadManagerCore core(1);
        auto read = recordingRequest("BIG", server.url("/big"));
        read->item.MaxBytes = limit;
        qint64 received = 0, largestDownload = 0;
        QObject::connect(&core, &DownloadManagerCore::progressChanged, [&] {
            ++received;
            for (const QFileInfo& f : QDir(home.file("TEMP")).entryInfoList({"download-*"}, QDir::Files | QDir::Hidden))
                largestDownload = std::max(largestDownload, f.size());
        });
        core.Download(read);
        if (c.sendLater > 0) {
            ASSERT_TRUE(waitFor([&] { return received > 0; }));
            ASSERT_TRUE(server.releaseSome("/big", c.sendLater));
        }
        ASSERT_TRUE(waitFor([&] { return !read->answers.isEmpty(); }, 5000)) << "no answer while the rest is held";
        EXPECT_LE(largestDownload, limit); // nothing past the limit was written
        waitFor([] { return false; }, 50);
        ASSERT_EQ(read->answers.size(), 1);
        if (c.fits) {
            EXPECT_EQ(read->answers[0], "complete:" + QString(limit, 'b'));
        } else {
            EXPECT_EQ(read->answers[0],
                      QStringLiteral("error:The download of \"Get BIG\" was stopped: it is larger than its limit of "
                                     "%1 bytes.")
                          .arg(limit));
        }
        EXPECT_TRUE(tempIsEmpty());
        server.releaseAll();
    }
}

// What a bid keeps in memory is bounded, whatever the site sends: an answer that announces
// more, or that never ends, is cut at the bound. Its requester gets exactly the bytes up to
// the bound, once, and the read stops there: the site gets to send little past it. An
// answer with an error status stays the site's error, whatever its length.
TEST_F(DownloadLimitsTest, AnAnswerKeptInMemoryIsCutAtItsBoundAndItsReadEndsOnce) {
    const qint64 bound = InMemoryLimit;
    const auto bytes = [](qint64 offset, qint64 count) {
        QByteArray b(count, Qt::Uninitialized);
        for (qint64 i = 0; i < count; ++i)
            b[i] = static_cast<char>('a' + (offset + i) % 26);
        return b;
    };
    const QString cut =
        QStringLiteral("cut:The answer to \"Get MEMORY\" was larger than %1 bytes; it was read no further.").arg(bound);
    const qint64 endless = std::numeric_limits<qint64>::max();
    const qint64 nineMiB = qint64(9) << 20;
    const struct {
        const char* name;
        DownloadPriority priority; // high: a bid's own reader; normal: the page reader
        qint64 length;
        bool chunked; // no length announced
        int status;
        QString answer; // how the answer begins
    } cases[] = {
        {"without end, a bid's read", eDownloadPriorityHigh, endless, true, 200, cut},
        {"without end, a page read", eDownloadPriorityNormal, endless, true, 200, cut},
        {"9 MiB announced, a bid's read", eDownloadPriorityHigh, nineMiB, false, 200, cut},
        {"9 MiB announced, a page read", eDownloadPriorityNormal, nineMiB, false, 200, cut},
        {"one byte past the bound", eDownloadPriorityHigh, bound + 1, true, 200, cut},
        {"exactly the bound", eDownloadPriorityHigh, bound, true, 200, QStringLiteral("memory:abc")},
        {"9 MiB with an error status, a bid's read", eDownloadPriorityHigh, nineMiB, false, 500,
         QStringLiteral("error:HTTP 500 Internal Server Error")},
        {"9 MiB with an error status, a page read", eDownloadPriorityNormal, nineMiB, false, 500,
         QStringLiteral("error:HTTP 500 Internal Server Error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& a = answer("/big");
        a = {};
        a.status = c.status;
        a.reason = c.status == 200 ? "OK" : "Internal Server Error";
        a.lazyBody = bytes;
        a.lazyLength = c.length;
        a.chunked = c.chunked;
        const qint64 sentBefore = server.lazySent();
        DownloadManagerCore core(1);
        auto read = recordingRequest("MEMORY", server.url("/big"), c.priority);
        read->item.InMemory = true;
        core.Download(read);
        ASSERT_TRUE(waitFor([&] { return !read->answers.isEmpty(); }, 20000));
        waitFor([] { return false; }, 200);
        const qint64 sent = server.lazySent() - sentBefore;
        ASSERT_EQ(read->answers.size(), 1);
        EXPECT_TRUE(read->answers[0].startsWith(c.answer)) << read->answers[0].left(200).toStdString();
        if (c.answer == cut) {
            EXPECT_EQ(read->cutStart.size(), bound);
            EXPECT_TRUE(read->cutStart == bytes(0, bound));
        } else if (c.status == 200) {
            EXPECT_EQ(read->answers[0].size(), QStringLiteral("memory:").size() + bound);
        }
        // The read stopped near the bound (socket buffers aside): its connection is closed,
        // and nothing more is sent.
        EXPECT_LE(sent, 3 * bound);
        waitFor([] { return false; }, 200);
        EXPECT_EQ(server.lazySent() - sentBefore, sent);
        EXPECT_EQ(core.RunningCount(), 0);
        EXPECT_TRUE(tempIsEmpty());
    }
}

} // namespace
