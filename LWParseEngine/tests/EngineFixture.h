#pragma once

// The parse engine wired as the host wires it, against the fake site: a relay routed to
// the real download manager, the site's seven hosts and the connection test pointed at
// the fake site, a fake clock, and a private data folder. Every relay event is recorded.
#include "LWParseEngine/MaskedPages.h"
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace lw::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.listen());
        for (auto host : LWParseEngine::mMain::AllSiteHosts)
            setSetting(LWParseEngine::mMain::SiteHostSetting(host), QStringLiteral("http://") + site.hostAndPort());
        setSetting(QStringLiteral("ConnectionTestSites"), QStringLiteral("http://") + site.hostAndPort() + u'/');
        LWProcessManager::RouteLinker(linker, &downloads, nullptr);
        auto* events = linker.events();
        using E = LWTypeLibrary::cLinkerEvents;
        QObject::connect(events, &E::StatusChange, [this](QString& s, short&) { statuses << s; });
        QObject::connect(events, &E::ExecuteProcess, [this](QString& k) { executed << k; });
        QObject::connect(events, &E::ProcessComplete, [this](QString& k) { completed << k; });
        QObject::connect(events, &E::NavigateText, [this](QString& h) { shown << h; });
        LWParseEngine::mMain::Context().SetLinker(&linker);
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cNetManager::ResetForTesting();
    }
    void TearDown() override {
        // A page still being masked is kept in this test's folder, not after it is gone.
        LWParseEngine::MaskedPages::FinishBeforeEnd();
        LWParseEngine::MaskedPages::SetMaskStartHookForTesting({});
        LWParseEngine::mMain::Context().SetLinker(nullptr);
        LWParseEngine::mMain::Context().SetConnection(nullptr);
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::SendingMarks::ForgetForTesting();
    }

    static void setSetting(const QString& key, const QString& value,
                           const QString& section = QStringLiteral("ProcessManager")) {
        LWTypeLibrary::LWSetSetting(section, key, value);
    }
    bool waitCompleted(const QString& key, int count = 1) {
        return waitFor([&] { return completed.count(key) >= count; });
    }
    bool sawStatus(const QString& text) const { return statuses.contains(text); }
    // Waits until every page handed to the mask is shown (and kept).
    static bool waitShown() {
        return waitFor([] { return LWParseEngine::MaskedPages::Pending() == 0; });
    }
    // Hands the reader to the downloader and waits for the status line that ends its work.
    void fetch(const LWTypeLibrary::IDownloadablePtr& reader, const QString& last) {
        statuses.clear();
        linker.DownloadRequested(reader);
        ASSERT_TRUE(waitFor([&] { return sawStatus(last); })) << statuses.join(u'\n').toStdString();
    }
    // The error report error.htm as it was written; "" when there is none.
    static QString errorReport() {
        QFile f(LWParseEngine::cErrHandler::ErrorFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A database as the data manager builds it (made once for the whole run and copied),
    // opened as the engine's connection.
    void openDatabase() {
        db = openFreshDatabase(home.file(QStringLiteral("database.mdb")));
        LWParseEngine::mMain::Context().SetConnection(db);
    }
    // The database with the two accounts the readers' pages trade between (sam sells, bob
    // buys), and no error report left from before.
    void openDatabaseWithTraders() {
        openDatabase();
        QFile::remove(LWParseEngine::cErrHandler::ErrorFile());
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('sam', 'x'), ('bob', 'x')"));
    }
    // The rows a snipe needs: its watched auction and its account.
    void addAuctionAndAccount(const QString& item, const QString& user) {
        run(QStringLiteral("INSERT OR IGNORE INTO WatchAuctions (WAuc_Item) VALUES (?)"), {item});
        run(QStringLiteral("INSERT OR IGNORE INTO Users (Usr_UserName, Usr_Password) VALUES (?, 'x')"), {user});
    }
    void run(const QString& sql, const QVariantList& params = {}) {
        db->Execute(sql, params, nullptr, lw::ado::adCmdText);
    }
    // The rows of `sql`, each as its values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) {
        QList<QVariantList> out;
        auto rs = db->Execute(sql, params, nullptr, lw::ado::adCmdText);
        for (; !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                row << rs->Collect(i);
            out << row;
        }
        return out;
    }

    // The data folder's id, as the marks file `marksFile` keeps it; empty without one.
    static QString folderIdIn(const QString& marksFile) {
        auto marks = lw::ado::Connection::create();
        marks->Open(marksFile);
        const auto rs = marks->Execute(QStringLiteral("SELECT Id FROM Folder"), {}, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QString() : rs->Collect(0).toString();
    }

    TempHome home;
    ScopedFakeClock clock{wallTime(2026, 1, 15, 12, 0, 0)};
    FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    QStringList statuses, executed, completed, shown;
    lw::ado::ConnectionPtr db;
};

} // namespace lw::test
