// ADO's XML rowset layout: the schema of the fields, then the rows as attributes.

#include "platform/ado/Errors.h"
#include "platform/ado/RowsetXml.h"
#include "platform/ado/TypeMap.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");
// The writer declares these namespaces and the reader matches elements and attributes by them
// exactly, not by prefix; the prefixes s, dt, rs and z are only what rowsetToXml writes.
const QString kNsSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDataType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsRow = QStringLiteral("#RowsetSchema");
// Written as dt:maxLength for long text, long binary, variant and empty fields; on reading, a text
// field declared at this length or more becomes long text.
constexpr long kLongSize = 1073741823;

// dt:type and its fixed size and precision, per field type.
struct XmlType {
    const char* dtType;
    const char* dbType; // rs:dbtype, or null
    // The size written as dt:maxLength unless rowsetToXml sets one by the field's type; 0 writes
    // none.
    long maxLength;
    // Written as rs:precision only when above 0.
    int precision;
};

// Types not listed here are written as dt:type 'string' with no size of their own.
XmlType xmlTypeOf(DataTypeEnum t) {
    switch (t) {
    case adInteger:
        return {"int", nullptr, 4, 10};
    case adSmallInt:
        return {"i2", nullptr, 2, 5};
    case adUnsignedTinyInt:
        return {"ui1", nullptr, 1, 3};
    case adBigInt:
        return {"i8", nullptr, 8, 19};
    case adSingle:
        return {"r4", nullptr, 4, 7};
    case adDouble:
        return {"float", nullptr, 8, 15};
    case adCurrency:
        return {"number", "currency", 8, 19};
    case adBoolean:
        return {"boolean", nullptr, 2, 0};
    case adDate:
        return {"dateTime", "variantdate", 16, 0};
    case adGUID:
        return {"uuid", nullptr, 16, 0};
    case adBinary:
    case adLongVarBinary:
        return {"bin.hex", nullptr, 0, 0};
    default:
        return {"string", nullptr, 0, 0};
    }
}

lw::Error invalid(const QString& why) {
    return lw::Error(err::kProviderError,
                     QStringLiteral("Recordset cannot be created. Source XML is incomplete or invalid (%1).").arg(why),
                     kSource);
}

// Tests one UTF-16 unit: tab, line feed, carriage return and everything from U+0020 up pass except
// U+FFFE and U+FFFF, so surrogate halves pass one by one and characters beyond the BMP are written
// as their pair.
bool validXmlChar(QChar c) {
    const ushort u = c.unicode();
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u != 0xFFFE && u != 0xFFFF);
}

// Both quote characters are escaped, so the text fits inside either kind of attribute quote; a
// unit validXmlChar refuses throws an invalid-argument error naming it in four hex digits, e.g.
// 0x1 as U+0001.
void escapeInto(QString& out, const QString& value) {
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        // Line breaks and tabs in an attribute would read back as blanks.
        case '\n':
            out += QLatin1String("&#xA;");
            break;
        case '\r':
            out += QLatin1String("&#xD;");
            break;
        case '\t':
            out += QLatin1String("&#x9;");
            break;
        default:
            if (!validXmlChar(c))
                throw lw::Error(err::kInvalidArgument,
                                QStringLiteral("A value holds a character that XML cannot carry (U+%1).")
                                    .arg(c.unicode(), 4, 16, QLatin1Char('0')),
                                kSource);
            out += c;
        }
    }
}

QString valueText(const QVariant& v, DataTypeEnum type) {
    switch (type) {
    case adBoolean:
        // parseValue reads these back case-blind and also takes 1, -1 and 0.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case adDate:
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        return v.toString();
    case adSingle:
    case adDouble:
    case adCurrency:
        // The shortest digits that read back as the same double, e.g. 0.1 as '0.1' rather than
        // 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case adBinary:
    case adLongVarBinary:
        // Lower-case hex, two digits per byte: bytes 0x0A 0xFF become '0aff'.
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        if (v.typeId() == QMetaType::QDateTime)
            return dateText(v.toDateTime());
        return v.toString();
    }
}

