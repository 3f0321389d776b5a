// The binary form of a saved recordset: a header, the fields, the rows, an end mark.

#include "platform/ado/Errors.h"
#include "platform/ado/RecordsetPersist.h"
#include "platform/ado/TypeMap.h"

#include <QDataStream>
#include <QIODevice>

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");
// Written as exactly 4 raw bytes, and kEnd as 5, without the terminating null; fromBinary compares
// the same counts.
constexpr char kMagic[] = "LWRS";
constexpr char kEnd[] = "LWEND";
// fromBinary takes only this version: any other value in the header is refused as an unknown
// version.
constexpr quint32 kVersion = 1;

lw::Error invalid(const QString& why) {
    return lw::Error(err::kProviderError,
                     QStringLiteral("Recordset cannot be created. The saved recordset is incomplete or "
                                    "invalid (%1).")
                         .arg(why),
                     kSource);
}

// How a value of a type is written: by its kind.
enum class Kind : quint8 { Text, Integer, Real, Boolean, Date, Bytes };

Kind kindOf(DataTypeEnum t) {
    // Integer types are checked first, so whatever isIntegerType accepts is written as a 64-bit
    // integer; any type neither it nor the cases below name, text among them, falls to Text.
    if (isIntegerType(t))
        return Kind::Integer;
    switch (t) {
    case adSingle:
    case adDouble:
    case adCurrency:
        return Kind::Real;
    case adBoolean:
        return Kind::Boolean;
    case adDate:
        return Kind::Date;
    case adBinary:
    case adLongVarBinary:
        return Kind::Bytes;
    default:
        return Kind::Text;
    }
}

} // namespace

QByteArray RecordsetPersist::toBinary(const RecordsetImage& image) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixing the stream version keeps the encoding of strings, doubles and byte arrays the same
    // for the writer and for fromBinary, which sets the same version.
    s.setVersion(QDataStream::Qt_6_0);
    s.writeRawData(kMagic, 4);
    // After the magic: the version, the field count, then for each field its name and its type,
    // defined size and attributes as 32-bit integers.
    s << kVersion << quint32(image.fields.size());
    for (const auto& f : image.fields)
        s << f.name << qint32(f.type) << qint32(f.definedSize) << qint32(f.attributes);
    s << quint64(image.rows.size());
    for (const auto& row : image.rows) {
        for (int i = 0; i < image.fields.size(); ++i) {
            const QVariant& v = row.at(i);
            // Each value is led by a presence byte: 0 for Null or an invalid variant, with nothing
            // after it; 1 followed by the value in its kind's encoding.
            if (v.isNull() || !v.isValid()) {
                s << quint8(0);
                continue;
            }
            s << quint8(1);
            // The encoding follows the field's declared type, not the variant's own type, so
            // fromBinary decodes with the same kindOf call.
            switch (kindOf(image.fields[i].type)) {
            case Kind::Integer:
                s << qint64(v.toLongLong());
                break;
            case Kind::Real:
                s << v.toDouble();
                break;
            case Kind::Boolean:
                s << quint8(v.toBool() ? 1 : 0);
                break;
            case Kind::Date:
                // A QDateTime goes through dateText, anything else as its string; fromBinary
                // parses this text with parseDateText and refuses what does not parse.
                s << (v.typeId() == QMetaType::QDateTime ? dateText(v.toDateTime()) : v.toString());
                break;
            case Kind::Bytes:
                s << v.toByteArray();
                break;
            case Kind::Text:
                s << (v.typeId() == QMetaType::QDateTime ? dateText(v.toDateTime()) : v.toString());
                break;
            }
        }
    }
    s.writeRawData(kEnd, 5);
    return out;
}

RecordsetImage RecordsetPersist::fromBinary(const QByteArray& data) {
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    char magic[4];
    if (s.readRawData(magic, 4) != 4 || QByteArray(magic, 4) != QByteArray(kMagic, 4))
        throw invalid(QStringLiteral("not a saved recordset"));
    quint32 version = 0, fieldCount = 0;
    s >> version >> fieldCount;
    if (s.status() != QDataStream::Ok || version != kVersion)
        throw invalid(QStringLiteral("unknown version"));
    // Bounds the field count before any field is read, so a damaged header cannot drive a huge
    // loop.
    if (fieldCount > 4096)
        throw invalid(QStringLiteral("too many fields"));
    RecordsetImage image;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldInfo f;
        qint32 type = 0, size = 0, attributes = 0;
        s >> f.name >> type >> size >> attributes;
        f.type = DataTypeEnum(type);
        f.definedSize = size;
        f.attributes = attributes;
        // An empty name counts as damage, as does any read that left the stream's status not Ok.
        if (s.status() != QDataStream::Ok || f.name.isEmpty())
            throw invalid(QStringLiteral("field %1 is damaged").arg(i + 1));
        image.fields.append(f);
    }
    quint64 rowCount = 0;
    s >> rowCount;
    // Each row needs at least one byte per field: a count beyond the data is damage.
    if (s.status() != QDataStream::Ok || rowCount * std::max<quint64>(fieldCount, 1) > quint64(data.size()))
        throw invalid(QStringLiteral("the row count is damaged"));
    image.rows.reserve(size_t(rowCount));
    for (quint64 r = 0; r < rowCount; ++r) {
        // Each row starts as fieldCount invalid variants, so a field whose presence byte is 0
        // stays Null.
        QVector<QVariant> row(static_cast<qsizetype>(fieldCount));
        for (quint32 i = 0; i < fieldCount; ++i) {
            quint8 present = 0;
            s >> present;
            if (!present)
                continue;
            const FieldInfo& f = image.fields[int(i)];
            switch (kindOf(f.type)) {
            case Kind::Integer: {
                qint64 v = 0;
                s >> v;
                // adBigInt comes back as qlonglong; every other integer type as int, from the 64
                // bits written.
                row[int(i)] = f.type == adBigInt ? QVariant(qlonglong(v)) : QVariant(int(v));
                break;
            }
            case Kind::Real: {
                double v = 0;
                s >> v;
                row[int(i)] = v;
                break;
            }
            case Kind::Boolean: {
                quint8 v = 0;
                s >> v;
                row[int(i)] = v != 0;
                break;
            }
            case Kind::Date: {
                QString t;
                s >> t;
                const QDateTime d = parseDateText(t);
                // The status test leaves a read that ran past the end of the data to the row check
                // below, which reports a cut-off row rather than a bad date.
                if (!d.isValid() && s.status() == QDataStream::Ok)
                    throw invalid(QStringLiteral("'%1' is not a date").arg(t));
                row[int(i)] = d;
                break;
            }
            case Kind::Bytes: {
                QByteArray v;
                s >> v;
                row[int(i)] = v;
                break;
            }
            case Kind::Text: {
                QString v;
                s >> v;
                row[int(i)] = v;
                break;
            }
            }
        }
        // QDataStream reads past the end yield zeros and set the status, so one check per row
        // catches a value cut off anywhere in it.
        if (s.status() != QDataStream::Ok)
            throw invalid(QStringLiteral("row %1 is cut off").arg(r + 1));
        image.rows.push_back(std::move(row));
    }
    char end[5];
    // Besides the mark itself, no byte may follow it: trailing data is refused like a missing
    // mark.
    if (s.readRawData(end, 5) != 5 || QByteArray(end, 5) != QByteArray(kEnd, 5) || !s.atEnd())
        throw invalid(QStringLiteral("the end mark is missing"));
    return image;
}

} // namespace lw::ado
