/*
 * Loads a view table's settings and columns from the two view lists and writes the user's sort and
 * widths back. LoadData finds the kind's row in the table list and learns the field names by
 * running the stored query with a false condition. It then builds one cColumn for each matching
 * row of the column list and records which positions take each role. SaveData walks the same lists
 * by name and column number and writes only the sort and the widths, while the sort helpers map
 * the sort column to the field that is actually sorted on.
 */
#include "LWViewManager/cTable.h"

#include "LWDataManager/ViewLists.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("View Manager");

bool flag(lw::ado::Recordset& rst, const char* name) {
    const QVariant v = rst.Fields().Item(QString::fromLatin1(name)).Value();
    return !v.isNull() && v.toBool();
}

QString text(lw::ado::Recordset& rst, const char* name) {
    return rst.Fields().Item(QString::fromLatin1(name)).Value().toString();
}

long number(lw::ado::Recordset& rst, const char* name) {
    return static_cast<long>(rst.Fields().Item(QString::fromLatin1(name)).Value().toLongLong());
}

// Every list read goes through getXMLFile, and a null recordset becomes error 91 naming the list.
lw::ado::RecordsetPtr list(const char* key) {
    lw::ado::RecordsetPtr rst = LWDataManager::getXMLFile(QString::fromLatin1(key));
    if (!rst)
        throw lw::Error(91, QStringLiteral("The view list %1 is not available.").arg(QLatin1String(key)), kSource);
    return rst;
}

} // namespace

void cTable::LoadData(const QString& Interface) {
    lw::ado::RecordsetPtr tables = list(LWDataManager::kViewTableList);
    if (tables->RecordCount() > 0)
        tables->MoveFirst();
    // This is a linear search by exact, case-sensitive name, and running off the end gives error
    // 122.
    while (!tables->Eof() && text(*tables, "Name") != Interface)
        tables->MoveNext();
    if (tables->Eof())
        throw lw::Error(122, QStringLiteral("Requested Interface does not exist!"), kSource);
    Name = Interface;
    Heading = text(*tables, "Description");
    SortAsc = flag(*tables, "SortAscending");
    const long sortColumn = number(*tables, "SortColumn");
    InterfaceQuery = text(*tables, "InterfaceQuery");
    tables->Close();

    // An empty result tells the field names.
    QString query = InterfaceQuery;
    // Removing ']' keeps the name from closing the bracketed identifier early, so "A]B" becomes
    // "AB".
    query.remove(u']');
    // WHERE 1=2 returns no rows, so only the field list comes back.
    lw::ado::RecordsetPtr fields = mMain::RequireConnection()->Execute(
        QStringLiteral("SELECT * FROM [") + query + QStringLiteral("] WHERE 1=2"), {}, nullptr, lw::ado::adCmdText);

    lw::ado::RecordsetPtr columns = list(LWDataManager::kViewColList);
    Columns.Clear();
    for (columns->MoveFirst(); !columns->Eof(); columns->MoveNext()) {
        if (text(*columns, "Interface") != Interface)
            continue;
        auto column = std::make_shared<cColumn>();
        const long index = number(*columns, "Column");
        // The list stores 0-based field indexes, so list column 0 becomes Position 1.
        column->Position = index + 1;
        column->DefaultWidth = number(*columns, "DefaultWidth");
        column->Width = number(*columns, "Width");
        column->Heading = text(*columns, "Heading");
        // An index outside the query's fields is error 3265.
        if (index < 0 || index >= fields->Fields().Count())
            throw lw::Error(3265,
                            QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal."),
                            kSource);
        const QString field = fields->Fields().Item(static_cast<int>(index)).Name();
        const QString twin = RawTwinOf(field);
        // A "REPLACE_Price" field is kept as "Price", so a sort reads the raw amount rather than
        // the formatted text.
        column->Name = twin.isEmpty() ? field : twin;
        const struct {
            const char* flag;
            long* member;
        } roles[] = {{"DisplayCol", &DisplayCol},     {"EndTimeCol", &EndTimeCol}, {"TimeLeftCol", &TimeLeftCol},
                     {"StartTimeCol", &StartTimeCol}, {"BidsCol", &BidsCol},       {"AuctionCol", &AuctionCol},
                     {"StatusCol", &StatusCol}};
        // Each role flag set on this row records its Position, and a later row with the same flag
        // overrides an earlier one.
        for (const auto& role : roles)
            if (flag(*columns, role.flag))
                *role.member = column->Position;
        // ColumnAt finds columns by this key, the Position as text.
        Columns.Add(column, QString::number(column->Position));
    }
    columns->Close();
    // The stored SortColumn is used as a Position directly, with no plus 1. A value naming no
    // column is error 5.
    m_sortColumn = ColumnAt(sortColumn);
    if (!m_sortColumn)
        throw lw::Error(5,
                        QStringLiteral("Invalid procedure call or argument: the view %1 has no column %2 to sort on.")
                            .arg(Interface)
                            .arg(sortColumn),
                        kSource);
}

