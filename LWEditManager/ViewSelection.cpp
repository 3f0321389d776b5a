#include "LWEditManager/ViewSelection.h"

#include "LWEditManager/LookMatch.h"
#include "LWEditManager/RecordWords.h"
#include "LWEditManager/ViewRows.h"
#include "LWEditManager/RowLooks.h"
#include "LWEditManager/ViewShape.h"
#include "platform/Error.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace LWEditManager {
namespace {

using namespace viewrows;

const QString kSource = QStringLiteral("cViewMenu");
const QString kNotFound = QStringLiteral("Record Not Found");
const QString kInOneRow = QStringLiteral("Several Records in One Row");

class Chooser {
public:
    Chooser(const ReadRows& read, const EditorKind& kind, const ShownRow& shown)
        : m_read(read), m_kind(kind), m_shown(shown), m_chosen(!shown.names.isEmpty()) {}

    ViewChoice Choose(const QString& viewSql) {
        readKindFields();
        m_shape = ShapeOfView(viewSql, m_kind, SchemaReads(m_read));
        try {
            if (m_shape.form == ViewShape::Keyed && readThroughQuery())
                return finishThroughQuery();
        } catch (const lw::Error&) {
            // The query with the key added is not taken where the view's own may be: rows are
            // matched by what they show, as the view runs.
        }
        m_walk.emplace(int(m_keyForms.size()), m_shown.position);
        m_choice = ViewChoice();
        m_at = 0;
        m_read(
            viewSql, [this](const Fields& all) { return pickViewFields(all); },
            [this](const QVariantList& values) { m_byKey ? keyRow(values) : lookRow(values); });
        if (!m_choice.refusal.isEmpty())
            return std::move(m_choice);
        return m_byKey ? finishByKey() : finishByLook();
    }

private:
    // The kind's records as the editor's store reads them; the kind's own list of them.
    void readKindFields() {
        KindFields fields = ReadKindFields(m_read, m_kind);
        m_base = std::move(fields.base);
        m_keyAtBase = std::move(fields.keyAtBase);
        m_keyForms = std::move(fields.keyForms);
        m_byLook.emplace(int(m_keyForms.size()));
        if (!ListIsWholeTable(m_kind))
            readList();
    }

    // The keys of the kind's own records, where its list is not its whole table: a key the view
    // gives is one of its records only where the list holds it.
    void readList() {
        std::vector<LookDigest> list;
        m_read(
            m_kind.baseSql, [this](const Fields&) { return m_keyAtBase; },
            [&](const QVariantList& values) {
                if (const std::optional<QVariantList> key = RecordStore::StoredKey(values, m_keyForms, nullptr))
                    list.push_back(DigestOf(LookOf(*key)));
            });
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        list.shrink_to_fit();
        m_list = std::move(list);
    }

    // Puts the record of `key` (as the store keeps it) into the walk, where it is one of the
    // kind's records; the chosen row's key that is not is kept for the words.
    void addToWalk(const QVariantList& key, bool match, int here) {
        if (m_list && !std::binary_search(m_list->begin(), m_list->end(), DigestOf(LookOf(key)))) {
            if (match && !m_notInList)
                m_notInList = key;
            return;
        }
        m_walk->Add(key, match, here);
    }

    // The chosen row's record is not in the walk because it is not one of the kind's records.
    bool refusedNotInList() {
        if (!m_notInList)
            return false;
        refuse(kNotFound, RecordWords::NotInList(m_kind, *m_notInList));
        return true;
    }

    void refuse(const QString& title, const QString& text) {
        m_choice.title = title;
        m_choice.refusal = text;
    }

