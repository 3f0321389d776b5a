#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <functional>

// The four view-definition lists that tell the view manager how to show the database: view
// tables, view columns, the record-view tree and the user's alerts. Each is a disconnected
// recordset kept as a recordset-XML file in the data folder, served and stored by its key.
namespace LWDataManager {

using lw::ado::RecordsetPtr;

// List keys. They are compared exactly: "viewtablelist" names no list.
inline constexpr char kViewTableList[] = "VIEWTABLELIST";
inline constexpr char kViewColList[] = "VIEWCOLLIST";
inline constexpr char kRecordViewList[] = "RECORDVIEWLIST";
inline constexpr char kAlertList[] = "ALERTLIST";

// The list stored under `key`, read from its file, or built from its defaults (and saved)
// when the file is missing; sorted on its sort field (rows of equal value in the order they
// were added) and on its first row. Null for a key that names no list. A file that cannot be
// read throws lw::Error; the record-view tree alone never fails and falls back to its
// defaults.
RecordsetPtr getXMLFile(const QString& key);

// Stores `records` whole as the list named by `key`, replacing its file atomically. A key
// that names no list, or a null recordset, writes nothing and is no error.
void setXMLFile(const QString& key, const RecordsetPtr& records);

// Run at every opening of the database: writes the record-view tree, the view tables and the
// view columns anew from their defaults, and makes sure that a readable alert list exists,
// keeping the user's alerts. `reportStatus` hears each progress text before its step, and a
// line when an unreadable alert file was kept aside. A list that cannot be written throws
// lw::Error.
void refreshViewLists(const std::function<void(const QString&)>& reportStatus = {});

// The file of the list named by `key`, in the data folder; empty for any other key.
QString viewListPath(const QString& key);

} // namespace LWDataManager
