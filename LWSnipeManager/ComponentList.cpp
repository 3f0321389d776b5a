/*
 * Reads a component list recordset row by row into ListedComponent values. Row wraps the open
 * recordset and reads one column at a time as text, as yes-no or as a bounded number; a value that
 * does not fit raises lw::Error 13 naming the column and its raw text. Once a row's columns are
 * read, its name is checked: an empty one raises 5, and a name already met, compared in lower
 * case, raises 457.
 */
#include "LWSnipeManager/ComponentList.h"

#include "LWSnipeManager/SettingValues.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

#include <QSet>

namespace LWSnipeManager {

namespace {

const QString kSource = QStringLiteral("cComponentGetter");

// Every bad value goes through here, so all type errors share number 13 and this source.
[[noreturn]] void mismatch(const QString& column, const QString& text) {
    throw lw::Error(13, QStringLiteral("Type mismatch: %1 \"%2\"").arg(column, text), kSource);
}

class Row {
public:
    explicit Row(lw::ado::Recordset& rs) : m_rs(rs) {}

    bool has(const char* column) const { return m_rs.Fields().indexOf(QString::fromLatin1(column)) >= 0; }
    QString text(const char* column) const {
        const QString name = QString::fromLatin1(column);
        const QVariant value = m_rs.Collect(name); // a missing column raises
        // A null value reads as empty text, which a number column then refuses as a mismatch.
        return value.isNull() ? QString() : value.toString();
    }
    bool boolean(const char* column) const {
        const QString t = text(column);
        const std::optional<bool> value = BooleanFromText(t.trimmed());
        if (!value)
            mismatch(QString::fromLatin1(column), t);
        return *value;
    }
    // Parses the trimmed text and checks it against low..high inclusive: " 7 " gives 7, while
    // "40000" for a short column or "7a" raises with the untrimmed text.
    qint64 number(const char* column, qint64 low, qint64 high) const {
        const QString t = text(column);
        bool ok = false;
        const qint64 value = t.trimmed().toLongLong(&ok);
        if (!ok || value < low || value > high)
            mismatch(QString::fromLatin1(column), t);
        return value;
    }

private:
    lw::ado::Recordset& m_rs;
};

} // namespace

std::vector<ListedComponent> ReadComponentList(const QString& fileName) {
    auto rs = lw::ado::Recordset::create();
    rs->Open(fileName);
    std::vector<ListedComponent> list;
    QSet<QString> names;
    while (!rs->Eof()) {
        const Row row(*rs);
        ListedComponent c;
        c.Core = row.boolean("Com_Core");
        c.Description = row.text("Com_Description");
        c.Destination = row.text("Com_Destination").trimmed();
        c.Major = static_cast<short>(row.number("Com_Major", -32768, 32767));
        c.Minor = static_cast<short>(row.number("Com_Minor", -32768, 32767));
        c.Name = row.text("Com_Name").trimmed();
        c.Register = row.boolean("Com_Register");
        c.Revision = static_cast<short>(row.number("Com_Revision", -32768, 32767));
        c.Source = row.text("Com_Source").trimmed();
        c.Info = row.text("Com_Info");
        c.Compressed = row.boolean("Com_Compressed");
        // A missing or empty size is an unknown one, as 0 is: the download's fixed limit holds it.
        c.FileSize = !row.has("Com_FileSize") || row.text("Com_FileSize").trimmed().isEmpty()
                         ? 0
                         : static_cast<qint32>(row.number("Com_FileSize", 0, 2147483647));
        c.Execute = row.boolean("Com_Execute");
        // This is checked only after every column of the row was read, so a type mismatch in the
        // same row is raised first.
        if (c.Name.isEmpty())
            throw lw::Error(5, QStringLiteral("A component of the list has no name."), kSource);
        // "Core" and "core" count as one name.
        if (names.contains(c.Name.toLower()))
            throw lw::Error(457, QStringLiteral("The component %1 is listed twice.").arg(c.Name), kSource);
        names.insert(c.Name.toLower());
        list.push_back(std::move(c));
        rs->MoveNext();
    }
    rs->Close();
    return list;
}

} // namespace LWSnipeManager
