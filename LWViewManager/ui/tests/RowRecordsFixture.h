#pragma once

// Edit Selected Record on the real data view and editors, row by row: what each row opens,
// and that a change saved in the editor changes that record and no other.
#include "RecordCommandsFixture.h"
#include "LWEditManager/ui/cEditMaster.h"

#include <QAbstractButton>
#include <QHash>

namespace lw::test {

// What a row shows ("Anchor | 10 | WATCHING"), and what Edit Selected Record on it does: open
// one of the snipes `opens` names ("4001/alice 4002/alice": each row that shows this opens
// another of them), or, starting with "!", open none and say "<title>|<start of the words>".
struct RowWant {
    const char* shows;
    const char* opens;
};

class RowRecords : public RecordCommandsTest {
protected:
    void SetUp() override {
        RecordCommandsTest::SetUp();
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'x', 'CA')"));
        seed();
    }
    // Six watched auctions, the last without a snipe; on Anchor a snipe of alice and one of bob.
    void seed() {
        run(QStringLiteral("DELETE FROM Snipes"));
        run(QStringLiteral("DELETE FROM WatchAuctions"));
        const struct {
            const char* item;
            const char* description;
        } auctions[] = {{"4001", "Anchor"}, {"4002", "Bell"}, {"4003", "Candle"}, {"4004", "Drum"},
                        {"4005", "Easel"},  {"4006", "Fan"},  {"4007", "Globe"}};
        for (const auto& a : auctions)
            addAuction(QString::fromLatin1(a.item), QString::fromLatin1(a.description), 5,
                       lw::wallTime(2026, 1, 20, 10, 0, 0));
        m_seeded.clear();
        const struct {
            const char* item;
            const char* bidder;
            double bid;
            const char* status;
        } snipes[] = {{"4001", "alice", 10, "WATCHING"},     {"4001", "bob", 20, "WATCHING"},
                      {"4002", "alice", 10, "WATCHING"},     {"4003", "alice", 10, "WATCHING"},
                      {"4004", "alice", 20, "WATCHING"},     {"4005", "bob", 10, "WATCHING"},
                      {"4007", "alice", 30, "ERROR SENDING"}};
        for (const auto& s : snipes) {
            addSnipe(QString::fromLatin1(s.item), QString::fromLatin1(s.bidder), s.bid, QString::fromLatin1(s.status));
            m_seeded.insert(QString::fromLatin1(s.item) + u'/' + QString::fromLatin1(s.bidder), s.bid);
        }
    }
    QString rowText(int row) const {
        QStringList cells;
        for (int c = 0; c < window->Model()->columnCount(); ++c)
            cells << window->Model()->Text(row, c);
        return cells.join(QStringLiteral(" | "));
    }
    // The editor a kind's records open in, and how a test changes a record in it: `value` typed
    // into `field` and saved; `changed` lists the records holding it, as `shown` names them.
    struct Editing {
        const char* form;
        const char* field;
        const char* value;
        const char* shown;   // a record as the tests name it ("4001/alice"), from the editor's columns
        const char* changed; // the records a save changed, so named
        const char* restore; // puts the record named (its parts as parameters) back as seeded
    };
    static const Editing& snipes() {
        static const Editing editing{
            "frmSnipeEdit",
            "txtFields_1",
            "777",
            "Sni_Auction,Sni_Bidder",
            "SELECT group_concat(Sni_Auction || '/' || Sni_Bidder) FROM Snipes WHERE Sni_MaximumBid = 777",
            "UPDATE Snipes SET Sni_MaximumBid = ? WHERE Sni_Auction = ? AND Sni_Bidder = ?"};
        return editing;
    }
    // The record the editor shows, as "4001/alice"; empty for none.
    static QString editorsRecord(const Editing& editing = snipes()) {
        auto* editor = qobject_cast<LWEditManager::EditorForm*>(shownEditor(QString::fromLatin1(editing.form)));
        if (!editor || !editor->Engine())
            return QString();
        LWEditManager::RecordStore& records = editor->Engine()->Records();
        const auto current = records.Current();
        if (!current)
            return QString();
        QStringList parts;
        for (const QString& column : QString::fromLatin1(editing.shown).split(u','))
            parts << current->values.value(records.ColumnIndex(column)).toString();
        return parts.join(u'/');
    }
    // Edit Selected Record on the row selected: what `opens` says (as RowWant). An opened record
    // is returned after a change saved in the editor changed it and no other; `walk`, where not
    // negative, is how many records the editor's walk holds.
    QString command(const QString& opens, const Editing& editing = snipes(), int walk = -1) {
        const QString form = QString::fromLatin1(editing.form);
        prompts.prompter.clear();
        LWEditManager::EditorForms::CloseAll();
        QApplication::processEvents();
        if (opens.startsWith(u'!'))
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        editSelectedRecord();
        if (opens.startsWith(u'!')) {
            const QStringList said = opens.mid(1).split(u'|');
            if (!waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000)) {
                ADD_FAILURE() << "nothing said; the editor shows " << editorsRecord(editing).toStdString();
                return QString();
            }
            EXPECT_EQ(prompts.prompter.last().title, said.value(0));
            EXPECT_TRUE(prompts.prompter.last().text.startsWith(said.value(1)))
                << prompts.prompter.last().text.toStdString();
            QApplication::processEvents();
            EXPECT_FALSE(shownEditor(form)) << "an editor opened on " << editorsRecord(editing).toStdString();
            return QString();
        }
        if (!waitFor([&] { return shownEditor(form) != nullptr; }, 20000)) {
            ADD_FAILURE() << "no editor opened: "
                          << (prompts.prompter.asked().empty() ? std::string()
                                                               : prompts.prompter.last().text.toStdString());
            return QString();
        }
        const QString record = editorsRecord(editing);
        auto* editor = qobject_cast<LWEditManager::EditorForm*>(shownEditor(form));
        if (walk >= 0) {
            EXPECT_EQ(editor->Engine()->Records().Count(), walk) << "the editor's walk";
        }
        editor->NavButton(LWEditManager::cEditMaster::Edit)->click();
        editor->findChild<QLineEdit*>(QString::fromLatin1(editing.field))->setText(QString::fromLatin1(editing.value));
        editor->NavButton(LWEditManager::cEditMaster::Save)->click();
        EXPECT_EQ(conn->Execute(QString::fromLatin1(editing.changed))->Collect(0).toString(), record)
            << "the save changed another record";
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
        QVariantList restore{m_seeded.value(record)};
        for (const QString& part : record.split(u'/'))
            restore << part;
        run(QString::fromLatin1(editing.restore), restore);
        return record;
    }
    // The command on every row of a view of `sql`, each as `want` says for what it shows.
    // With `inOrder`, the rows come in the order `want` gives them (alike rows together).
    void everyRow(const QString& sql, const std::vector<RowWant>& want, bool inOrder = false) {
        open(sql);
        QHash<QString, QString> opens;
        QHash<QString, QStringList> left; // of the snipes rows that show alike open, those not opened yet
        int count = 0;
        for (const RowWant& w : want) {
            opens.insert(QString::fromUtf8(w.shows), QString::fromUtf8(w.opens));
            const QStringList snipes = QString::fromUtf8(w.opens).split(u' ');
            left.insert(QString::fromUtf8(w.shows), w.opens[0] == '!' ? QStringList() : snipes);
            count += w.opens[0] == '!' ? 1 : int(snipes.size());
        }
        const int rows = window->Model()->rowCount();
        ASSERT_EQ(rows, count);
        if (inOrder) {
            QStringList expected, shown;
            for (const RowWant& w : want)
                for (qsizetype n = w.opens[0] == '!' ? 1 : QString::fromUtf8(w.opens).split(u' ').size(); n > 0; --n)
                    expected << QString::fromUtf8(w.shows);
            for (int row = 0; row < rows; ++row)
                shown << rowText(row);
            EXPECT_EQ(shown, expected) << "the rows are not in the grid's sort";
        }
        for (int row = 0; row < rows; ++row) {
            const QString shows = rowText(row);
            SCOPED_TRACE(QStringLiteral("row %1: %2").arg(row).arg(shows).toStdString());
            ASSERT_TRUE(opens.contains(shows)) << "the view shows a row not expected";
            selectRow(row);
            const QString snipe = command(opens.value(shows));
            if (HasFatalFailure())
                return;
            if (!opens.value(shows).startsWith(u'!')) {
                EXPECT_TRUE(left[shows].removeOne(snipe)) << "opened " << snipe.toStdString();
            }
            window->RefreshGrid(true);
            ASSERT_TRUE(waitForRecords(window));
            ASSERT_EQ(window->Model()->rowCount(), rows);
        }
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
    }

    // Edit Selected Record on row `row` of a view of `sql` (of `rows` rows where not negative),
    // which shows `shows`, after another writer's `change` made after the view read it: what
    // `opens` says (as RowWant).
    void afterAChange(const QString& sql, int row, const QString& shows, const QString& change, const QString& opens,
                      int rows = -1) {
        seed();
        open(sql);
        if (rows >= 0) {
            ASSERT_EQ(window->Model()->rowCount(), rows);
        }
        selectRow(row);
        ASSERT_EQ(rowText(row), shows);
        if (!change.isEmpty())
            run(change);
        const QString opened = command(opens);
        if (!opens.startsWith(u'!')) {
            EXPECT_EQ(opened, opens);
        }
        LWEditManager::EditorForms::CloseAll();
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
        QApplication::processEvents();
    }

    QHash<QString, QVariant> m_seeded; // what each record holds as seeded of what a save changes
};

} // namespace lw::test
