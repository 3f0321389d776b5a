/*
 * Drives the download queue against a local HTTP server that can hold each reply until the test
 * releases it. The tests check how many reads run at once, which waiting read starts next, how
 * high-priority reads pass the limit, and that each request is answered exactly once with a file,
 * an in-memory answer or an error. The fixture installs the linker into the process context for
 * the length of each test and records its status messages. Recorded answers read as kind:text, so
 * a test compares whole answer lists. Each request is keyed by a name and served from a path of
 * the same name, so the server's path log shows the order in which reads started.
 */
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/Library.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingRequester.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace LWTypeLibrary;
using lw::test::LoopbackHttpServer;
using lw::test::waitFor;
using LWProcessManager::DownloadManagerCore;

namespace {

using Requester = lw::test::RecordingRequester;
using lw::test::recordingRequest;

class DownloadManagerCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        LWProcessManager::Context().SetLinker(&linker);
        // Statuses are collected so a test can check what the user was told, such as the cancel
        // message.
        QObject::connect(linker.events(), &cLinkerEvents::StatusChange, [this](QString& s, short&) { statuses << s; });
        // Every reply echoes its path after "page ", so an answer of "complete:page /R2" shows
        // which read it came from; holdAll decides whether the server keeps the reply back until
        // it is released.
        server.setHandler([this](const LoopbackHttpServer::Request& r) {
            LoopbackHttpServer::Response resp;
            resp.body = "page " + r.path;
            resp.hold = holdAll;
            return resp;
        });
    }
    // Clears the context's linker so that no later code reaches this fixture's linker after it is
    // destroyed.
    void TearDown() override { LWProcessManager::Context().SetLinker(nullptr); }

    QString url(const QString& key) const { return server.url(QStringLiteral("/") + key); }
    // Held replies never finish, so this counts reads that have started, not reads that have
    // ended.
    bool serverSaw(int n) {
        return waitFor([&] { return server.requests().size() >= n; });
    }

    lw::test::TempHome home;
    cLinker linker;
    QStringList statuses;
    LoopbackHttpServer server;
    // The handler reads this for each request, so a test that wants replies sent at once sets it
    // false before it makes any request.
    bool holdAll = true;
};

TEST_F(DownloadManagerCoreTest, LimitStartsFiveAndEachFinishedReadStartsTheOldestWaiting) {
    DownloadManagerCore core(5);
    std::vector<std::shared_ptr<Requester>> rs;
    // Seven reads against a limit of five leave R5 and R6 waiting.
    for (int i = 0; i < 7; ++i) {
        // Low and normal requests are served alike, in arrival order.
        rs.push_back(recordingRequest(QStringLiteral("R%1").arg(i), url(QStringLiteral("R%1").arg(i)),
                                      i % 2 ? eDownloadPriorityLow : eDownloadPriorityNormal));
        core.Download(rs.back());
    }
    ASSERT_TRUE(serverSaw(5));
    EXPECT_EQ(core.RunningCount(), 5);
    EXPECT_EQ(core.WaitingCount(), 2);
    // The condition never holds, so this only lets 100 ms pass; a sixth start would show up in the
    // server's request count.
    waitFor([] { return false; }, 100); // nothing more may start while five run
    EXPECT_EQ(server.requests().size(), 5);

    // R2 ends, not the first read to start, yet R5 (the oldest waiting read) takes the freed
    // place: places go by order of arrival, not by which read ended.
    ASSERT_TRUE(server.release("/R2"));
    ASSERT_TRUE(serverSaw(6));
    EXPECT_EQ(server.paths().last(), "/R5");
    EXPECT_EQ(rs[2]->answers, QStringList{"complete:page /R2"});
    EXPECT_EQ(core.RunningCount(), 5);
    EXPECT_EQ(core.WaitingCount(), 1);

    ASSERT_TRUE(server.release("/R0"));
    ASSERT_TRUE(serverSaw(7));
    EXPECT_EQ(server.paths().last(), "/R6");

    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return core.RunningCount() == 0; }));
    // Every read, the low-priority ones included, gets exactly one answer.
    for (const auto& r : rs)
        EXPECT_EQ(r->answers.size(), 1) << r->item.Key.toStdString();
}

