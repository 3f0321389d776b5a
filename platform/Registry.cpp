#include "platform/Registry.h"

#include "platform/Folders.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QtEndian>
#include <cctype>

namespace lw {

namespace {

// Value names starting with '@' are escaped with a second '@', so that the INI keys "@"
// (the default value) and "@key" (the mark of a key that holds nothing) stay ours.
const QString kDefaultValueKey = QStringLiteral("@");
const QString kKeyMark = QStringLiteral("@key");

// '/' separates QSettings groups and '\' is taken for one, so neither may stay in a name.
QString encodeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString decodeName(const QString& name) {
    if (!name.contains(u'%'))
        return name;
    QString out = name;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"))
        .replace(QStringLiteral("%5C"), QStringLiteral("\\"))
        .replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

QString encodeValueName(const QString& name) {
    if (name.isEmpty())
        return kDefaultValueKey;
    return encodeName(name.startsWith(u'@') ? u'@' + name : name);
}

// The value name an INI key stands for; nullopt for our own marks.
std::optional<QString> decodeValueName(const QString& key) {
    if (key == kDefaultValueKey)
        return QString();
    if (key.startsWith(QStringLiteral("@@")))
        return decodeName(key.mid(1));
    if (key.startsWith(u'@'))
        return std::nullopt;
    return decodeName(key);
}

QStringList splitPath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// The stored spelling of `name` among `candidates`: the exact one first, else one that
// differs only in case.
std::optional<QString> findName(const QStringList& candidates, const QString& name) {
    if (candidates.contains(name))
        return name;
    for (const QString& c : candidates)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QStringList childGroupsOf(QSettings& s, const QString& group) {
    s.beginGroup(group);
    QStringList groups = s.childGroups();
    s.endGroup();
    return groups;
}

QStringList childKeysOf(QSettings& s, const QString& group) {
    s.beginGroup(group);
    QStringList keys = s.childKeys();
    s.endGroup();
    return keys;
}

struct Resolved {
    QString group;  // the QSettings group, in the spelling already stored where it exists
    bool exists = true;
};

Resolved resolve(QSettings& s, const QString& path) {
    Resolved r;
    QStringList actual;
    for (const QString& part : splitPath(path)) {
        QString name = encodeName(part);
        if (r.exists) {
            const auto found = findName(childGroupsOf(s, actual.join(u'/')), name);
            if (found)
                name = *found;
            else
                r.exists = false;
        }
        actual << name;
    }
    r.group = actual.join(u'/');
    return r;
}

QString join(const QString& group, const QString& key) {
    return group.isEmpty() ? key : group + u'/' + key;
}

// The INI key of value `name` in `group`, in its stored spelling when present.
QString valueKey(QSettings& s, const Resolved& r, const QString& name) {
    const QString encoded = encodeValueName(name);
    if (r.exists)
        if (const auto found = findName(childKeysOf(s, r.group), encoded))
            return join(r.group, *found);
    return join(r.group, encoded);
}

bool isEmptyGroup(QSettings& s, const QString& group) {
    return childKeysOf(s, group).isEmpty() && childGroupsOf(s, group).isEmpty();
}

// --- value text -------------------------------------------------------------------------

const QRegularExpression& markerPattern() {
    static const QRegularExpression re(
        QStringLiteral("^(sz|expand_sz|multi_sz|dword|dword_be|hex|hex\\((\\d+)\\)):"));
    return re;
}

QString hex8(quint32 n) {
    return QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0'));
}

QString encodeValue(const RegistryValue& v) {
    switch (v.type) {
    case RegSz:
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
    return QStringLiteral("hex(%1):").arg(v.type) + QString::fromLatin1(v.data.toHex());
}

std::optional<QByteArray> parseHex(const QString& text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (!isxdigit(c.toLatin1()))
            return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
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
            return RegistryValue::dword(qFromBigEndian<quint32>(bytes->constData()));
        }
    } else if (bytes) {
        return RegistryValue::bytes(kind == QLatin1String("hex") ? RegBinary : m.captured(2).toUInt(), *bytes);
    }
    // Not a well-formed marked value (written by hand): the text as it stands.
    return RegistryValue::string(text);
}

// A text stored by another writer through QSettings may come back as a list or other type.
QString storedText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

// A hive file that exists but cannot be read must not be replaced by what little we know.
bool mayWrite(const QString& file) {
    const QFileInfo info(file);
    return !info.exists() || info.isReadable();
}

bool finish(QSettings& s) {
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace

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
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

std::optional<quint32> RegistryValue::number() const {
    if (data.size() != 4)
        return std::nullopt;
    if (type == RegDword)
        return qFromLittleEndian<quint32>(data.constData());
    if (type == RegDwordBigEndian)
        return qFromBigEndian<quint32>(data.constData());
    return std::nullopt;
}

QString Registry::hiveFile(RegistryHive hive) {
    return configFolder() +
           (hive == RegistryHive::CurrentUser ? QStringLiteral("/HKEY_CURRENT_USER.ini")
                                              : QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
}

bool Registry::keyExists(RegistryHive hive, const QString& path) {
    QSettings s(hiveFile(hive), QSettings::IniFormat);
    return resolve(s, path).exists;
}

bool Registry::createKey(RegistryHive hive, const QString& path) {
    const QString file = hiveFile(hive);
    QSettings s(file, QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    if (r.exists)
        return true;
    if (!mayWrite(file))
        return false;
    s.setValue(join(r.group, kKeyMark), QString());
    return finish(s);
}

bool Registry::deleteKey(RegistryHive hive, const QString& path) {
    const QString file = hiveFile(hive);
    QSettings s(file, QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    if (!r.exists || r.group.isEmpty() || !childGroupsOf(s, r.group).isEmpty() || !mayWrite(file))
        return false;
    s.remove(r.group);
    // The key above stays, even when this was all it held.
    const int slash = r.group.lastIndexOf(u'/');
    if (slash > 0 && isEmptyGroup(s, r.group.left(slash)))
        s.setValue(join(r.group.left(slash), kKeyMark), QString());
    return finish(s);
}

std::optional<RegistryValue> Registry::value(RegistryHive hive, const QString& path, const QString& name) {
    QSettings s(hiveFile(hive), QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    if (!r.exists)
        return std::nullopt;
    const QString key = valueKey(s, r, name);
    if (!s.contains(key))
        return std::nullopt;
    return decodeValue(storedText(s.value(key)));
}

bool Registry::setValue(RegistryHive hive, const QString& path, const QString& name, const RegistryValue& value) {
    const QString file = hiveFile(hive);
    if (!mayWrite(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    s.setValue(valueKey(s, r, name), encodeValue(value));
    return finish(s);
}

bool Registry::deleteValue(RegistryHive hive, const QString& path, const QString& name) {
    const QString file = hiveFile(hive);
    QSettings s(file, QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    if (!r.exists || !mayWrite(file))
        return false;
    const QString key = valueKey(s, r, name);
    if (!s.contains(key))
        return false;
    s.remove(key);
    if (!r.group.isEmpty() && isEmptyGroup(s, r.group))
        s.setValue(join(r.group, kKeyMark), QString());
    return finish(s);
}

QStringList Registry::valueNames(RegistryHive hive, const QString& path) {
    QSettings s(hiveFile(hive), QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    QStringList names;
    if (r.exists)
        for (const QString& key : childKeysOf(s, r.group))
            if (const auto name = decodeValueName(key))
                names << *name;
    return names;
}

QStringList Registry::subKeys(RegistryHive hive, const QString& path) {
    QSettings s(hiveFile(hive), QSettings::IniFormat);
    const Resolved r = resolve(s, path);
    QStringList names;
    if (r.exists)
        for (const QString& group : childGroupsOf(s, r.group))
            names << decodeName(group);
    return names;
}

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
