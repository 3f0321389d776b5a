#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace LWTypeLibrary {

// Registry roots, with their Windows numbers.
enum ERegistryClassConstants : qint32 {
    HKEY_CLASSES_ROOT = -2147483647 - 1, // 0x80000000
    HKEY_CURRENT_USER = -2147483647,     // 0x80000001
    HKEY_LOCAL_MACHINE = -2147483646,    // 0x80000002
    HKEY_USERS = -2147483645,            // 0x80000003
};

enum ERegistryValueTypes : qint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_LITTLE_ENDIAN = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
    REG_RESOURCE_LIST = 8,
    REG_FULL_RESOURCE_DESCRIPTOR = 9,
    REG_RESOURCE_REQUIREMENTS_LIST = 10,
};

// Reads and writes the registry at one selected place at a time: set ClassKey, SectionKey
// and, where the operation needs them, ValueKey, ValueType and Default; then call it.
//
// Only HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE exist here (the two hive files); any other
// root behaves as a key that cannot be opened. Values cross as QVariant: text (QString), a
// 32-bit number (int) and a byte array (QByteArray). Failures raise lw::Error with source
// "LWTypeLibrary.cRegistry".
class cRegistry {
public:
    static constexpr long ErrFailed = 26001;
    static constexpr long ErrSetValue = lw::objectError(26001 + 1048);  // 0x800469A9
    static constexpr long ErrEnumerate = lw::objectError(26002 + 1048); // 0x800469AA

    // True when the key exists and can be read. Never fails.
    bool KeyExists() const;
    // Creates the key and every missing key above it (or opens it); true on success.
    bool CreateKey();
    // Deletes the key (it must have no subkeys); true on success.
    bool DeleteKey();
    // Deletes the value ValueKey; true on success.
    bool DeleteValue();

    // The value ValueKey, or Default when it cannot be read (ValueType then stays as it
    // was; a successful read sets it to the stored type). Strings come back as text (a
    // multi-string with a NUL after each string, REG_EXPAND_SZ expanded), REG_DWORD and
    // REG_DWORD_BIG_ENDIAN as int, every other type as its bytes. Never fails.
    QVariant Value();
    // Writes `v` as ValueType says: REG_SZ and REG_EXPAND_SZ store the text form (as
    // REG_EXPAND_SZ when a "%" stands two or more characters after the first "%"),
    // REG_BINARY a byte array, REG_DWORD and REG_DWORD_BIG_ENDIAN a 32-bit integer as a
    // little-endian REG_DWORD. A value that cannot be stored as the type raises an error.
    void SetValue(const QVariant& v);

    // The names of the key's values / subkeys, first at index 0; the count beside them.
    // Always true; a key that cannot be opened gives an empty list.
    bool EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const;
    bool EnumerateSections(QStringList& sSect, int& iSectCount) const;

    ERegistryValueTypes ValueType() const { return m_valueType; }
    void SetValueType(ERegistryValueTypes t) { m_valueType = t; }
    ERegistryClassConstants ClassKey() const { return m_classKey; }
    void SetClassKey(ERegistryClassConstants k) { m_classKey = k; }
    const QString& SectionKey() const { return m_sectionKey; }
    void SetSectionKey(const QString& s) { m_sectionKey = s; }
    const QString& ValueKey() const { return m_valueKey; }
    void SetValueKey(const QString& s) { m_valueKey = s; }
    const QVariant& Default() const { return m_default; }
    void SetDefault(const QVariant& v) { m_default = v; }

private:
    [[noreturn]] void raise(long number, const QString& description) const;
    QString setValueFailure(const QVariant& v) const;

    ERegistryClassConstants m_classKey = static_cast<ERegistryClassConstants>(0);
    QString m_sectionKey;
    QString m_valueKey;
    QVariant m_default;
    ERegistryValueTypes m_valueType = REG_NONE;
};

} // namespace LWTypeLibrary