TEST_F(DownloadManagerCoreTest, HighPriorityStartsPastTheLimitAndTakesAPlaceWhileItRuns) {
    DownloadManagerCore core(5);
    std::vector<std::shared_ptr<Requester>> rs;
    for (int i = 0; i < 6; ++i) {
        rs.push_back(recordingRequest(QStringLiteral("N%1").arg(i), url(QStringLiteral("N%1").arg(i))));
        core.Download(rs.back());
    }
    ASSERT_TRUE(serverSaw(5));
    // A high-priority read that arrives with five running and one waiting starts at once, which
    // makes six running.
    auto bid = recordingRequest(QStringLiteral("SNIPEREQUEST:1"), url(QStringLiteral("bid")), eDownloadPriorityHigh);
    core.Download(bid);
    EXPECT_EQ(core.RunningCount(), 6);
    ASSERT_TRUE(serverSaw(6));
    EXPECT_EQ(server.paths().last(), "/bid");

    // The bid ends first: five normal reads still run, so the waiting one stays.
    ASSERT_TRUE(server.release("/bid"));
    ASSERT_TRUE(waitFor([&] { return !bid->answers.isEmpty(); }));
    EXPECT_EQ(bid->answers, QStringList{"complete:page /bid"});
    EXPECT_EQ(core.WaitingCount(), 1);
    // The waiting read moves up only when a normal read ends.
    ASSERT_TRUE(server.release("/N0"));
    ASSERT_TRUE(serverSaw(7));
    EXPECT_EQ(server.paths().last(), "/N5");
    server.releaseAll();
}

TEST_F(DownloadManagerCoreTest, HighPriorityIsNotHeldBackByTheNetworkLayersOwnPerHostLimit) {
    // A limit above six: the network layer itself keeps at most six connections to a host.
    DownloadManagerCore core(10);
    std::vector<std::shared_ptr<Requester>> rs;
    for (int i = 0; i < 8; ++i) {
        rs.push_back(recordingRequest(QStringLiteral("N%1").arg(i), url(QStringLiteral("N%1").arg(i))));
        core.Download(rs.back());
    }
    // Eight reads fit within the limit of ten, yet only six need to reach the server; the rest are
    // held back by the network layer's cap.
    ASSERT_TRUE(serverSaw(6));
    auto bid = recordingRequest(QStringLiteral("SNIPEREQUEST:2"), url(QStringLiteral("bid")), eDownloadPriorityHigh);
    core.Download(bid);
    // The bid must arrive while all six held replies still take up the host's connections.
    ASSERT_TRUE(waitFor([&] { return server.paths().contains("/bid"); }, 3000));
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] {
        // Reads that reach the server after a release are held in their turn, so the release is
        // repeated on every check of the wait.
        server.releaseAll();
        return std::all_of(rs.begin(), rs.end(), [](auto& r) { return r->answers.size() == 1; });
    }));
}

TEST_F(DownloadManagerCoreTest, TwelveHighPriorityReadsToOneHostAllReachItAtOnce) {
    // Twelve snipes due in one second: none may wait for another's connection to free up.
    DownloadManagerCore core(5);
    std::vector<std::shared_ptr<Requester>> rs;
    for (int i = 0; i < 12; ++i) {
        rs.push_back(recordingRequest(QStringLiteral("SNIPEREQUEST:%1").arg(i), url(QStringLiteral("bid%1").arg(i)),
                                      eDownloadPriorityHigh));
        core.Download(rs.back());
    }
    // All twelve must reach the server within three seconds while none has been released, so none
    // waited for another's connection.
    EXPECT_TRUE(waitFor([&] { return server.requests().size() == 12; }, 3000)) << server.requests().size();
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] {
        server.releaseAll();
        return std::all_of(rs.begin(), rs.end(), [](auto& r) { return r->answers.size() == 1; });
    }));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rs[i]->answers, QStringList{QStringLiteral("complete:page /bid%1").arg(i)});
}

