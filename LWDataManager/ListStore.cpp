/*
 * Defines the four view-definition lists as layouts (a key, an XML file in the data folder, fields
 * and a sort field) and the recordset steps that create, compare, read and write them. A list is
 * built by newList plus addRow calls from a defaults function. It is then saved as built
 * (buildAndSave), saved only when the file's content differs (rebuild), or read back from its file
 * and sorted (readOrBuild). Every save writes a temporary file in the same folder and renames it
 * over the list. Errors raised here carry kSource.
 */
#include "LWDataManager/ListStore.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace LWDataManager::store {

using namespace lw::ado;

namespace {

// Fields are appended in this order, and sameList compares them by position along with their types
// and sizes. Changing any entry therefore makes existing files differ, and rebuild rewrites them.
constexpr FieldDef kViewTableFields[] = {
    {"SortAscending", adBoolean, 0},    {"SortColumn", adInteger, 0},    {"Name", adVarWChar, 25},
    {"InterfaceQuery", adVarWChar, 25}, {"Description", adVarWChar, 25},
};

constexpr FieldDef kViewColumnFields[] = {
    {"Interface", adVarWChar, 25},   {"Column", adSmallInt, 0},        {"DefaultWidth", adInteger, 0},
    {"Width", adInteger, 0},         {"Heading", adVarWChar, 25},      {"DisplayCol", adBoolean, 0},
    {"AuctionCol", adBoolean, 0},    {"DescriptionCol", adBoolean, 0}, {"EndTimeCol", adBoolean, 0},
    {"TimeLeftCol", adBoolean, 0},   {"StartTimeCol", adBoolean, 0},   {"BidsCol", adBoolean, 0},
    {"PrimaryKeyCol", adBoolean, 0}, {"StatusCol", adBoolean, 0},
};

constexpr FieldDef kRecordViewFields[] = {
    {"Order", adInteger, 0},   {"Parent", adVarWChar, 25}, {"Key", adVarWChar, 25},      {"Heading", adVarWChar, 25},
    {"Image", adVarWChar, 25}, {"Tag", adVarWChar, 255},   {"Expanded", adVarWChar, 25},
};

constexpr FieldDef kViewAlertFields[] = {
    {"Name", adVarWChar, 25},
    {"Enabled", adBoolean, 0},
    {"CommandText", adVarWChar, 255},
    {"Interface", adVarWChar, 25},
};

const QString kSource = QStringLiteral("LWDataManager.cDataManager");

// Same fields (name, type, size) and the same rows in the same order, a value and an empty
// field told apart.
bool sameList(Recordset& a, Recordset& b) {
    const int fields = a.Fields().Count();
    // Counts are checked first, so the loops below walk two lists of the same shape.
    if (fields != b.Fields().Count() || a.RecordCount() != b.RecordCount())
        return false;
    for (int i = 0; i < fields; ++i) {
        const Field& fa = a.Fields().Item(i);
        const Field& fb = b.Fields().Item(i);
        // A field that matches by name but has another defined size, say 50 instead of 25, makes
        // the lists differ.
        if (fa.Name() != fb.Name() || fa.Type() != fb.Type() || fa.DefinedSize() != fb.DefinedSize())
            return false;
    }
    // Two empty lists are equal here without either cursor being moved.
    if (a.RecordCount() == 0)
        return true;
    for (a.MoveFirst(), b.MoveFirst(); !a.Eof() && !b.Eof(); a.MoveNext(), b.MoveNext()) {
        for (int i = 0; i < fields; ++i) {
            const QVariant va = a.Fields().Item(i).Value();
            const QVariant vb = b.Fields().Item(i).Value();
            // Null is told apart from an empty string: Null against "" returns false, though both
            // read "" as text.
            if (va.isNull() != vb.isNull() || va.toString() != vb.toString())
                return false;
        }
    }
    // Both cursors end past the last row, so whoever holds them must reposition them.
    return a.Eof() && b.Eof();
}

} // namespace

const ListLayout kViewTables{"VIEWTABLELIST", "viewtables.xml", kViewTableFields, "Name"};
const ListLayout kViewColumns{"VIEWCOLLIST", "viewcolumns.xml", kViewColumnFields, "Column"};
const ListLayout kRecordViews{"RECORDVIEWLIST", "recordviews.xml", kRecordViewFields, "Order"};
const ListLayout kViewAlerts{"ALERTLIST", "viewalerts.xml", kViewAlertFields, "Name"};

const ListLayout* layoutFor(const QString& key) {
    // Compares case-sensitively against each of the four keys in turn: "ALERTLIST" gives
    // kViewAlerts, "alertlist" gives null.
    for (const ListLayout* layout : {&kViewTables, &kViewColumns, &kRecordViews, &kViewAlerts}) {
        if (key == QLatin1String(layout->key))
            return layout;
    }
    return nullptr;
}

QString filePath(const ListLayout& layout) {
    return QDir(lw::dataFolder()).filePath(QString::fromLatin1(layout.fileName));
}

bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

RecordsetPtr newList(const ListLayout& layout) {
    auto rst = Recordset::create();
    rst->setCursorLocation(adUseClient);
    for (const FieldDef& f : layout.fields)
        rst->Fields().Append(QString::fromLatin1(f.name), f.type, f.size);
    rst->Open();
    return rst;
}

void addRow(Recordset& rst, std::span<const char* const> names, const QVariantList& values) {
    Q_ASSERT(names.size() == std::size_t(values.size()));
    rst.AddNew();
    for (std::size_t i = 0; i < names.size(); ++i)
        rst.Fields().Item(QString::fromLatin1(names[i])).setValue(values[qsizetype(i)]);
    rst.Update();
}

RecordsetPtr openFile(const QString& path) {
    auto rst = Recordset::create();
    rst->setCursorLocation(adUseClient);
    rst->Open(path);
    return rst;
}

void sortAndRewind(Recordset& rst, const ListLayout& layout) {
    rst.setSort(QString::fromLatin1(layout.sortField));
    if (rst.RecordCount() > 0)
        rst.MoveFirst();
}

void save(Recordset& rst, const ListLayout& layout) {
    // Written beside the list and renamed over it, so that a failed or interrupted save
    // leaves the old list whole. The recordset saves only to a new file.
    const QString path = filePath(layout);
    const QString dir = QFileInfo(path).absolutePath();
    QString temp;
    {
        // The temporary file sits in the list's own folder under a hidden name such as
        // .viewtables.xml.AbC123, so the rename below stays within one folder.
        QTemporaryFile reserve(dir + QStringLiteral("/.") + QString::fromLatin1(layout.fileName) +
                               QStringLiteral(".XXXXXX"));
        // The file is kept when `reserve` closes at the brace, and its name stays reserved until
        // it is removed just below.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw lw::Error(75, QStringLiteral("Cannot write in %1: %2").arg(dir, reserve.errorString()), kSource);
        temp = reserve.fileName();
    }
    QFile::remove(temp);

    // The whole list is stored: a filter its holder has set hides rows, it does not drop them.
    // The holder gets its filter and its place back either way.
    const QString filter = rst.Filter();
    // A bookmark is taken only when the cursor is on a row; at Bof or Eof, or on an empty list,
    // there is no place to return to.
    const QVariant bookmark = rst.RecordCount() > 0 && !rst.Eof() && !rst.Bof() ? rst.Bookmark() : QVariant();
    if (!filter.isEmpty())
        rst.setFilter(adFilterNone);
    // The exception is held rather than left to propagate, so that the filter and position are
    // restored before it is thrown again.
    std::exception_ptr failure;
    try {
        rst.Save(temp, adPersistXML);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!filter.isEmpty())
        rst.setFilter(filter);
    if (bookmark.isValid())
        rst.setBookmark(bookmark);
    if (failure) {
        QFile::remove(temp);
        std::rethrow_exception(failure);
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        // errno is read at once, before QFile::remove can change it.
        const int e = errno;
        QFile::remove(temp);
        throw lw::Error(75, QStringLiteral("Cannot replace %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))),
                        kSource);
    }
}

RecordsetPtr buildAndSave(const ListLayout& layout, void (*addDefaults)(Recordset&)) {
    auto rst = newList(layout);
    addDefaults(*rst);
    save(*rst, layout);
    return rst;
}

void rebuild(const ListLayout& layout, void (*addDefaults)(Recordset&)) {
    auto rst = newList(layout);
    addDefaults(*rst);
    const QString path = filePath(layout);
    if (fileExists(path)) {
        try {
            // The file's recordset is a temporary, released after the comparison; when the lists
            // match, nothing is written.
            if (sameList(*openFile(path), *rst))
                return;
        } catch (const lw::Error&) {
            setAside(path);
        }
    }
    save(*rst, layout);
}

void setAside(const QString& path) {
    // Kept for whoever wants to see what went wrong; the list starts again from its defaults.
    const QString aside = lw::setFileAside(path);
    const QString name = QFileInfo(path).fileName();
    if (aside.isEmpty())
        throw lw::Error(75, QStringLiteral("The view list %1 cannot be read and cannot be moved aside.").arg(path),
                        kSource);
    lw::postNotice(QStringLiteral("The view list %1 could not be read; it was kept as %2 and built again.")
                       .arg(name, QFileInfo(aside).fileName()));
}

RecordsetPtr readOrBuild(const ListLayout& layout, void (*addDefaults)(Recordset&)) {
    const QString path = filePath(layout);
    // An existing file is taken as it is, not compared with the defaults. If it cannot be read,
    // openFile's lw::Error reaches the caller, since only rebuild sets files aside.
    RecordsetPtr rst = fileExists(path) ? openFile(path) : buildAndSave(layout, addDefaults);
    sortAndRewind(*rst, layout);
    return rst;
}

} // namespace LWDataManager::store
