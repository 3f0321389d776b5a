/*
 * Maps cRegistry's selected root, key and value onto the platform registry layer, which holds only
 * the current-user and local-machine hives. Each operation first resolves the root through hiveOf.
 * With an unknown root, reads return the default or empty lists, while writes and deletions raise
 * lw::Error with source kSource. Value records the stored type in ValueType, and SetValue converts
 * by ValueType, so a successful read changes how a later SetValue on the same object stores its
 * value.
 */
#include "LWTypeLibrary/cRegistry.h"

#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QtEndian>
#include <limits>
#include <optional>

namespace LWTypeLibrary {

namespace {

const QString kSource = QStringLiteral("LWTypeLibrary.cRegistry");

// Other roots give nothing, which the callers treat as a key that cannot be opened.
std::optional<lw::RegistryHive> hiveOf(ERegistryClassConstants root) {
    switch (root) {
    case HKEY_CURRENT_USER:
        return lw::RegistryHive::CurrentUser;
    case HKEY_LOCAL_MACHINE:
        return lw::RegistryHive::LocalMachine;
    default:
        return std::nullopt;
    }
}

// Whether `text` is stored as REG_EXPAND_SZ: a second "%" at least two characters after
// the first, so that "50%" and "%%" stay plain strings.
bool looksExpandable(const QString& text) {
    const qsizetype first = text.indexOf(u'%');
    // Because the search starts at first + 2, "%A%" (second "%" at index 2) counts as expandable,
    // while in "%%" the second "%" at index 1 is never seen.
    return first >= 0 && text.indexOf(u'%', first + 2) >= 0;
}

// A 16-bit or 32-bit number as a DWORD; any other integer that fits in 32 bits too, since
// dropping it would lose the caller's value without a word.
std::optional<quint32> dwordOf(const QVariant& v) {
    bool ok = false;
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar: {
        const qlonglong n = v.toLongLong(&ok);
        // Signed values from -2147483648 up to 4294967295 are accepted and cast. For example, -1
        // is stored as 0xFFFFFFFF, which Value later reads back as -1.
        if (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<quint32>::max())
            return static_cast<quint32>(n);
        break;
    }
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong n = v.toULongLong(&ok);
        // Unsigned kinds only need the upper bound: 4294967296 and above give nothing.
        if (ok && n <= std::numeric_limits<quint32>::max())
            return static_cast<quint32>(n);
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

QString textForm(const QVariant& v) {
    // Bytes become spaced hex pairs so that a failure message can show them.
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex(' '));
    return v.toString();
}

} // namespace

void cRegistry::raise(long number, const QString& description) const { throw lw::Error(number, description, kSource); }

QString cRegistry::setValueFailure(const QVariant& v) const {
    return QStringLiteral("Failed to set registry value Key: '%1',Section: '%2',Key: '%3' to value: '%4'")
        .arg(QString::number(m_classKey), m_sectionKey, m_valueKey, textForm(v));
}

bool cRegistry::KeyExists() const {
    const auto hive = hiveOf(m_classKey);
    return hive && lw::Registry::keyExists(*hive, m_sectionKey);
}

bool cRegistry::CreateKey() {
    const auto hive = hiveOf(m_classKey);
    if (!hive || !lw::Registry::createKey(*hive, m_sectionKey))
        raise(ErrFailed, QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
    return true;
}

bool cRegistry::DeleteKey() {
    const auto hive = hiveOf(m_classKey);
    if (!hive || !lw::Registry::deleteKey(*hive, m_sectionKey))
        raise(ErrFailed, QStringLiteral("Failed to delete registry Key: '%1',Section: '%2")
                             .arg(QString::number(m_classKey), m_sectionKey));
    return true;
}

bool cRegistry::DeleteValue() {
    const auto hive = hiveOf(m_classKey);
    // The key is checked first, so a missing key and a missing value give different messages.
    if (!hive || !lw::Registry::keyExists(*hive, m_sectionKey))
        raise(ErrFailed, QStringLiteral("Failed to open key '%1',Section: '%2' for delete access")
                             .arg(QString::number(m_classKey), m_sectionKey));
    if (!lw::Registry::deleteValue(*hive, m_sectionKey, m_valueKey))
        raise(ErrFailed, QStringLiteral("Failed to delete registry Key: '%1',Section: '%2',Key: '%3")
                             .arg(QString::number(m_classKey), m_sectionKey, m_valueKey));
    return true;
}

QVariant cRegistry::Value() {
    const auto hive = hiveOf(m_classKey);
    const auto stored = hive ? lw::Registry::value(*hive, m_sectionKey, m_valueKey) : std::nullopt;
    if (!stored)
        return m_default;
    // The stored type is recorded even for types this switch returns as bytes.
    m_valueType = static_cast<ERegistryValueTypes>(stored->type);
    switch (stored->type) {
    case REG_SZ:
    case REG_MULTI_SZ:
        return stored->text;
    case REG_EXPAND_SZ:
        return lw::expandEnvironmentStrings(stored->text);
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        // Short data is padded with zero bytes and longer data is cut to four bytes before
        // decoding, so the read never runs past the buffer. For example, two stored bytes 01 00
        // read as 1 in little-endian order.
        const QByteArray four = stored->data.leftJustified(4, '\0', true);
        const quint32 n = stored->type == REG_DWORD ? qFromLittleEndian<quint32>(four.constData())
                                                    : qFromBigEndian<quint32>(four.constData());
        return static_cast<qint32>(n);
    }
    default:
        return stored->data;
    }
}

void cRegistry::SetValue(const QVariant& v) {
    const auto hive = hiveOf(m_classKey);
    if (!hive)
        raise(ErrFailed, setValueFailure(v));
    lw::RegistryValue stored;
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = v.toString();
        // The type set beforehand only selects the string branch; the text itself decides between
        // REG_SZ and REG_EXPAND_SZ, so a REG_EXPAND_SZ write of text without a "%" pair is stored
        // as REG_SZ.
        stored = lw::RegistryValue::string(text, looksExpandable(text) ? lw::RegExpandSz : lw::RegSz);
        break;
    }
    case REG_BINARY:
        // Anything but a byte array raises here, and the source is "LWTypeLibrary" rather than
        // kSource.
        if (v.metaType().id() != QMetaType::QByteArray)
            throw lw::Error(ErrFailed, QStringLiteral("Application-defined or object-defined error"),
                            QStringLiteral("LWTypeLibrary"));
        stored = lw::RegistryValue::bytes(lw::RegBinary, v.toByteArray());
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        // Text or any other kind would be dropped without a word: refuse it instead.
        const auto n = dwordOf(v);
        if (!n)
            raise(ErrSetValue, setValueFailure(v));
        stored = lw::RegistryValue::dword(*n);
        break;
    }
    default:
        // REG_NONE, the initial type, refuses every write, so ValueType must be set before
        // SetValue is called.
        raise(ErrSetValue, setValueFailure(v));
    }
    if (!lw::Registry::setValue(*hive, m_sectionKey, m_valueKey, stored)) {
        // A full disk is said as such: the key's name and value tell the user nothing.
        const QString file = lw::Registry::hiveFile(*hive);
        // This checks free room in the folder that holds the hive's file; any other failure gets
        // the generic message.
        if (lw::hasNoRoom(QFileInfo(file).absolutePath()))
            raise(ErrSetValue, lw::settingsWriteFailure(file));
        raise(ErrSetValue, setValueFailure(v));
    }
}

bool cRegistry::EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const {
    sKeyNames.clear();
    if (const auto hive = hiveOf(m_classKey))
        sKeyNames = lw::Registry::valueNames(*hive, m_sectionKey);
    iKeyCount = static_cast<int>(sKeyNames.size());
    return true;
}

bool cRegistry::EnumerateSections(QStringList& sSect, int& iSectCount) const {
    sSect.clear();
    iSectCount = 0;
    const auto hive = hiveOf(m_classKey);
    if (!hive)
        return true;
    try {
        for (const QString& name : lw::Registry::subKeys(*hive, m_sectionKey)) {
            // Names are read into a 255-character buffer: a longer one ends the list.
            if (name.size() >= 255)
                break;
            sSect << name;
        }
    } catch (const std::exception& e) {
        // Platform errors become ErrEnumerate with the exception's text. The names gathered so far
        // stay in sSect, but iSectCount stays 0.
        throw lw::Error(ErrEnumerate, QString::fromUtf8(e.what()), kSource);
    }
    iSectCount = static_cast<int>(sSect.size());
    return true;
}

} // namespace LWTypeLibrary
