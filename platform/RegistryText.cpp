/*
 * Turns a registry value into the marked INI text of a hive and back. encodeValue picks a marker
 * by type, and decodeValue matches the same pattern, so a RegSz text that looks marked is escaped
 * with "sz:" and comes back unchanged. Marked text that does not parse decodes as a plain RegSz.
 * The RegistryValue helpers keep a multi-string as NUL-terminated items and a dword as 4
 * little-endian bytes, and expandEnvironmentStrings fills in %NAME% references from the process
 * environment.
 */
#include "platform/RegistryText.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>
#include <cctype>

namespace lw {

namespace {

const QRegularExpression& markerPattern() {
    // Capture 1 is the marker's kind and capture 2 the number inside hex(N). The match is anchored
    // at the start and needs the colon, so a text such as "dword 5" stays plain.
    static const QRegularExpression re(QStringLiteral("^(sz|expand_sz|multi_sz|dword|dword_be|hex|hex\\((\\d+)\\)):"));
    return re;
}

QString hex8(quint32 n) { return QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')); }

std::optional<QByteArray> parseHex(const QString& text) {
    // Only an even count of hex digits passes, so "abc" or "0g" give nullopt and decodeValue keeps
    // the whole text as a string.
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (!isxdigit(c.toLatin1()))
            return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

namespace detail {

QString encodeValue(const RegistryValue& v) {
    switch (v.type) {
    case RegSz:
        // A RegSz "hex:41" would otherwise decode as binary, so it is written "sz:hex:41" and
        // decodes back to "hex:41".
        return markerPattern().match(v.text).hasMatch() ? QStringLiteral("sz:") + v.text : v.text;
    case RegExpandSz:
        return QStringLiteral("expand_sz:") + v.text;
    case RegMultiSz: {
        QStringList parts;
        for (const QString& item : v.strings())
            parts << QString::fromLatin1(QUrl::toPercentEncoding(item));
        return QStringLiteral("multi_sz:") + parts.join(u',');
    }
    case RegDword:
        if (v.data.size() == 4)
            return QStringLiteral("dword:") + hex8(qFromLittleEndian<quint32>(v.data.constData()));
        break;
    case RegDwordBigEndian:
        if (v.data.size() == 4)
            return QStringLiteral("dword_be:") + QString::fromLatin1(v.data.toHex());
        break;
    case RegBinary:
        return QStringLiteral("hex:") + QString::fromLatin1(v.data.toHex());
    default:
        break;
    }
    // The type number is kept for decoding: type 4 with the two bytes 0a 0b gives "hex(4):0a0b",
    // which reads back as the same two bytes under type 4.
    return QStringLiteral("hex(%1):").arg(v.type) + QString::fromLatin1(v.data.toHex());
}

RegistryValue decodeValue(const QString& text) {
    const QRegularExpressionMatch m = markerPattern().match(text);
    if (!m.hasMatch())
        return RegistryValue::string(text);
    const QString kind = m.captured(1);
    const QString rest = text.mid(m.capturedLength(0));
    if (kind == QLatin1String("sz"))
        return RegistryValue::string(rest);
    if (kind == QLatin1String("expand_sz"))
        return RegistryValue::string(rest, RegExpandSz);
    if (kind == QLatin1String("multi_sz")) {
        QStringList items;
        // An empty rest is the empty list; splitting it would give one empty item.
        if (!rest.isEmpty())
            for (const QString& item : rest.split(u','))
                items << QUrl::fromPercentEncoding(item.toLatin1());
        return RegistryValue::multiString(items);
    }
    const auto bytes = parseHex(rest);
    if (kind == QLatin1String("dword") || kind == QLatin1String("dword_be")) {
        if (bytes && bytes->size() == 4) {
            if (kind == QLatin1String("dword_be"))
                return RegistryValue::bytes(RegDwordBigEndian, *bytes);
            // The hex is the number as written, so it is read big-endian, and dword() stores it
            // little-endian: "dword:00000001" gives the bytes 01 00 00 00.
            return RegistryValue::dword(qFromBigEndian<quint32>(bytes->constData()));
        }
    } else if (bytes) {
        return RegistryValue::bytes(kind == QLatin1String("hex") ? RegBinary : m.captured(2).toUInt(), *bytes);
    }
    // Not a well-formed marked value (written by hand): the text as it stands.
    return RegistryValue::string(text);
}

} // namespace detail

// The list {"a", "b"} gives "a\0b\0", and the empty list gives the empty text.
RegistryValue RegistryValue::multiString(const QStringList& strings) {
    QString text;
    for (const QString& s : strings)
        text += s + QChar(0);
    return {RegMultiSz, text, {}};
}

RegistryValue RegistryValue::dword(quint32 number) {
    QByteArray data(4, '\0');
    qToLittleEndian(number, data.data());
    return {RegDword, {}, data};
}

QStringList RegistryValue::strings() const {
    QStringList list = text.split(QChar(0));
    // Splitting "a\0\0" gives "a", "" and "", and only the last item is dropped, so an empty
    // string inside the list survives.
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

// Only a 4-byte value of one of the two dword types has a number, read in that type's byte order.
std::optional<quint32> RegistryValue::number() const {
    if (data.size() != 4)
        return std::nullopt;
    if (type == RegDword)
        return qFromLittleEndian<quint32>(data.constData());
    if (type == RegDwordBigEndian)
        return qFromBigEndian<quint32>(data.constData());
    return std::nullopt;
}

// With HOME set and X unset, "%X%%HOME%" gives "%X%" and then the value of HOME: the second "%"
// reopens, pairs with the third as an empty name that is never looked up, and the third then opens
// %HOME%.
QString expandEnvironmentStrings(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'%') {
            out += text[i++];
            continue;
        }
        const qsizetype close = text.indexOf(u'%', i + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        const QByteArray var = name.toLocal8Bit();
        if (!name.isEmpty() && qEnvironmentVariableIsSet(var.constData())) {
            out += qEnvironmentVariable(var.constData());
            i = close + 1;
        } else {
            // Not a reference: keep it, and let the closing '%' open the next one.
            out += text.mid(i, close - i);
            i = close;
        }
    }
    return out;
}

} // namespace lw
