#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace LWEditManager {

// One record kind that has an editor: the form that edits it, the primary key of the table
// its records are kept by (the rows a data view chose are found again by it) and the editor's
// base query, which a where-and-sort text is appended to. What the user is told of a record
// names it as the user knows it (`noun`, and `keyNames` for its key columns: for a snipe, the
// auction and the account), never by its columns.
struct EditorKind {
    QString kind;     // as EditRecords names it, compared exactly
    QString form;     // the editor form's name
    QString keyTable; // the table whose primary key identifies a record
    QStringList keyColumns;
    QString baseSql;
    QString noun;         // one record, in lower case but for names ("snipe", "eBay user")
    QStringList keyNames; // what each key column is to the user ("auction", "account")
};

// The sixteen kinds in the order EditRecords compares them.
const std::vector<EditorKind>& EditorKinds();
// The kind compared exactly (case counts); nothing for a kind without an editor.
std::optional<EditorKind> FindEditorKind(const QString& kind);
// The kind whose editor form is `form`; nothing for a form of no kind.
std::optional<EditorKind> KindOfForm(const QString& form);

// Whether the kind's editor edits every record of its table: its base query neither joins nor
// filters it. Where it does (the auctions bid on, the user's own sales), a key of the table is
// a record of the kind only where that query gives it.
bool ListIsWholeTable(const EditorKind& kind);

// Error 921 and its text, for a kind without an editor.
inline constexpr long kNoEditorError = 921;
QString NoEditorText();

} // namespace LWEditManager
