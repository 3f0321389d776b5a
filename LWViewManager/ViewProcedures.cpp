#include "LWViewManager/ViewProcedures.h"

#include "LWTypeLibrary/NumberText.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/SaveFile.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace LWViewManager {
namespace {

const QString kSource = QStringLiteral("View Manager");

[[noreturn]] void writeFailed(const QString& path, const QString& why) {
    throw lw::Error(75, QStringLiteral("Could not write the file %1: %2").arg(QDir::toNativeSeparators(path), why),
                    kSource);
}

// `text` in double quotes, inner quotes doubled: one value of CSV or tab-separated text.
QString quoted(const QString& text) {
    QString inner = text;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

std::optional<QString> AskExportFile(bool xml, const QString& title) {
    const QString filter = xml ? QStringLiteral("XML Files (*.xml);;All Files (*.*)")
                               : QStringLiteral("CSV Files (*.csv);;All Files (*.*)");
    lw::Prompter& prompter = lw::Prompter::instance();
    // Exports go where the user keeps documents, and the next one where the last one went.
    const QString kind = QStringLiteral("exports");
    for (;;) {
        const std::optional<QString> chosen =
            prompter.saveFile(title, lw::dialogFolder(kind, QDir::homePath()), filter);
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        lw::rememberDialogFolder(kind, *chosen);
        if (!QFileInfo(*chosen).suffix().isEmpty())
            return chosen; // the dialog asked before this name was replaced
        // The dialog asked about the name as typed; the name written is another one.
        const QString path = *chosen + (xml ? QStringLiteral(".XML") : QStringLiteral(".CSV"));
        if (!QFileInfo::exists(path))
            return path;
        if (prompter.message(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QDir::toNativeSeparators(path)),
                             title.isEmpty() ? QStringLiteral("Export Data") : title, lw::PromptButtons::YesNo,
                             lw::PromptIcon::Warning) == lw::PromptAnswer::Yes)
            return path;
        // No: back to the dialog for another name, as the dialog's own question does.
    }
}

QString ValueText(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return LWTypeLibrary::PlainNumberText(value.toDouble(), QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

QString CsvCell(const QVariant& value) {
    QString text = ValueText(value);
    // A spreadsheet runs a text beginning so as a formula (a leading tab or carriage return is
    // dropped before it looks); a number written as text is none.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (value.typeId() == QMetaType::QString && !text.isEmpty() && formulaStarts.contains(text.front())) {
        bool number = false;
        text.toDouble(&number);
        if (!number)
            text.prepend(u'\'');
    }
    return CsvValue(text);
}

QString CsvValue(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    return quoted(text);
}

void SaveRecordsetCSV(lw::ado::Recordset& rst, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        writeFailed(path, file.errorString());
    const int fields = rst.Fields().Count();
    QString line;
    for (; !rst.Eof(); rst.MoveNext()) {
        line.clear();
        for (int i = 0; i < fields; ++i) {
            if (i)
                line += u',';
            line += CsvCell(rst.Fields().Item(i).Value());
        }
        line += QLatin1String("\r\n");
        if (file.write(line.toUtf8()) < 0)
            writeFailed(path, file.errorString());
    }
    // The old file stays as it was when the disk fills up, in the last buffered bytes too.
    QString why;
    if (!lw::commitWhole(file, &why))
        writeFailed(path, why);
    rst.Close();
}

void SaveRecordsetXML(lw::ado::Recordset& rst, const QString& path) {
    // Fields are read back by name: a file with two fields of one name cannot be read.
    QSet<QString> names;
    for (int i = 0; i < rst.Fields().Count(); ++i) {
        const QString name = rst.Fields().Item(i).Name();
        if (names.contains(name.toLower()))
            throw lw::Error(75,
                            QStringLiteral("The records cannot be exported as XML: two fields are named \"%1\". "
                                           "Give each field a name of its own (AS ...).")
                                .arg(name),
                            kSource);
        names.insert(name.toLower());
    }
    const QFileInfo target(path);
    // The data layer refuses to save over a file: save beside the target, then rename over it.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.export-XXXXXX"));
    if (!temp.open())
        writeFailed(path, temp.errorString());
    const QString tempPath = temp.fileName();
    temp.close();
    QFile::remove(tempPath);
    try {
        rst.Save(tempPath, lw::ado::adPersistXML);
    } catch (const lw::Error& e) {
        QFile::remove(tempPath);
        writeFailed(path, e.description());
    }
    if (std::rename(QFile::encodeName(tempPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        writeFailed(path, why);
    }
}

QDateTime ParseUSDate(const QString& text) {
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    static const QStringList formats = {
        QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy h:mm AP"),
        QStringLiteral("M/d/yyyy H:mm"),       QStringLiteral("M/d/yyyy"),
    };
    const QString t = text.trimmed();
    for (const QString& format : formats) {
        QDateTime dt = us.toDateTime(t, format);
        if (dt.isValid())
            return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    return QDateTime();
}

QString TabCell(const QString& cell) {
    if (!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.startsWith(u'"'))
        return cell;
    return quoted(cell);
}

QString TabText(const QList<QStringList>& lines) {
    QString text;
    for (const QStringList& cells : lines) {
        QStringList quoted;
        for (const QString& cell : cells)
            quoted << TabCell(cell);
        text += quoted.join(u'\t') + QLatin1String("\r\n");
    }
    return text;
}

} // namespace LWViewManager