TEST_F(DownloadManagerCoreTest, FileLivesInTempUntilCompleteReturns) {
    holdAll = false;
    DownloadManagerCore core(5);
    auto r = recordingRequest(QStringLiteral("GETWATCH1"), url(QStringLiteral("item?x=1")));
    bool existedDuringComplete = false;
    // This is checked inside the answer callback, while the file must still exist.
    r->onAnswer = [&] { existedDuringComplete = QFile::exists(r->fileName); };
    core.Download(r);
    ASSERT_TRUE(waitFor([&] { return !r->answers.isEmpty(); }));
    EXPECT_EQ(r->answers, QStringList{"complete:page /item?x=1"});
    EXPECT_TRUE(existedDuringComplete);
    // The file sits in the TEMP folder of the temporary home.
    EXPECT_EQ(QFileInfo(r->fileName).absolutePath(), QDir(home.path() + "/TEMP").absolutePath());
    // By the time the wait sees the answer, Complete has returned and the file has been deleted.
    EXPECT_FALSE(QFile::exists(r->fileName));
}

// A request that asks for its answer in memory (a bid's page) gets it so, whatever its
// priority, and nothing of it is ever written to TEMP.
TEST_F(DownloadManagerCoreTest, AnAnswerAskedForInMemoryNeverTouchesTheDisk) {
    holdAll = false;
    DownloadManagerCore core(5);
    const QDir temp(home.path() + "/TEMP");
    bool wroteAFile = false;
    // progressChanged fires while a read is under way, so each firing checks TEMP for a download
    // file, hidden ones included; once the flag is set, it stays set.
    QObject::connect(&core, &DownloadManagerCore::progressChanged, [&] {
        wroteAFile = wroteAFile || !temp.entryList({"download-*"}, QDir::Files | QDir::Hidden).isEmpty();
    });
    for (const DownloadPriority priority : {eDownloadPriorityHigh, eDownloadPriorityNormal}) {
        SCOPED_TRACE(int(priority));
        auto r = recordingRequest(QStringLiteral("MEMORY"), url(QStringLiteral("bid?x=1")), priority);
        r->item.InMemory = true;
        core.Download(r);
        ASSERT_TRUE(waitFor([&] { return !r->answers.isEmpty(); }));
        // The memory: kind marks an answer handed over in memory rather than as a file name.
        EXPECT_EQ(r->answers, QStringList{"memory:page /bid?x=1"});
        EXPECT_FALSE(wroteAFile);
    }
    // A requester that does not take it is answered, and told why.
    struct FileOnly : LWTypeLibrary::IDownloadable {
        DownloadItemType item;
        QStringList answers;
        DownloadItemType ItemData() const override { return item; }
        void Error(const QString& d) override { answers << "error:" + d; }
        void Complete(const QString& f) override { answers << "complete:" + f; }
    };
    auto fileOnly = std::make_shared<FileOnly>();
    fileOnly->item.Key = QStringLiteral("FILEONLY");
    fileOnly->item.Url = url(QStringLiteral("x"));
    fileOnly->item.InMemory = true;
    core.Download(fileOnly);
    ASSERT_TRUE(waitFor([&] { return !fileOnly->answers.isEmpty(); }));
    EXPECT_EQ(fileOnly->answers, QStringList{"error:The answer was kept in memory, which this request does not take."});
}