void cTable::SaveData() {
    lw::ado::RecordsetPtr tables = list(LWDataManager::kViewTableList);
    if (tables->RecordCount() > 0)
        tables->MoveFirst();
    while (!tables->Eof() && text(*tables, "Name") != Name)
        tables->MoveNext();
    if (!tables->Eof()) {
        tables->Fields().Item(QStringLiteral("Description")).setValue(Heading);
        tables->Fields().Item(QStringLiteral("SortAscending")).setValue(SortAsc);
        // Stores the Position, or 0 when there is no sort column; LoadData would reject a 0 on the
        // next load.
        tables->Fields()
            .Item(QStringLiteral("SortColumn"))
            .setValue(qlonglong(m_sortColumn ? m_sortColumn->Position : 0));
        tables->Update();
    }
    // Written back even when the name was not found, in which case the list is unchanged.
    LWDataManager::setXMLFile(QString::fromLatin1(LWDataManager::kViewTableList), tables);
    tables->Close();

    lw::ado::RecordsetPtr columns = list(LWDataManager::kViewColList);
    for (columns->MoveFirst(); !columns->Eof(); columns->MoveNext()) {
        if (text(*columns, "Interface") != Name)
            continue;
        // This uses the same index-plus-1 mapping as LoadData, and rows whose column is no longer
        // loaded are skipped.
        if (const cColumnPtr column = ColumnAt(number(*columns, "Column") + 1)) {
            columns->Fields().Item(QStringLiteral("Width")).setValue(qlonglong(column->Width));
            columns->Update();
        }
    }
    LWDataManager::setXMLFile(QString::fromLatin1(LWDataManager::kViewColList), columns);
    columns->Close();
}

void cTable::SetSortColumn(const cColumnPtr& column) {
    // Only choosing the same Position again toggles the direction; a different column keeps the
    // current direction.
    if (column && m_sortColumn && column->Position == m_sortColumn->Position)
        SortAsc = !SortAsc;
    m_sortColumn = column;
}

long cTable::LastPosition() const {
    long last = 0;
    for (const auto& column : Columns)
        last = std::max(last, column->Position);
    return last;
}

long cTable::SortPosition(long position) const {
    // With TimeLeftCol 5 and a column at EndTimeCol 3, sorting on position 5 reads position 3's
    // field.
    if (position == TimeLeftCol && EndTimeCol > 0 && ColumnAt(EndTimeCol))
        return EndTimeCol;
    return position;
}

QString cTable::SortField() const {
    if (!m_sortColumn)
        return QString();
    const cColumnPtr sorted = ColumnAt(SortPosition(m_sortColumn->Position));
    // Falls back to the sort column's own field when the mapped position has no column.
    return sorted ? sorted->Name : m_sortColumn->Name;
}

QString RawTwinOf(const QString& fieldName) {
    const QLatin1String prefix("REPLACE_");
    // The match is case-insensitive, so "replace_Bid" gives "Bid". "REPLACE_" alone gives an empty
    // string, the same as no twin.
    return fieldName.startsWith(prefix, Qt::CaseInsensitive) ? fieldName.mid(prefix.size()) : QString();
}

} // namespace LWViewManager
