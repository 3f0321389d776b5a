/*
 * Runs the snipe editor inside the program's own engine against a test auction site, with a fixed
 * clock and scripted answers to every prompt. SetUp clears module state, prepares the program
 * folder and site, and starts the engine. It then shares the parse engine and the standard-process
 * plug-in through the share manager and points the edit manager at the engine's linker and the
 * share manager's database. Each ExecuteProcess key the linker raises is collected in requested.
 * Tests step time with tick() and read results through value(), status() and bids(). TearDown
 * closes editors before ending the engine, then resets every module it touched.
 */
#pragma once

// The snipe editor in the running program against the fake auction site: the program's
// engine (scheduler, downloader, relay) with the parse engine and the standard-processes
// plug-in, the edit manager handed the same relay and database, a fake clock and scripted
// answers.
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cSharer.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/cShareManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Folders.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/SnipeOnSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/ProgramOnSite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace lw::test {

class EditorOnSite : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state left by an earlier test is cleared before anything starts.
        LWEditManager::mMain::ResetForTesting();
        LWParseEngine::cSendGuard::ResetForTesting();
        ASSERT_NO_FATAL_FAILURE(lw::test::PrepareProgramOnSite(site, QStringLiteral(LW_BIN_DIR)));

        // Order matters here: the engine starts, the share manager is built on its shared linker,
        // and the database comes from the share manager.
        engine = std::make_unique<LWSnipeManager::Engine>();
        engine->Start();
        host = std::make_unique<LWSnipeManager::cShareManager>(engine->SharedLinker());
        db = host->Connection();
        ASSERT_TRUE(db);
        const LWTypeLibrary::ISharerPtr processes = lw::test::LoadStandardProcesses();
        ASSERT_TRUE(processes) << "Components/LWProcesses.so was not loaded";
        host->Share(std::make_shared<LWParseEngine::cSharer>());
        host->Share(processes);
        // Sharers are published to the snipe manager and their processes loaded into the engine
        // before the plug-in's Execute runs.
        LWSnipeManager::gSharers = host->Sharers();
        engine->LoadProcesses(host->Processes());
        processes->Execute();

        LWEditManager::mMain::SetLinker(&engine->Linker());
        LWEditManager::mMain::SetConnection(db);
        // Each key passed to ExecuteProcess is appended to requested, for tests to compare with
        // the processes they expect.
        QObject::connect(engine->Linker().events(), &LWTypeLibrary::cLinkerEvents::ExecuteProcess,
                         [this](QString& key) { requested << key; });
    }
    void TearDown() override {
        // Editors are closed and deleted and pending network work is settled first. Only then does
        // the engine end, the pointers get reset, and each module's static state is cleared.
        LWEditManager::EditorForms::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        // Null when SetUp stopped before the engine was made.
        if (engine)
            engine->End();
        LWEditManager::mMain::ResetForTesting();
        engine.reset();
        host.reset();
        LWSnipeManager::ResetProgramState();
        LWParseEngine::mMain::Context().Reset();
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cSendGuard::ResetForTesting();
        lw::setProgramFolderForTesting(QString());
    }

    // Lets the network work started so far finish; the clock stands still.
    void settle() {
        if (!engine)
            return;
        // Events are processed before the wait and again after it, so both queued work and its
        // completions are handled in this thread.
        QCoreApplication::processEvents();
        ASSERT_TRUE(lw::test::waitFor(
            [&] { return engine->Downloader().RunningCount() == 0 && engine->Downloader().WaitingCount() == 0; }));
        QCoreApplication::processEvents();
    }
    void tick() {
        // One process tick of time, then whatever that tick started is allowed to finish.
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        settle();
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        auto rs = db->Execute(sql, params, nullptr, lw::ado::adCmdText);
        // First column of the first row, or a null QVariant when no row matches.
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }
    // Empty string when no snipe matches, since a null QVariant converts to an empty string.
    QString status(const QString& item, const QString& bidder) {
        return value(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = ? AND Sni_Bidder = ?"),
                     {item, bidder})
            .toString();
    }
    // All AcceptBid requests the site has received so far.
    QList<FakeRequest> bids() const { return site.requests(QStringLiteral("AcceptBid")); }

    // The first visible snipe editor among the top-level windows, or null; child() calls it
    // without a check, so an editor must be open.
    LWEditManager::frmSnipeEdit* editor() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<LWEditManager::frmSnipeEdit*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    template <class T> T* child(const char* name) { return editor()->findChild<T*>(QString::fromLatin1(name)); }
    // Opens the snipe editor on the snipes for item, using the database from SetUp; find it
    // afterwards with editor().
    void openSnipe(const QString& item) {
        LWEditManager::cEditManager().EditRecords(QStringLiteral(" WHERE Sni_Auction='%1'").arg(item),
                                                  QStringLiteral("Snipe"), db);
    }

    // These members are built before SetUp and destroyed after TearDown in reverse order, so the
    // site, clock and home outlive the engine TearDown has already ended.
    TempHome home;
    ScopedPrompter prompts;
    ScopedFakeClock clock{lw::wallTime(2026, 11, 1, 9, 30, 0)};
    FakeSite site;
    std::unique_ptr<LWSnipeManager::Engine> engine;
    std::unique_ptr<LWSnipeManager::cShareManager> host;
    lw::ado::ConnectionPtr db;
    QStringList requested;
};

} // namespace lw::test