    // What the view's rows are matched by: the key columns where the view shows them, else the
    // fields of the kind's records it shows (read from the kind's tables, whatever the view
    // calls them). The chosen row's values are those of the same places.
    QList<int> pickViewFields(const Fields& all) {
        if (m_chosen && m_shown.values.size() != all.size()) {
            refuse(kNotFound, RecordWords::LookGone(m_kind)); // the view's fields are not the ones it showed
            return {};
        }
        const QList<int> keyAt = placesOf(namesOf(all), m_kind.keyColumns);
        m_byKey = !keyAt.contains(-1);
        QList<int> places = keyAt;
        if (!m_byKey) {
            const LookPlaces look = PlacesOfLook(all, m_base);
            places = look.view;
            m_lookAtBase = look.base;
        }
        m_fields = at(all, places);
        if (!m_chosen)
            return places;
        const QVariantList wanted = at(m_shown.values, places);
        if (m_shape.form == ViewShape::TableTwice && !m_byKey) {
            refuse(kInOneRow, RecordWords::JoinsToItself(m_kind, m_shown.usersSql));
        } else if (m_byKey) {
            if (m_shape.form == ViewShape::TableTwice) {
                // The key a row shows may be another record's than the fields beside it (or
                // its columns two records'): checked against the record before it opens.
                m_shownOfKind = PlacesOfLook(all, m_base);
                m_shownOfKindLook = LookOf(at(m_shown.values, m_shownOfKind->view));
            }
            QList<int> empty;
            for (int i = 0; i < wanted.size(); ++i)
                if (wanted[i].isNull())
                    empty << i;
            // Key columns are never empty: the row shows no record (a join's side without one).
            if (!empty.isEmpty())
                refuse(kNotFound, RecordWords::NoRecordInRow(m_kind, empty));
        } else if (places.isEmpty()) {
            refuse(kNotFound, RecordWords::NoFieldsShown(m_kind, m_shown.usersSql));
        } else if (m_shape.form == ViewShape::Merges) {
            refuse(kInOneRow, RecordWords::MergesRows(m_kind, m_shown.usersSql));
        } else if (allNull(wanted)) {
            refuse(kNotFound, RecordWords::NoFieldsFilled(m_kind));
        }
        m_wanted = wanted;
        m_wantedLook = LookOf(wanted);
        if (!m_choice.refusal.isEmpty())
            return {};
        if (m_byKey)
            return places;
        // The chosen row is found again by every field it shows, not only those of the kind.
        m_lookPlaces = places;
        m_allFields = all;
        m_wantedRow = LookOf(m_shown.values);
        QList<int> every;
        for (int i = 0; i < all.size(); ++i)
            every << i;
        return every;
    }

    void keyRow(const QVariantList& values) {
        const int here = m_at++;
        if (anyNull(values))
            return; // no record: the walk leaves the row out
        const bool match = m_chosen && LookOf(typed(values, m_fields)) == m_wantedLook;
        RecordStore::KeyRefusal refusal;
        const std::optional<QVariantList> key = RecordStore::StoredKey(values, m_keyForms, &refusal);
        if (!key) {
            // Taken as another value, the key would open another record: the row is left out.
            if (match && !m_refused)
                m_refused = std::make_pair(refusal, values);
            return;
        }
        addToWalk(*key, match, here);
    }

    ViewChoice finishByKey() {
        if (m_chosen && m_walk->chosenAt >= 0 && m_shownOfKind && !holdsWhatTheRowShows()) {
            refuse(kInOneRow, RecordWords::JoinsToItself(m_kind, m_shown.usersSql));
            return std::move(m_choice);
        }
        if (!m_chosen || m_walk->chosenAt >= 0)
            return done();
        if (refusedNotInList())
            return std::move(m_choice);
        if (m_refused)
            return refused(*m_refused);
        return keyNotInView();
    }