// Converts one attribute's text by the field's type; text the type does not accept throws, naming
// the field and at most the first 40 characters of the text.
QVariant parseValue(const QString& text, DataTypeEnum type, const QString& field) {
    bool ok = true;
    QVariant v;
    switch (type) {
    case adInteger:
    case adSmallInt:
    case adUnsignedTinyInt:
        v = int(text.toInt(&ok));
        break;
    case adBigInt:
        v = text.toLongLong(&ok);
        break;
    case adSingle:
    case adDouble:
    case adCurrency:
        v = text.toDouble(&ok);
        break;
    case adBoolean: {
        // Surrounding blanks and letter case are ignored, so ' TRUE ' reads as true; any other
        // word, 'yes' among them, is refused.
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1"))
            v = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            v = false;
        else
            ok = false;
        break;
    }
    case adDate: {
        const QDateTime t = parseDateText(text);
        ok = t.isValid();
        v = t;
        break;
    }
    case adBinary:
    case adLongVarBinary: {
        // Only an even count of hex digits passes; the empty text passes and gives an empty byte
        // array.
        static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
        ok = hex.match(text).hasMatch();
        v = QByteArray::fromHex(text.toLatin1());
        break;
    }
    default:
        // Text and any type not named above, GUIDs among them, keep the attribute's text as it is.
        v = text;
        break;
    }
    if (!ok)
        throw invalid(QStringLiteral("'%1' is not a value of field %2").arg(text.left(40), field));
    return v;
}

// Maps dt:type, case-blind, to a field type, with an empty dt:type read as string. ui2 and ui4 go
// to the next wider signed type, ui8 to BigInt and i1 to SmallInt; 'number' is Currency only with
// rs:dbtype currency, else Double. adEmpty marks an unknown type, which readAttributeType refuses.
DataTypeEnum typeFromXml(const QString& dtType, const QString& dbType, bool isLong, bool fixed) {
    const QString t = dtType.toLower();
    if (t == QLatin1String("string") || t.isEmpty())
        return isLong ? adLongVarWChar : (fixed ? adWChar : adVarWChar);
    if (t == QLatin1String("int") || t == QLatin1String("i4") || t == QLatin1String("ui2"))
        return adInteger;
    if (t == QLatin1String("i2") || t == QLatin1String("i1"))
        return adSmallInt;
    if (t == QLatin1String("ui1"))
        return adUnsignedTinyInt;
    if (t == QLatin1String("i8") || t == QLatin1String("ui4") || t == QLatin1String("ui8"))
        return adBigInt;
    if (t == QLatin1String("r4"))
        return adSingle;
    if (t == QLatin1String("float") || t == QLatin1String("r8"))
        return adDouble;
    if (t == QLatin1String("number"))
        return dbType.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0 ? adCurrency : adDouble;
    if (t == QLatin1String("boolean"))
        return adBoolean;
    if (t == QLatin1String("datetime") || t == QLatin1String("date") || t == QLatin1String("datetime.tz") ||
        t == QLatin1String("time"))
        return adDate;
    if (t == QLatin1String("bin.hex"))
        return isLong ? adLongVarBinary : adBinary;
    if (t == QLatin1String("uuid"))
        return adGUID;
    return adEmpty;
}

