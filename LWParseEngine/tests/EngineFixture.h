#pragma once

// The parse engine wired as the host wires it, against the fake site: a relay routed to
// the real download manager, the site's seven hosts and the connection test pointed at
// the fake site, a fake clock, and a private data folder. Every relay event is recorded.
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWDataManager/Schema.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace lw::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.listen());
        for (auto host : {LWParseEngine::mMain::SiteHost::Item, LWParseEngine::mMain::SiteHost::Listings,
                          LWParseEngine::mMain::SiteHost::SignIn, LWParseEngine::mMain::SiteHost::BidderItems,
                          LWParseEngine::mMain::SiteHost::Relisting, LWParseEngine::mMain::SiteHost::Feedback,
                          LWParseEngine::mMain::SiteHost::Contact})
            setSetting(LWParseEngine::mMain::SiteHostSetting(host), site.hostAndPort());
        setSetting(QStringLiteral("ConnectionTestSites"), QStringLiteral("http://") + site.hostAndPort() + u'/');
        LWProcessManager::RouteLinker(linker, &downloads, nullptr);
        auto* events = linker.events();
        using E = LWTypeLibrary::cLinkerEvents;
        QObject::connect(events, &E::StatusChange, [this](QString& s, short&) { statuses << s; });
        QObject::connect(events, &E::ExecuteProcess, [this](QString& k) { executed << k; });
        QObject::connect(events, &E::ProcessComplete, [this](QString& k) { completed << k; });
        QObject::connect(events, &E::NavigateText, [this](QString& h) { shown << h; });
        LWParseEngine::mMain::SetLinker(&linker);
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cNetManager::ResetForTesting();
    }
    void TearDown() override {
        LWParseEngine::mMain::SetLinker(nullptr);
        LWParseEngine::mMain::SetConnection(nullptr);
        LWParseEngine::cNetManager::ResetForTesting();
    }

    static void setSetting(const QString& key, const QString& value, const QString& section = QStringLiteral("ProcessManager")) {
        LWTypeLibrary::LWSetSetting(section, key, value);
    }
    bool waitCompleted(const QString& key, int count = 1) {
        return waitFor([&] { return completed.count(key) >= count; });
    }
    bool sawStatus(const QString& text) const { return statuses.contains(text); }

    // A database holding the tables the engine writes, built from the schema's own
    // description, with the default basket; it becomes the engine's connection.
    void openDatabase() {
        db = lw::ado::Connection::create();
        db->Create(home.file(QStringLiteral("database.mdb")));
        lw::ado::Catalog catalog(*db);
        namespace S = LWDataManager::schema;
        for (const S::Table& t : S::tables()) {
            const QString name = QString::fromLatin1(t.name);
            if (!QStringList{QStringLiteral("Baskets"), QStringLiteral("Snipes"), QStringLiteral("Users"),
                             QStringLiteral("WatchAuctions")}
                     .contains(name))
                continue;
            lw::ado::Table table;
            table.name = name;
            for (const S::Column& c : t.columns) {
                lw::ado::Column col;
                col.name = QString::fromLatin1(c.name);
                col.type = adoType(c.type);
                col.definedSize = c.type == S::Type::Text ? c.size : 0;
                col.defaultValue = QString::fromLatin1(c.defaultValue);
                col.nullable = !c.required;
                col.autoIncrement = c.type == S::Type::AutoNumber;
                col.validationRule = QString::fromLatin1(c.rule);
                table.columns << col;
            }
            for (const S::PrimaryKey& k : S::primaryKeys())
                if (name == QLatin1String(k.table))
                    table.indexes << lw::ado::Index{QStringLiteral("PrimaryKey"), k.columns, true, true, false,
                                                    lw::ado::adIndexNullsDisallow};
            catalog.appendTable(table);
        }
        run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense) VALUES (0, 'DEFAULT', 9999999, 9999999)"));
        LWParseEngine::mMain::SetConnection(db);
    }
    static lw::ado::DataTypeEnum adoType(LWDataManager::schema::Type t) {
        using T = LWDataManager::schema::Type;
        switch (t) {
        case T::Text: return lw::ado::adVarWChar;
        case T::Memo: return lw::ado::adLongVarWChar;
        case T::Long: case T::AutoNumber: return lw::ado::adInteger;
        case T::Integer: return lw::ado::adSmallInt;
        case T::Single: return lw::ado::adSingle;
        case T::Currency: return lw::ado::adCurrency;
        case T::DateTime: return lw::ado::adDate;
        case T::YesNo: return lw::ado::adBoolean;
        }
        return lw::ado::adVariant;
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

    TempHome home;
    ScopedFakeClock clock{wallTime(2026, 1, 15, 12, 0, 0)};
    FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    QStringList statuses, executed, completed, shown;
    lw::ado::ConnectionPtr db;
};

} // namespace lw::test