    // Whether the chosen record holds every field of the kind the chosen row shows, as it shows
    // it: a view that reads the kind's table twice shows no field of another record beside it.
    bool holdsWhatTheRowShows() {
        const int width = int(m_keyForms.size());
        const Fields fields = at(m_base, m_shownOfKind->base);
        const QByteArray chosen = LookOf(m_walk->keys.At(size_t(m_walk->chosenAt)));
        bool holds = false;
        m_read(
            m_kind.baseSql, [&](const Fields&) { return m_keyAtBase + m_shownOfKind->base; },
            [&](const QVariantList& values) {
                const std::optional<QVariantList> key =
                    RecordStore::StoredKey(values.mid(0, width), m_keyForms, nullptr);
                if (key && LookOf(*key) == chosen)
                    holds = LookOf(typed(values, fields, width)) == m_shownOfKindLook;
            });
        return holds;
    }

    // The chosen record's key (m_wanted) is in none of the view's rows now: still kept, under
    // the same key, or gone from the kind's records?
    ViewChoice keyNotInView() {
        bool kept = false;
        m_read(
            m_kind.baseSql, [this](const Fields&) { return m_keyAtBase; },
            [&](const QVariantList& values) { kept = kept || LookOf(typed(values, m_keyForms)) == m_wantedLook; });
        refuse(kNotFound,
               kept ? RecordWords::KeyLeftTheView(m_kind, m_wanted) : RecordWords::KeyGone(m_kind, m_wanted));
        return std::move(m_choice);
    }

    // Runs the view's query with the key of its one record of the kind added (ShapeOfView): each
    // row's record is the one its key names. False, having read no row, where the query does not
    // give the fields the view showed, or reads the key from elsewhere than the kind's table.
    bool readThroughQuery() {
        const int width = int(m_keyForms.size());
        bool through = true;
        m_walk.emplace(width, m_shown.position);
        m_read(
            m_shape.keyedSql,
            [&](const Fields& all) -> QList<int> {
                const int own = int(all.size()) - width;
                through = own >= 0 && (!m_chosen || m_shown.values.size() == own);
                for (int k = 0; through && k < width; ++k)
                    through = originOf(all[own + k]) == originOf(m_keyForms[k]);
                if (!through)
                    return {};
                m_fields = all.mid(0, own);
                m_keyThrough = all.mid(own);
                QList<int> places;
                if (m_chosen && m_shown.key.size() == width) {
                    m_byShownKey = true;
                    m_wanted = m_shown.key;
                    m_wantedLook = LookOf(m_shown.key);
                    if (anyNull(m_shown.key)) {
                        refuse(kNotFound, noRecordInRow(all));
                        return {};
                    }
                } else if (m_chosen) {
                    // The row came without its key: it is found again by everything it shows.
                    m_wantedLook = LookOf(m_shown.values);
                    for (int i = 0; i < own; ++i)
                        places << i;
                }
                for (int k = 0; k < width; ++k)
                    places << own + k;
                return places;
            },
            [&](const QVariantList& values) { throughRow(values); });
        return through;
    }

    // A row the query joins to no record: where the view shows the key columns, the words name
    // those the row leaves empty.
    QString noRecordInRow(const Fields& all) const {
        const QList<int> shownAt = placesOf(namesOf(all), m_kind.keyColumns);
        QList<int> empty;
        for (int k = 0; k < shownAt.size(); ++k)
            if (shownAt[k] >= 0 && m_shown.values.value(shownAt[k]).isNull())
                empty << k;
        return shownAt.contains(-1) || empty.isEmpty() ? RecordWords::NoRecordBehindRow(m_kind)
                                                       : RecordWords::NoRecordInRow(m_kind, empty);
    }

    void throughRow(const QVariantList& values) {
        const int here = m_at++;
        const int own = int(values.size()) - int(m_keyThrough.size());
        const QVariantList key = values.mid(own);
        bool match = false;
        if (m_byShownKey) {
            match = !anyNull(key) && LookOf(typed(key, m_keyThrough)) == m_wantedLook;
        } else if (m_chosen && LookOf(typed(values.mid(0, own), m_fields)) == m_wantedLook) {
            match = true;
            m_keysAlike.insert(anyNull(key) ? QByteArray() : LookOf(typed(key, m_keyThrough)));
        }
        if (anyNull(key))
            return; // a join's side without a record of the kind: the walk leaves the row out
        RecordStore::KeyRefusal refusal;
        const std::optional<QVariantList> stored = RecordStore::StoredKey(key, m_keyForms, &refusal);
        if (!stored) {
            if (match && !m_refused)
                m_refused = std::make_pair(refusal, key);
            return;
        }
        addToWalk(*stored, match, here);
    }