// A run that ended before its requesters had their files (a crash, a power cut) leaves
// them in TEMP; a bid's answer among them may echo the account's password.
TEST_F(DownloadManagerCoreTest, ReadsLeftInTempByAnEarlierRunGoWhenTheDownloaderIsMade) {
    QDir().mkpath(home.path() + "/TEMP");
    // Writes a file into TEMP and sets its modification time, which tells the files of an earlier
    // run apart from those of this run.
    const auto make = [&](const QString& name, const QDateTime& modified) {
        QFile f(home.path() + "/TEMP/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<input name=pass value=secret>");
        f.flush();
        EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        return f.fileName();
    };
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QString left = make("download-Ab12Cd.tmp", earlier);
    const QString ofThisRun = make("download-Ef34Gh.tmp", QDateTime::currentDateTimeUtc());
    const QString notOurs = make("notes.txt", earlier);

    // Making the downloader sweeps TEMP: only the file that is both old and named download-* is
    // removed, while the fresh one and the one with another name stay.
    DownloadManagerCore core(5);
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(ofThisRun));
    EXPECT_TRUE(QFile::exists(notOurs));
}

// Every way a request can end answers it exactly once.
TEST_F(DownloadManagerCoreTest, DuplicateKeyGetsErrorAtOnceWhetherWaitingOrRunning) {
    // With a limit of one, A runs and B waits.
    DownloadManagerCore core(1);
    auto running = recordingRequest(QStringLiteral("A"), url(QStringLiteral("a")));
    auto waiting = recordingRequest(QStringLiteral("B"), url(QStringLiteral("b")));
    core.Download(running);
    core.Download(waiting);
    // Lower-case "a" still clashes with the running "A", so keys match without regard to case; "B"
    // clashes with the waiting one.
    for (const char* key : {"a", "B"}) {
        for (DownloadPriority p : {eDownloadPriorityNormal, eDownloadPriorityHigh}) {
            auto dup = recordingRequest(QString::fromLatin1(key), url(QStringLiteral("dup")), p);
            core.Download(dup);
            // The duplicate is answered before Download returns, at either priority.
            ASSERT_EQ(dup->answers.size(), 1);
            EXPECT_TRUE(dup->answers[0].startsWith("error:")) << dup->answers[0].toStdString();
            // told apart from a failed read by those that must (the waiting one answers for it)
            EXPECT_TRUE(IsDuplicateRequest(dup->answers[0].mid(6))) << dup->answers[0].toStdString();
        }
    }
    ASSERT_TRUE(serverSaw(1));
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !running->answers.isEmpty(); }));
    ASSERT_TRUE(serverSaw(2));
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !waiting->answers.isEmpty(); }));
    EXPECT_EQ(running->answers, QStringList{"complete:page /a"});
    EXPECT_EQ(waiting->answers, QStringList{"complete:page /b"});
    // The duplicates never reached the server: only a and b were read.
    EXPECT_EQ(server.requests().size(), 2);
}

