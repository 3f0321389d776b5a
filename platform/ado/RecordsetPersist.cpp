/*
 * Saves the rows a recordset currently shows to a file, as XML or the binary layout, and opens
 * such a file back into a recordset. save copies the field list and the rows in view order into a
 * RecordsetImage before encoding. load picks the reader from the file's first bytes and hands the
 * decoded fields and rows to Recordset::openRows.
 */
#include "platform/ado/RecordsetPersist.h"

#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

} // namespace

void RecordsetPersist::save(Recordset& rs, const QString& path, PersistFormatEnum format) {
    // Checked before any encoding, so an existing path, a directory included, fails without
    // writing anything.
    if (QFileInfo::exists(path))
        throw lw::Error(err::kFileExists, QStringLiteral("The file '%1' already exists.").arg(path), kSource);
    RecordsetImage image;
    image.fields = rs.m_info;
    // Only rows listed in m_view are saved, in view order; rows erased from the view, such as
    // deleted ones, are left out.
    image.rows.reserve(rs.m_view.size());
    for (int r : rs.m_view)
        image.rows.push_back(rs.m_rows[size_t(r)].values);
    const QByteArray data = format == adPersistXML ? rowsetToXml(image) : toBinary(image);
    QString why;
    if (!lw::saveWhole(path, data, &why))
        throw lw::Error(err::kProviderError,
                        QStringLiteral("The recordset could not be saved to '%1': %2").arg(path, why), kSource);
}

void RecordsetPersist::load(Recordset& rs, const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw lw::Error(err::kFileNotFound, QStringLiteral("File could not be found: '%1'.").arg(path), kSource);
    if (!file.open(QIODevice::ReadOnly))
        throw lw::Error(err::kProviderError,
                        QStringLiteral("The file '%1' could not be read: %2").arg(path, file.errorString()), kSource);
    const QByteArray data = file.readAll();
    RecordsetImage image;
    if (data.startsWith("LWRS")) {
        image = fromBinary(data);
    } else {
        // Anything without the binary prefix must be XML: a UTF-8 byte-order mark and leading
        // blanks are skipped, and an empty file or one whose next byte is not '<' is refused.
        qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (i < data.size() && std::isspace(static_cast<unsigned char>(data.at(i))))
            ++i;
        if (i >= data.size() || data.at(i) != '<')
            throw lw::Error(
                err::kProviderError,
                QStringLiteral("Recordset cannot be created from '%1': it is not a saved recordset.").arg(path),
                kSource);
        image = rowsetFromXml(data);
    }
    rs.openRows(std::move(image.fields), std::move(image.rows));
}

} // namespace lw::ado
