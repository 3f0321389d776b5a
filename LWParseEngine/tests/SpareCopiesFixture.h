#pragma once

// A data folder whose runs end with a bid's outcome held only in memory and in the spare copies
// outside the folder, and the starts that meet those copies next.
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

namespace SendingMarks = LWParseEngine::SendingMarks;

namespace lw::test {

const QString kSent = QStringLiteral("SUCCESSFULLY SENT");
const QString kAnn = QStringLiteral("ann");

// Another program holds the database and the marks file in write transactions, so that nothing
// of a bid reaches either: memory and the spare copies hold it.
struct BothMarksHeld : lw::test::BothHeld {
    explicit BothMarksHeld(const QString& database) : lw::test::BothHeld(database, SendingMarks::FileFor(database)) {}
};

class SpareCopiesTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        LWParseEngine::mMain::Context().SetConnection(nullptr); // the test's starts open their own
        for (const char* item : {"100", "200"}) {
            addAuctionAndAccount(QLatin1String(item), kAnn);
            run(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = '2026-01-15 12:10:00' WHERE WAuc_Item = ?"),
                {QLatin1String(item)});
            run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'ann', 5)"),
                {QLatin1String(item)});
        }
        SendingMarks::ResolveInterrupted(db); // makes the marks file, as the start does
        runtime = home.sparePlace(QStringLiteral("runtime"));
        standard = home.sparePlace(QStringLiteral("run-user"));
        kept = home.sparePlace(QStringLiteral("var-tmp"));
        QDir().mkpath(standard);
    }
    // The places a start finds spare folders in; its runtime folder empty for none.
    void placesOfTheStart(const QString& runtimeFolder) {
        lw::setSparePlacesForTesting(lw::SparePlaces{runtimeFolder, standard, kept});
    }
    // A bid of `item` leaves while another program holds the database and the marks file: its
    // mark and its outcome stay in memory and in the spare copies. Then the run ends, as by a kill.
    void endWithAnOutcomeHeld(const QString& item) {
        BothMarksHeld held(db->DataSource());
        ASSERT_TRUE(held.ok);
        EXPECT_FALSE(SendingMarks::Mark(db, item, kAnn, clock.clock.now()).recorded);
        EXPECT_FALSE(SendingMarks::KeepOutcome(db, {item, kAnn, kSent, clock.clock.now(), QStringLiteral("placed")})
                         .waiting.isEmpty());
        SendingMarks::ForgetForTesting();
    }
    // As endWithAnOutcomeHeld, the run ending while the bid is on its way: only its mark is held.
    void endWithAMarkHeld(const QString& item) {
        BothMarksHeld held(db->DataSource());
        ASSERT_TRUE(held.ok);
        EXPECT_FALSE(SendingMarks::Mark(db, item, kAnn, clock.clock.now()).recorded);
        SendingMarks::ForgetForTesting();
    }
    // The start of the next run, on the database at `path`.
    void startOn(const QString& path, bool* successes = nullptr) {
        db = lw::ado::Connection::create();
        db->Open(path);
        SendingMarks::ResolveInterrupted(db, successes);
    }
    void rearm(const QString& item, const QString& change = QString()) {
        run(QStringLiteral(
                "UPDATE Snipes SET Sni_Status = 'WATCHING', Sni_SystemComments = NULL WHERE Sni_Auction = ?"),
            {item});
        if (!change.isEmpty())
            run(change, {item});
    }
    QStringList row(const QString& item) {
        const auto rs =
            db->Execute(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"),
                        {item}, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QStringList() : QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    }
    static QString folderIdOf(const QString& database) { return folderIdIn(SendingMarks::FileFor(database)); }
    // Every spare copy with what it holds.
    QMap<QString, QByteArray> copiesWithContent() const {
        QMap<QString, QByteArray> content;
        for (const QString& name : copies()) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                content.insert(name, file.readAll());
        }
        return content;
    }
    // Every spare copy in every place, by its file.
    QStringList copies() const {
        QStringList files;
        for (const QString& folder :
             {runtime + QStringLiteral("/Lotwise"), standard + QStringLiteral("/Lotwise"),
              kept + QStringLiteral("/Lotwise-%1").arg(::getuid()), other.filePath(QStringLiteral("Lotwise"))})
            for (const QString& name : QDir(folder).entryList({QStringLiteral("sending-*")}, QDir::Files))
                files << QDir(folder).filePath(name);
        return files;
    }

    QString runtime, standard, kept;
    QTemporaryDir other; // a runtime folder of another name
};

// Data folders made, moved and copied by the test, beside the fixture's own.
class SpareFoldersTest : public SpareCopiesTest {
protected:
    void TearDown() override {
        SendingMarks::SetFolderNumbersForTesting({});
        SpareCopiesTest::TearDown();
    }
    // A data folder of its own at `folder`, with the snipe of `item`; its first start made its
    // marks file.
    void makeDataFolder(const QString& folder, const QString& item) {
        ASSERT_TRUE(QDir().mkpath(folder));
        db = lw::test::openFreshDatabase(QDir(folder).filePath(QStringLiteral("database.mdb")));
        addAuctionAndAccount(item, kAnn);
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, 'ann', 5)"),
            {item});
        startOn(db->DataSource());
    }
    static QString databaseIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("database.mdb")); }
    static std::pair<QString, QString> numbersOf(const QString& folder) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        return {QString::number(quint64(st.st_dev)), QString::number(quint64(st.st_ino))};
    }
    // Warnings the program writes while `work` runs.
    static QStringList warningsOf(const std::function<void()>& work) {
        static QStringList* seen = nullptr;
        QStringList warnings;
        seen = &warnings;
        const QtMessageHandler old =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg && seen)
                    seen->append(text);
            });
        work();
        qInstallMessageHandler(old);
        seen = nullptr;
        return warnings;
    }
};

} // namespace lw::test