// A requester that judges a page by its address (whose item it is) is told the one the
// answer came from: the request's own, or the last a redirect sent it on to.
TEST_F(DownloadManagerCoreTest, AnAnswerIsHandedOnWithTheAddressItCameFrom) {
    // Any path under /moved gets a 302 to /there?item=2; every other path gets the four-byte body
    // "page".
    server.setHandler([](const LoopbackHttpServer::Request& r) {
        LoopbackHttpServer::Response resp;
        if (r.path.startsWith("/moved")) {
            resp.status = 302;
            resp.reason = "Found";
            resp.headers << "Location: /there?item=2";
        } else {
            resp.body = "page";
        }
        return resp;
    });
    // A limit of two lets the direct read and the redirected read run side by side.
    DownloadManagerCore core(2);
    for (DownloadPriority p : {eDownloadPriorityNormal, eDownloadPriorityHigh}) {
        auto direct = recordingRequest(QStringLiteral("direct%1").arg(p), url(QStringLiteral("here?item=1")), p);
        auto moved = recordingRequest(QStringLiteral("moved%1").arg(p), url(QStringLiteral("moved?item=1")), p);
        core.Download(direct);
        core.Download(moved);
        ASSERT_TRUE(waitFor([&] { return !direct->answers.isEmpty() && !moved->answers.isEmpty(); })) << p;
        EXPECT_EQ(direct->answers, QStringList{"complete:page"}) << p;
        // finalAddress records the address the requester was told its answer came from.
        EXPECT_EQ(direct->finalAddress, url(QStringLiteral("here?item=1"))) << p;
        EXPECT_EQ(moved->answers, QStringList{"complete:page"}) << p;
        EXPECT_EQ(moved->finalAddress, url(QStringLiteral("there?item=2"))) << p;
    }
    // An answer kept in memory (a bid's), whole or cut at its bound, says so too.
    for (const qint64 bound : {qint64(0), qint64(2)}) {
        auto direct = recordingRequest(QStringLiteral("directMemory%1").arg(bound), url(QStringLiteral("here?item=1")),
                                       eDownloadPriorityHigh);
        auto moved = recordingRequest(QStringLiteral("movedMemory%1").arg(bound), url(QStringLiteral("moved?item=1")),
                                      eDownloadPriorityHigh);
        for (const auto& r : {direct, moved}) {
            r->item.InMemory = true;
            r->item.MaxBytes = bound;
            core.Download(r);
        }
        ASSERT_TRUE(waitFor([&] { return !direct->answers.isEmpty() && !moved->answers.isEmpty(); })) << bound;
        EXPECT_TRUE(moved->answers.value(0).startsWith(bound ? "cut:" : "memory:page"))
            << moved->answers.value(0).toStdString();
        EXPECT_EQ(direct->finalAddress, url(QStringLiteral("here?item=1"))) << bound;
        EXPECT_EQ(moved->finalAddress, url(QStringLiteral("there?item=2"))) << bound;
    }
}

TEST_F(DownloadManagerCoreTest, CancelAnswersWhatItDropsButKeepsABidInFlight) {
    DownloadManagerCore core(1);
    int completes = 0;
    QObject::connect(&core, &DownloadManagerCore::DownloadsComplete, [&] { ++completes; });
    auto running = recordingRequest(QStringLiteral("A"), url(QStringLiteral("a")));
    auto waiting = recordingRequest(QStringLiteral("B"), url(QStringLiteral("b")));
    auto bid =
        recordingRequest(QStringLiteral("SNIPECONFIRM:1"), url(QStringLiteral("confirm")), eDownloadPriorityHigh);
    core.Download(running);
    core.Download(waiting);
    core.Download(bid);
    // A and the bid reach the server; B waits behind the limit of one, which the bid passes.
    ASSERT_TRUE(serverSaw(2));

    // Cancel answers A and B before it returns, using the cancel text, and posts a single status,
    // but it leaves the high-priority read running.
    core.Cancel();
    EXPECT_EQ(running->answers, QStringList{"error:" + DownloadManagerCore::CancelledText()});
    EXPECT_EQ(waiting->answers, QStringList{"error:" + DownloadManagerCore::CancelledText()});
    EXPECT_TRUE(bid->answers.isEmpty());
    EXPECT_EQ(statuses, QStringList{"All Download Requests Cancelled."});
    EXPECT_EQ(core.RunningCount(), 1);
    EXPECT_EQ(completes, 0); // the bid still runs

    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !bid->answers.isEmpty(); }));
    EXPECT_EQ(bid->answers, QStringList{"complete:page /confirm"});
    // DownloadsComplete fires once, when the last running read (the bid) ends.
    EXPECT_EQ(completes, 1);
    waitFor([] { return false; }, 100);
    // The reply to the cancelled A, released above, adds no second answer.
    EXPECT_EQ(running->answers.size(), 1);
    EXPECT_EQ(server.requests().size(), 2); // "b" never started

    statuses.clear();
    core.Cancel(); // nothing pending: no status, no event
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(completes, 1);
}

