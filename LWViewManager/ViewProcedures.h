#pragma once

#include "platform/ado/Types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Procedures several parts of the view manager share: the text of a field value, the CSV and
// XML exports, and the reading of a US date.
namespace LWViewManager {

// True when `path` names an existing file or folder.
bool FileExists(const QString& path);

// A field value as the grids and exports write it, the same whatever the locale: dates as
// "yyyy-MM-dd HH:mm:ss" (a date without a time of day as "yyyy-MM-dd"), numbers with a "."
// and no grouping or exponent, Yes/No as "True"/"False", Null as "".
QString ValueText(const QVariant& value);

// One CSV value: quoted (inner quotes doubled) when it holds a comma, a quote, CR or LF.
QString CsvValue(const QString& text);
// A field value as one CSV value: its text (ValueText), where a text that a spreadsheet would
// run as a formula (beginning with "=", "+", "-" or "@", and no number) is written after an
// apostrophe; numbers stay as they are.
QString CsvCell(const QVariant& value);

// Writes every record of `rst` from its current one to the end as CSV, one line per record
// ending in CR LF, no heading line, into a temporary file that then replaces `path`. The
// recordset is closed afterwards. Throws lw::Error when the file cannot be written; `path`
// is then left as it was.
void SaveRecordsetCSV(lw::ado::Recordset& rst, const QString& path);

// Asks, through the prompter, for the file an export writes: a save dialog with the filter of
// its kind that asks before a file is replaced. A name given without an extension gets ".XML"
// or ".CSV", and when that file exists the user is asked before it is replaced (No goes back
// to the dialog). None when cancelled.
std::optional<QString> AskExportFile(bool xml, const QString& title);

// Saves the recordset in the data layer's XML form to a temporary file that then replaces
// `path`; the recordset stays open. Throws lw::Error when it cannot be written, and before
// anything is written when two fields share a name (the file could not be read back).
void SaveRecordsetXML(lw::ado::Recordset& rst, const QString& path);

// `text` read as a US English date ("12/31/2026 1:02:03 PM", "12/31/2026 13:02:03"); a null
// date when it is none.
QDateTime ParseUSDate(const QString& text);

// One cell of tab-separated text: quoted (inner quotes doubled) when it holds a tab, CR or LF
// or begins with a quote, so that it pastes back as one cell.
QString TabCell(const QString& cell);
// Lines of cells (TabCell) joined by tabs, each line ending in CR LF: the clipboard form of a grid.
QString TabText(const QList<QStringList>& lines);

} // namespace LWViewManager