    ViewChoice finishThroughQuery() {
        if (!m_choice.refusal.isEmpty())
            return std::move(m_choice);
        if (m_keysAlike.size() > 1) {
            refuse(QStringLiteral("Several Records Alike"), RecordWords::SeveralAlike(m_kind, m_shown.usersSql));
            return std::move(m_choice);
        }
        if (!m_chosen || m_walk->chosenAt >= 0)
            return done();
        if (refusedNotInList())
            return std::move(m_choice);
        if (m_refused)
            return refused(*m_refused);
        if (m_byShownKey)
            return keyNotInView();
        refuse(kNotFound, m_keysAlike.contains(QByteArray()) ? RecordWords::NoRecordBehindRow(m_kind)
                                                             : RecordWords::LookGone(m_kind));
        return std::move(m_choice);
    }

    void lookRow(const QVariantList& values) {
        const int here = m_at++;
        const QVariantList shows = typed(m_wantedRow.isEmpty() ? values : at(values, m_lookPlaces), m_fields);
        if (allNull(shows)) {
            if (m_chosen && m_shown.looks && !m_wantedRow.isEmpty())
                m_looks.Add(typed(values, m_allFields));
            m_byLook->AddRow(std::nullopt); // a join's side without a record of the kind
            return;
        }
        const QByteArray look = LookOf(shows);
        m_byLook->AddRow(DigestOf(look));
        if (m_chosen && m_shown.looks && !m_wantedRow.isEmpty())
            m_looks.Add(typed(values, m_allFields));
        if (m_chosen && look == m_wantedLook && LookOf(typed(values, m_allFields)) == m_wantedRow)
            m_like.push_back(here);
    }

    // Each row's record is the one record of the kind that holds what the row shows of it;
    // where several hold it, the row shows none of them that can be told.
    ViewChoice finishByLook() {
        m_byLook->Seal();
        int alike = 0;
        std::optional<QVariantList> chosenKey;
        std::optional<Refused> chosenRefused;
        if (m_byLook->Rows() > 0)
            MatchRecords(m_read, m_kind, {m_base, m_keyAtBase, m_keyForms}, m_lookAtBase, *m_byLook,
                         [&](const QByteArray& look, const QVariantList& asRead) {
                             if (!m_chosen || look != m_wantedLook || ++alike > 1)
                                 return;
                             RecordStore::KeyRefusal refusal;
                             chosenKey = RecordStore::StoredKey(asRead, m_keyForms, &refusal);
                             if (!chosenKey)
                                 chosenRefused = std::make_pair(refusal, asRead);
                         });
        auto like = m_like.begin();
        QVariantList key;
        for (int r = 0; r < m_byLook->Rows(); ++r) {
            if (like != m_like.end() && *like == r) {
                ++like;
                if (alike == 1 && chosenKey)
                    m_walk->Add(*chosenKey, true, r);
            } else if (m_byLook->RecordOf(r, &key)) {
                m_walk->Add(key, false, r);
            }
        }
        m_byLook.reset(); // what matching held goes before the walk is handed on
        if (!m_chosen)
            return done();
        if (alike == 0 && !m_like.empty())
            refuse(kNotFound, RecordWords::FromAnotherTable(m_kind)); // the view still shows the row
        else if (alike == 0)
            refuse(kNotFound, RecordWords::LookGone(m_kind));
        else if (alike > 1)
            refuse(QStringLiteral("Several Records Alike"), RecordWords::SeveralAlike(m_kind, m_shown.usersSql));
        else if (chosenRefused)
            return refused(*chosenRefused);
        else if (m_shown.lookKey && !sameKey(*m_shown.lookKey, *chosenKey))
            // The one record that shows what the row showed is not the one the row stood for as
            // the view read it (another writer swapped what they hold): never opened in its place.
            refuse(kNotFound, RecordWords::ViewChangedSinceRead(m_kind));
        else if (!m_like.empty() && m_shown.looks && (m_wantedRow.isEmpty() || m_looks != *m_shown.looks))
            // Another writer changed the view's records since it was read: the one record that
            // shows what the row showed may not be the one the row showed.
            refuse(kNotFound, RecordWords::ViewChangedSinceRead(m_kind));
        else
            return done(); // which refuses where no row of the view shows the record now
        return std::move(m_choice);
    }