TEST_F(DownloadManagerCoreTest, FailedReadsAreAnsweredOnceWithTheirTextAndTheNextStarts) {
    holdAll = false;
    server.setHandler([](const LoopbackHttpServer::Request& r) {
        LoopbackHttpServer::Response resp;
        resp.body = "page " + r.path;
        if (r.path.startsWith("/missing")) {
            resp.status = 404;
            resp.reason = "Not Found";
        } else if (r.path.startsWith("/broken")) {
            resp.status = 500;
            resp.reason = "Internal Server Error";
        }
        return resp;
    });
    // Listens on a free local port and then closes it, which gives an address that refuses
    // connections; its query carries a value that no error text may repeat.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x?pass=secret").arg(closed.serverPort());
    closed.close();

    struct Case {
        QString url;
        QString expected; // start of the error text
    };
    // Each case gives the start its error must have; for the refused, malformed and file addresses
    // only the error: prefix is fixed.
    const std::vector<Case> cases = {
        {url(QStringLiteral("missing")), QStringLiteral("error:HTTP 404 Not Found")},
        {url(QStringLiteral("broken")), QStringLiteral("error:HTTP 500 Internal Server Error")},
        {refused, QStringLiteral("error:")},
        {QStringLiteral("not an address"), QStringLiteral("error:")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("error:")},
    };
    // Page reads and bids go different ways; both tell the same.
    for (DownloadPriority priority : {eDownloadPriorityNormal, eDownloadPriorityHigh}) {
        // With a limit of one, every failure must free its place, or AFTER would never run.
        DownloadManagerCore core(1);
        std::vector<std::shared_ptr<Requester>> rs;
        for (size_t i = 0; i < cases.size(); ++i) {
            rs.push_back(recordingRequest(QStringLiteral("K%1").arg(i), cases[i].url, priority));
            core.Download(rs.back());
        }
        auto after = recordingRequest(QStringLiteral("AFTER"), url(QStringLiteral("after")));
        core.Download(after);
        ASSERT_TRUE(waitFor([&] {
            return !after->answers.isEmpty() &&
                   std::all_of(rs.begin(), rs.end(), [](auto& r) { return !r->answers.isEmpty(); });
        }));
        // Lets 100 ms pass so that a second answer to any failed read would show.
        waitFor([] { return false; }, 100);
        for (size_t i = 0; i < cases.size(); ++i) {
            ASSERT_EQ(rs[i]->answers.size(), 1) << i;
            EXPECT_TRUE(rs[i]->answers[0].startsWith(cases[i].expected))
                << priority << " " << rs[i]->answers[0].toStdString();
            // No error text may repeat the value from the address's query.
            EXPECT_FALSE(rs[i]->answers[0].contains("secret")) << rs[i]->answers[0].toStdString();
        }
        EXPECT_EQ(after->answers, QStringList{"complete:page /after"});
        EXPECT_EQ(core.RunningCount() + core.WaitingCount(), 0);
    }
}

TEST_F(DownloadManagerCoreTest, AReadWithNowhereToStoreItFailsOnceAndTheNextStillStarts) {
    holdAll = false;
    // TEMP is removed and a plain file of that name is put in its place.
    QDir(home.path()).rmdir("TEMP");
    QFile blocker(home.path() + "/TEMP"); // TEMP cannot be made a folder
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DownloadManagerCore core(1);
    auto first = recordingRequest(QStringLiteral("A"), url(QStringLiteral("a")));
    auto second = recordingRequest(QStringLiteral("B"), url(QStringLiteral("b")));
    core.Download(first);
    core.Download(second);
    // The second read getting its answer shows that the failed first read freed its place.
    ASSERT_TRUE(waitFor([&] { return !second->answers.isEmpty(); }));
    waitFor([] { return false; }, 100);
    ASSERT_EQ(first->answers.size(), 1);
    EXPECT_TRUE(first->answers[0].startsWith("error:Cannot create a file for the download"))
        << first->answers[0].toStdString();
    EXPECT_EQ(second->answers.size(), 1);
}