// Reads one s:AttributeType (the reader stands on its start) into a field.
FieldInfo readAttributeType(QXmlStreamReader& xml, QString* attrName) {
    FieldInfo f;
    auto attrs = xml.attributes();
    *attrName = attrs.value(QString(), QStringLiteral("name")).toString();
    // The unqualified name is the attribute each row uses for this field; rs:name, when present,
    // is the field's own name, as rowsetToXml writes for names XML cannot carry.
    if (attrName->isEmpty())
        throw invalid(QStringLiteral("a field without a name"));
    const QString shown = attrs.value(kNsRowset, QStringLiteral("name")).toString();
    f.name = shown.isEmpty() ? *attrName : shown;
    // A field is nullable unless rs:nullable is exactly 'false', and an rs:maybenull attribute
    // makes it nullable whatever its value.
    const bool nullable = attrs.value(kNsRowset, QStringLiteral("nullable")).toString() != QLatin1String("false") ||
                          attrs.hasAttribute(kNsRowset, QStringLiteral("maybenull"));
    QString dtType = attrs.value(kNsDataType, QStringLiteral("type")).toString();
    QString dbType = attrs.value(kNsRowset, QStringLiteral("dbtype")).toString();
    QString maxLength = attrs.value(kNsDataType, QStringLiteral("maxLength")).toString();
    bool isLong = attrs.value(kNsRowset, QStringLiteral("long")).toString() == QLatin1String("true");
    bool fixed = attrs.value(kNsRowset, QStringLiteral("fixedlength")).toString() == QLatin1String("true");
    // A nested s:datatype overrides the type, dbtype and size given on the AttributeType itself;
    // long and fixedlength can only be added there, never cleared.
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kNsSchema && xml.name() == QLatin1String("datatype")) {
            const auto d = xml.attributes();
            if (d.hasAttribute(kNsDataType, QStringLiteral("type")))
                dtType = d.value(kNsDataType, QStringLiteral("type")).toString();
            if (d.hasAttribute(kNsRowset, QStringLiteral("dbtype")))
                dbType = d.value(kNsRowset, QStringLiteral("dbtype")).toString();
            if (d.hasAttribute(kNsDataType, QStringLiteral("maxLength")))
                maxLength = d.value(kNsDataType, QStringLiteral("maxLength")).toString();
            isLong = isLong || d.value(kNsRowset, QStringLiteral("long")).toString() == QLatin1String("true");
            fixed = fixed || d.value(kNsRowset, QStringLiteral("fixedlength")).toString() == QLatin1String("true");
        }
        // Skipping every child, the datatype included, keeps the reader at this AttributeType's
        // level, so the loop ends on its end element.
        xml.skipCurrentElement();
    }
    f.type = typeFromXml(dtType, dbType, isLong, fixed);
    if (f.type == adEmpty)
        throw invalid(QStringLiteral("field %1 has the unknown type '%2'").arg(f.name, dtType));
    if (f.type == adVarWChar || f.type == adWChar) {
        bool ok = false;
        // A size that is not a number, or is 0 or less, becomes 0; one at kLongSize or more turns
        // the field into long text of size 0, as maxLength '1073741823' does.
        f.definedSize = maxLength.toLong(&ok);
        if (!ok || f.definedSize <= 0)
            f.definedSize = 0;
        if (f.definedSize >= kLongSize) {
            f.type = adLongVarWChar;
            f.definedSize = 0;
        }
    }
    // Every field read is updatable; fixed is set for fixed-length text and for every type
    // isTextType rejects, long for long text and long binary.
    f.attributes = adFldUpdatable | (nullable ? (adFldIsNullable | adFldMayBeNull) : 0);
    if (f.type == adWChar || !isTextType(f.type))
        f.attributes |= adFldFixed;
    if (f.type == adLongVarWChar || f.type == adLongVarBinary)
        f.attributes |= adFldLong;
    return f;
}

} // namespace

