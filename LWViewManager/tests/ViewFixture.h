#pragma once

// A fresh database with three snipes on three watched auctions, the view lists built from
// their defaults in a temporary data folder, a fake clock at 2026-01-15 12:00:00 (the site
// clock's offset is 0), and the view manager holding the connection.
#include "LWParseEngine/cEBayClock.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/mMain.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <gtest/gtest.h>

namespace lw::test {

// Keeps every worker of a thread pool (the read pool unless told) busy while it lives: work
// handed to a worker meanwhile waits behind it.
class HeldWorkers {
public:
    explicit HeldWorkers(QThreadPool* pool = &LWViewManager::ReadPool()) {
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([gate = m_gate] {
                gate->acquire();
                gate->release();
            });
    }
    ~HeldWorkers() { m_gate->release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>(0);
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LWParseEngine::cEBayClock::ResetForTesting();
        conn = openFreshDatabase(home.file(QStringLiteral("database.mdb")));
        LWViewManager::mMain::SetConnection(conn);
    }
    void TearDown() override {
        LWViewManager::mMain::SetConnection(nullptr);
        LWViewManager::mMain::ComponentViewMenus().Clear();
    }

    void run(const QString& sql, const QVariantList& params = {}) { conn->Execute(sql, params); }

    void addAuction(const QString& item, const QString& description, double price, const QDateTime& end) {
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, WAuc_EndTime) "
                           "VALUES (?, ?, ?, ?)"),
            {item, description, price, end});
    }
    void addSnipe(const QString& item, const QString& bidder, double maxBid, const QString& status) {
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                           "VALUES (?, ?, ?, ?)"),
            {item, bidder, maxBid, status});
    }
    // Three snipes whose maximum bids sort differently as text and as numbers, one of them on
    // an auction whose description holds a comma and a quote.
    void addThreeSnipes() {
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('alice', 'x', 'CA')"));
        addAuction(QStringLiteral("1001"), QStringLiteral("Brass lamp"), 12.5, wallTime(2026, 1, 15, 12, 5, 30));
        addAuction(QStringLiteral("1002"), QStringLiteral("Clock, \"mantel\""), 80, wallTime(2026, 1, 16, 14, 0, 0));
        addAuction(QStringLiteral("1003"), QStringLiteral("Old map"), 3.25, wallTime(2026, 1, 15, 11, 0, 0));
        addSnipe(QStringLiteral("1001"), QStringLiteral("alice"), 9.5, QStringLiteral("WATCHING"));
        addSnipe(QStringLiteral("1002"), QStringLiteral("alice"), 100, QStringLiteral("SUCCESSFULLY SENT"));
        addSnipe(QStringLiteral("1003"), QStringLiteral("alice"), 10, QStringLiteral("ERROR SENDING"));
    }

    // Rows of N: a cross join of a few of them is as slow as asked.
    void fillN(int rows) {
        run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
        run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                           "INSERT INTO N SELECT x FROM c")
                .arg(rows));
    }
    // A text of a million characters in Notes, and in Patterns a Like pattern of 40,000 that
    // compares a long run with every place of it: "Body Like Pattern" takes seconds in one call.
    void addLongTextAndPattern() {
        run(QStringLiteral("CREATE TABLE Notes (Body TEXT)"));
        run(QStringLiteral("INSERT INTO Notes VALUES (?)"), {QString(1000000, u'a')});
        run(QStringLiteral("CREATE TABLE Patterns (Pattern TEXT)"));
        run(QStringLiteral("INSERT INTO Patterns VALUES (?)"),
            {QLatin1Char('%') + QString(39998, u'a') + QLatin1Char('b')});
    }

    // Compares `actual` with the golden file `name`; LW_UPDATE_GOLDEN=1 writes it instead.
    static void expectGolden(const QByteArray& actual, const QString& name) {
        const QString path = QStringLiteral(LW_VIEW_GOLDEN_DIR "/") + name;
        if (qEnvironmentVariableIsSet("LW_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(actual.toStdString(), in.readAll().toStdString()) << name.toStdString();
    }

    TempHome home;
    ScopedFakeClock clock{wallTime(2026, 1, 15, 12, 0, 0)};
    lw::ado::ConnectionPtr conn;
};

} // namespace lw::test