TEST_F(DownloadManagerCoreTest, ProgressShowsPercentForAKnownLengthAndBytesOtherwise) {
    QByteArray body(200, 'x');
    server.setHandler([&](const LoopbackHttpServer::Request& r) {
        LoopbackHttpServer::Response resp;
        resp.body = body;
        resp.hold = true;
        // Each reply sends the first 50 of its 200 bytes and is then held; only /known has
        // sendLength set.
        resp.sendFirst = 50;
        resp.sendLength = r.path == "/known";
        return resp;
    });
    DownloadManagerCore core(5);
    QMap<QString, QStringList> progress;
    QStringList rows;
    QObject::connect(&core, &DownloadManagerCore::progressChanged,
                     [&](const QString& key, const QString& text) { progress[key] << text; });
    QObject::connect(&core, &DownloadManagerCore::runningAdded,
                     [&](const QString& key, const QString&) { rows << "+" + key; });
    QObject::connect(&core, &DownloadManagerCore::runningRemoved, [&](const QString& key) { rows << "-" + key; });
    auto known = recordingRequest(QStringLiteral("KNOWN"), url(QStringLiteral("known")));
    auto unknown = recordingRequest(QStringLiteral("UNKNOWN"), url(QStringLiteral("unknown")));
    core.Download(known);
    core.Download(unknown);
    // 50 of 200 bytes of a known length shows as 25.00%; for the unknown length the progress is
    // the byte count, 50.
    const bool partial =
        waitFor([&] { return progress["KNOWN"].contains("25.00%") && progress["UNKNOWN"].contains("50"); }, 2000);
    ASSERT_TRUE(partial) << progress["KNOWN"].join(',').toStdString() << " / "
                         << progress["UNKNOWN"].join(',').toStdString() << " reqs " << server.requests().size()
                         << " held " << server.heldCount();
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !known->answers.isEmpty() && !unknown->answers.isEmpty(); }));
    EXPECT_EQ(progress["KNOWN"].last(), "100.00%");
    EXPECT_EQ(progress["UNKNOWN"].last(), "200");
    EXPECT_EQ(known->answers, QStringList{"complete:" + QString::fromLatin1(body)});
    EXPECT_EQ(unknown->answers, QStringList{"complete:" + QString::fromLatin1(body)});
    // Each read adds a running row when it starts and removes it when it ends: four rows in all,
    // with the two adds first, in start order.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"+KNOWN", "+UNKNOWN"}));
}

TEST_F(DownloadManagerCoreTest, DisabledRequestIsAnsweredEmptyUnshownAndLeavesItsPlace) {
    // A limit of one puts OFF and C in the queue behind A.
    DownloadManagerCore core(1);
    QStringList shown;
    QObject::connect(&core, &DownloadManagerCore::waitingAdded,
                     [&](const QString& key, const QString&) { shown << "wait:" + key; });
    QObject::connect(&core, &DownloadManagerCore::runningAdded,
                     [&](const QString& key, const QString&) { shown << "run:" + key; });
    auto first = recordingRequest(QStringLiteral("A"), url(QStringLiteral("a")));
    auto off = recordingRequest(QStringLiteral("OFF"), url(QStringLiteral("off")));
    off->item.Enabled = false;
    auto last = recordingRequest(QStringLiteral("C"), url(QStringLiteral("c")));
    core.Download(first);
    core.Download(off);
    core.Download(last);
    EXPECT_TRUE(off->answers.isEmpty()); // waits its turn like any other
    ASSERT_TRUE(serverSaw(1));
    ASSERT_TRUE(server.release("/a"));
    // The disabled request is answered without a read, and the one behind it is not
    // stranded in the queue with nothing running.
    ASSERT_TRUE(serverSaw(2));
    // OFF is answered as complete with nothing after the colon, and no read was made for it.
    EXPECT_EQ(off->answers, QStringList{"complete:"});
    EXPECT_EQ(server.paths(), (QList<QByteArray>{"/a", "/c"}));
    // OFF never appears in either list, and C shows as waiting and then running once A ends.
    EXPECT_EQ(shown, (QStringList{"wait:A", "run:A", "wait:C", "run:C"}));

    auto highOff = recordingRequest(QStringLiteral("HOFF"), url(QStringLiteral("hoff")), eDownloadPriorityHigh);
    highOff->item.Enabled = false;
    core.Download(highOff);
    EXPECT_EQ(highOff->answers, QStringList{"complete:"}); // before Download returns
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !last->answers.isEmpty(); }));
}