    static bool sameKey(const QVariantList& a, const QVariantList& b) { return !a.isEmpty() && LookOf(a) == LookOf(b); }

    ViewChoice refused(const Refused& why) {
        const auto& [refusal, asRead] = why;
        refuse(QStringLiteral("Record Editor Error"),
               refusal.column < 0
                   ? QStringLiteral("A record key has the wrong size.")
                   : RecordWords::KeyNotTaken(m_kind, refusal.column, asRead.value(refusal.column), refusal.taken));
        return std::move(m_choice);
    }

    ViewChoice done() {
        if (m_chosen && m_walk->chosenAt < 0) { // never another record in its place
            refuse(kNotFound, RecordWords::LookLeftTheView(m_kind));
            return std::move(m_choice);
        }
        m_walk->keys.Squeeze();
        QStringList forms;
        for (const RecordStore::Column& form : std::as_const(m_keyForms))
            forms << RecordStore::KeyForm(form);
        m_choice.keys = StoredKeys(std::move(m_walk->keys), forms);
        m_choice.row = std::max(m_walk->chosenAt, 0); // 0 where no row is chosen
        return std::move(m_choice);
    }

    const ReadRows& m_read;
    const EditorKind& m_kind;
    const ShownRow& m_shown;
    const bool m_chosen;
    Fields m_base;          // the kind's fields
    QList<int> m_keyAtBase; // its key columns among them
    Fields m_keyForms;      // and theirs
    ViewShape m_shape;
    bool m_byKey = false;
    bool m_byShownKey = false;    // through the query: the chosen row came with its key
    Fields m_keyThrough;          // the key's fields the query gives
    QSet<QByteArray> m_keysAlike; // the keys of the rows that show all the chosen row shows
    Fields m_fields;              // the view's fields its rows are matched by
    QList<int> m_lookAtBase;      // for a view without the key: where each of them is among the kind's
    QVariantList m_wanted;        // what the chosen row shows of them
    QByteArray m_wantedLook;
    QList<int> m_lookPlaces; // without the key, the chosen row read whole: where m_fields are among its fields
    Fields m_allFields;      // and all of them
    QByteArray m_wantedRow;  // what the chosen row shows, every field
    int m_at = 0;            // rows of the view read so far
    std::optional<RowsByLook> m_byLook; // without the key: the record each row shows
    std::vector<int> m_like;            // the rows that show what the chosen row shows
    ViewLooks m_looks;                  // what the view shows now, every row
    std::optional<Refused> m_refused;
    std::optional<std::vector<LookDigest>> m_list; // the kind's own keys, where not its whole table
    std::optional<QVariantList> m_notInList;       // the chosen row's key, not one of them
    std::optional<Walk> m_walk;
    // Where the query reads the kind's table twice and the rows show its key: the fields of the
    // kind the chosen row shows, and what it shows of them.
    std::optional<LookPlaces> m_shownOfKind;
    QByteArray m_shownOfKindLook;
    ViewChoice m_choice;
};

} // namespace

ViewChoice ChooseViewRecord(const ReadRows& read, const QString& viewSql, const EditorKind& kind,
                            const ShownRow& shown) {
    return Chooser(read, kind, shown).Choose(viewSql);
}

} // namespace LWEditManager