QByteArray rowsetToXml(const RecordsetImage& image) {
    static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    QStringList attrNames;
    QString out;
    // A guess of 24 characters per value plus 256 for the schema.
    out.reserve(int(256 + image.rows.size() * size_t(image.fields.size()) * 24));
    out += QLatin1String("<xml xmlns:s='") + kNsSchema + QLatin1String("'\n\txmlns:dt='") + kNsDataType +
           QLatin1String("'\n\txmlns:rs='") + kNsRowset + QLatin1String("'\n\txmlns:z='") + kNsRow +
           QLatin1String("'>\n<s:Schema id='RowsetSchema'>\n"
                         "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
    // A name XML cannot carry as an attribute is written as c<n> with the real one beside; a
    // c<n> that another field is named already takes a suffix, so no two attributes of a row
    // share a name and the file reads back.
    const auto isPlain = [&](const QString& name) {
        // Names starting with 'xml' in any case are reserved in XML, so they get a generated name
        // too.
        return xmlName.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
    };
    // All plain names are taken before any is generated, so a generated name avoids a plain one
    // that comes later: fields 'a b' and 'c0' get the attributes 'c0_1' and 'c0'.
    QSet<QString> taken;
    for (const FieldInfo& f : image.fields)
        if (isPlain(f.name))
            taken.insert(f.name);
    for (int i = 0; i < image.fields.size(); ++i) {
        const FieldInfo& f = image.fields[i];
        const bool plain = isPlain(f.name);
        QString attr = plain ? f.name : QStringLiteral("c%1").arg(i);
        for (int n = 1; !plain && taken.contains(attr); ++n)
            attr = QStringLiteral("c%1_%2").arg(i).arg(n);
        // Generated names are added as they are made, so a later generated name avoids them as
        // well.
        taken.insert(attr);
        attrNames << attr;
        out += QLatin1String("\t\t<s:AttributeType name='");
        escapeInto(out, attr);
        out += QLatin1Char('\'');
        if (!plain) {
            out += QLatin1String(" rs:name='");
            escapeInto(out, f.name);
            out += QLatin1Char('\'');
        }
        // rs:number starts at 1; rowsetFromXml ignores it and orders fields by declaration.
        out += QStringLiteral(" rs:number='%1'").arg(i + 1);
        if (f.attributes & (adFldIsNullable | adFldMayBeNull))
            out += QLatin1String(" rs:nullable='true'");
        out += QLatin1String(" rs:write='true'>\n\t\t\t<s:datatype dt:type='");
        const XmlType x = xmlTypeOf(f.type);
        out += QLatin1String(x.dtType) + QLatin1Char('\'');
        if (x.dbType)
            out += QLatin1String(" rs:dbtype='") + QLatin1String(x.dbType) + QLatin1Char('\'');
        // Text takes its defined size, or 255 when that is 0; long text, long binary, variant and
        // empty fields take kLongSize, the size the reader treats as long.
        long maxLength = x.maxLength;
        if (f.type == adVarWChar || f.type == adWChar)
            maxLength = f.definedSize > 0 ? f.definedSize : 255;
        if (f.type == adLongVarWChar || f.type == adLongVarBinary || f.type == adVariant || f.type == adEmpty)
            maxLength = kLongSize;
        // Types with no fixed size, short binary among them, write no dt:maxLength.
        if (maxLength > 0)
            out += QStringLiteral(" dt:maxLength='%1'").arg(maxLength);
        if (x.precision > 0)
            out += QStringLiteral(" rs:precision='%1'").arg(x.precision);
        // kLongSize marks the field rs:long, which readAttributeType turns back into a long type;
        // otherwise fixed-length text and non-text types are marked rs:fixedlength.
        if (maxLength == kLongSize)
            out += QLatin1String(" rs:long='true'");
        else if (f.type == adWChar || !isTextType(f.type))
            out += QLatin1String(" rs:fixedlength='true'");
        out += QLatin1String("/>\n\t\t</s:AttributeType>\n");
    }
    out += QLatin1String("\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n");
    for (const auto& row : image.rows) {
        out += QLatin1String("\t<z:row");
        for (int i = 0; i < image.fields.size(); ++i) {
            const QVariant& v = row.at(i);
            if (v.isNull() || !v.isValid())
                continue; // Null is left out of its row
            // Attribute names need no escaping here: plain and generated ones hold only letters,
            // digits, '_', '.' and '-'.
            out += QLatin1Char(' ') + attrNames[i] + QLatin1String("='");
            escapeInto(out, valueText(v, image.fields[i].type));
            out += QLatin1Char('\'');
        }
        out += QLatin1String("/>\n");
    }
    out += QLatin1String("</rs:data>\n</xml>\n");
    // Encoded as UTF-8, with no XML declaration.
    return out.toUtf8();
}

RecordsetImage rowsetFromXml(const QByteArray& data) {
    QXmlStreamReader xml(data);
    RecordsetImage image;
    // Maps each row attribute's name to the index of its field in image.fields.
    QHash<QString, int> byAttr;
    bool haveSchema = false, haveData = false;

    // The root is matched by local name only, whatever its namespace.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("xml"))
        throw invalid(xml.hasError() ? xml.errorString() : QStringLiteral("the root element is not 'xml'"));
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kNsSchema && xml.name() == QLatin1String("Schema")) {
            // Exactly one schema, before the rows: a second schema, or one after rs:data, is
            // refused.
            if (haveSchema || haveData)
                throw invalid(QStringLiteral("the schema is out of place"));
            haveSchema = true;
            while (xml.readNextStartElement()) {
                // Any child of s:Schema but s:ElementType is skipped, as is any child of an
                // ElementType but s:AttributeType below.
                if (!(xml.namespaceUri() == kNsSchema && xml.name() == QLatin1String("ElementType"))) {
                    xml.skipCurrentElement();
                    continue;
                }
                while (xml.readNextStartElement()) {
                    if (xml.namespaceUri() == kNsSchema && xml.name() == QLatin1String("AttributeType")) {
                        QString attr;
                        FieldInfo f = readAttributeType(xml, &attr);
                        if (byAttr.contains(attr))
                            throw invalid(QStringLiteral("field %1 is declared twice").arg(attr));
                        // Fields take the order their AttributeTypes appear in, across all
                        // ElementTypes.
                        byAttr.insert(attr, int(image.fields.size()));
                        image.fields.append(f);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            }
        } else if (xml.namespaceUri() == kNsRowset && xml.name() == QLatin1String("data")) {
            // rs:data is taken once, and only after the schema.
            if (!haveSchema || haveData)
                throw invalid(QStringLiteral("the rows come before the schema"));
            haveData = true;
            // The field count is fixed once the schema is read; each row is a vector of that many
            // values, invalid (Null) where the row has no attribute for the field.
            const int n = int(image.fields.size());
            auto readRow = [&] {
                QVector<QVariant> row(n);
                for (const auto& a : xml.attributes()) {
                    // Namespaced attributes on a row are passed over; an unqualified one that
                    // names no declared field throws.
                    if (!a.namespaceUri().isEmpty())
                        continue;
                    const auto it = byAttr.constFind(a.name().toString());
                    if (it == byAttr.constEnd())
                        throw invalid(QStringLiteral("a row holds the undeclared field %1").arg(a.name()));
                    row[*it] = parseValue(a.value().toString(), image.fields[*it].type, image.fields[*it].name);
                }
                // Anything inside a z:row element is skipped unread.
                xml.skipCurrentElement();
                image.rows.push_back(std::move(row));
            };
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == kNsRow && xml.name() == QLatin1String("row")) {
                    readRow();
                } else if (xml.namespaceUri() == kNsRowset && xml.name() == QLatin1String("insert")) {
                    while (xml.readNextStartElement()) {
                        if (!(xml.namespaceUri() == kNsRow && xml.name() == QLatin1String("row")))
                            throw invalid(QStringLiteral("unexpected element %1").arg(xml.qualifiedName()));
                        readRow();
                    }
                } else {
                    throw invalid(QStringLiteral("unexpected element %1").arg(xml.qualifiedName()));
                }
            }
        } else {
            // Only s:Schema and rs:data may sit under the root.
            throw invalid(QStringLiteral("unexpected element %1").arg(xml.qualifiedName()));
        }
    }
    // The document must end where it should: a cut-off file is refused, not half read.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // readNextStartElement returns false both at the root's end and on an error, so hasError,
    // after reading on, is what tells them apart.
    if (xml.hasError())
        throw invalid(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    // Both parts are required; an rs:data with no rows gives an image with zero rows.
    if (!haveSchema || !haveData)
        throw invalid(QStringLiteral("the schema or the rows are missing"));
    return image;
}

} // namespace lw::ado