TEST_F(DownloadManagerCoreTest, RequesterMayAskAgainFromInsideComplete) {
    holdAll = false;
    DownloadManagerCore core(5);
    cLinker& l = linker;
    // Sends the linker's download requests to this core, with no process manager attached.
    LWProcessManager::RouteLinker(l, &core, nullptr);
    auto first = recordingRequest(QStringLiteral("SNIPEREQUEST:7"), url(QStringLiteral("bid")), eDownloadPriorityHigh);
    // A second owner kept outside the requester, so that asking again from inside its own callback
    // passes a pointer that is still held.
    auto self = first;
    first->onAnswer = [&] {
        if (first->answers.size() == 1) {
            first->item.Url = url(QStringLiteral("confirm"));
            l.DownloadRequested(self); // the same key: no longer pending
        }
    };
    l.DownloadRequested(first);
    ASSERT_TRUE(waitFor([&] { return first->answers.size() == 2; }));
    EXPECT_EQ(first->answers, (QStringList{"complete:page /bid", "complete:page /confirm"}));
    // Drops the extra owner now that both answers are in.
    self.reset();
}

TEST_F(DownloadManagerCoreTest, CollectionIsTakenInOrderAndCancelThroughTheLinker) {
    DownloadManagerCore core(2);
    LWProcessManager::RouteLinker(linker, &core, nullptr);
    Collection<IDownloadable> batch;
    std::vector<std::shared_ptr<Requester>> rs;
    for (int i = 0; i < 3; ++i) {
        rs.push_back(recordingRequest(QStringLiteral("COMPONENT:%1").arg(i), url(QStringLiteral("c%1").arg(i))));
        batch.Add(rs.back());
    }
    // The batch is taken in its own order: with a limit of two, c0 and c1 start and c2 waits.
    linker.DownloadsRequested(batch);
    ASSERT_TRUE(serverSaw(2));
    EXPECT_EQ(server.paths(), (QList<QByteArray>{"/c0", "/c1"}));
    // Cancelling through the linker answers both running reads and the waiting one with the cancel
    // text.
    linker.CancelDownloadRequested();
    for (const auto& r : rs)
        EXPECT_EQ(r->answers, QStringList{"error:" + DownloadManagerCore::CancelledText()});
}

TEST_F(DownloadManagerCoreTest, LimitIsReadFromTheSettingWhenCreated) {
    // With no setting stored, the limit is 5.
    EXPECT_EQ(DownloadManagerCore().MaxDownloads(), 5);
    LWProcessManager::SetProcessSetting("MaxDownloads", "3");
    DownloadManagerCore core;
    // Changing the setting after creation leaves this core's limit as it was.
    LWProcessManager::SetProcessSetting("MaxDownloads", "9");
    EXPECT_EQ(core.MaxDownloads(), 3);
}

TEST(MaxDownloadsFromText, TakesTheLeadingNumberRoundedAndAtLeastOne) {
    // Surrounding spaces are ignored and the number is rounded to the nearest whole (2.5 gives 2
    // here). Zero and negatives give 1, empty or non-numeric text gives 5, and a huge value is
    // capped at 1000000000.
    const std::vector<std::pair<QString, int>> cases = {
        {"5", 5}, {"12", 12}, {" 3 ", 3},  {"7.6", 8}, {"2.5", 2},
        {"0", 1}, {"", 5},    {"many", 5}, {"-2", 1},  {"99999999999", 1000000000}};
    for (const auto& [text, n] : cases)
        EXPECT_EQ(LWProcessManager::MaxDownloadsFromText(text), n) << text.toStdString();
}

} // namespace
