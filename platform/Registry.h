#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace lw {

// The registry's two hives. Each is one INI file in the config folder, named after the hive.
enum class RegistryHive { CurrentUser, LocalMachine };

// Value types, numbered as the Windows registry numbers them.
enum RegistryType : quint32 {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegDwordBigEndian = 5,
    RegLink = 6,
    RegMultiSz = 7,
};

// One stored value. String types (RegSz, RegExpandSz, RegMultiSz) carry `text`; a
// multi-string's text holds every string followed by one NUL character ("a\0b\0"). Every
// other type carries its stored bytes in `data` (RegDword: 4 bytes little-endian,
// RegDwordBigEndian: 4 bytes big-endian).
struct RegistryValue {
    quint32 type = RegNone;
    QString text;
    QByteArray data;

    static bool isStringType(quint32 type) { return type == RegSz || type == RegExpandSz || type == RegMultiSz; }
    static RegistryValue string(const QString& text, quint32 type = RegSz) { return {type, text, {}}; }
    static RegistryValue multiString(const QStringList& strings);
    static RegistryValue dword(quint32 number);
    static RegistryValue bytes(quint32 type, const QByteArray& data) { return {type, {}, data}; }

    // The strings of a multi-string.
    QStringList strings() const;
    // The number of a 4-byte RegDword or RegDwordBigEndian value.
    std::optional<quint32> number() const;

    bool operator==(const RegistryValue&) const = default;
};

// The file-backed registry. Key paths are backslash-separated ("Software\Lotwise\Windows\");
// leading, trailing and doubled backslashes are ignored, and names of keys and values
// compare without regard to case, as in the registry the design was made for. An empty
// value name is the key's default value.
//
// Every call reads the hive file afresh when another process changed it, and every write
// reaches the file (atomically, under a lock) before the call returns, so a value written
// by one process is read by the next call in any other. Calls are safe from any thread.
//
// In the file a key is the INI group of its path (Software/Lotwise/Windows) and a value an
// INI key. A plain INI text is a RegSz value; other types carry a marker: "sz:", "expand_sz:",
// "multi_sz:" (the strings percent-encoded, comma-separated), "dword:" (the number) and
// "dword_be:" (the bytes in stored order), each as eight hex digits, "hex:" (binary) and
// "hex(N):" (any other type N), the last two followed by the bytes as hex digits. A RegSz
// text that itself begins like a marker is written with "sz:" in front.
class Registry {
public:
    // The file that holds `hive`, in the current config folder.
    static QString hiveFile(RegistryHive hive);

    static bool keyExists(RegistryHive hive, const QString& path);
    // Creates the key and every missing key above it; true when it exists afterwards.
    static bool createKey(RegistryHive hive, const QString& path);
    // Deletes a key that has no subkeys, with its values. False when it is missing, has
    // subkeys, or is the hive's root.
    static bool deleteKey(RegistryHive hive, const QString& path);
    // Deletes each of `paths` as deleteKey does, in one write of the hive file: many keys go
    // in the time of one. False when any could not be deleted (those that could are gone).
    static bool deleteKeys(RegistryHive hive, const QStringList& paths);

    static std::optional<RegistryValue> value(RegistryHive hive, const QString& path, const QString& name);
    // Writes the value, creating the key (and those above it) when missing.
    static bool setValue(RegistryHive hive, const QString& path, const QString& name, const RegistryValue& value);
    // Writes `values` and deletes the values named in `removed` (those that exist) in one
    // write of the hive file.
    static bool setValues(RegistryHive hive, const QString& path,
                          const QList<std::pair<QString, RegistryValue>>& values, const QStringList& removed = {});
    // False when the key or the value is missing.
    static bool deleteValue(RegistryHive hive, const QString& path, const QString& name);

    // Names of the key's values and of its subkeys (empty for a missing key).
    static QStringList valueNames(RegistryHive hive, const QString& path);
    // Every value of the key with its name, as value() reads each (empty for a missing key):
    // one look at the hive for all of them.
    static QList<std::pair<QString, RegistryValue>> values(RegistryHive hive, const QString& path);
    static QStringList subKeys(RegistryHive hive, const QString& path);
};

// While one lives, the values its thread writes with Registry::setValue are kept aside and
// reach their hive files together, in one write of each file, when it is committed (or ends):
// a command that stores many settings waits for the disk once. The thread reads what it has
// written (value, keyExists) at once; other threads and processes read it once committed.
// A value written as it is already stored is not written again. Batches on one thread nest:
// the outermost writes.
class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // Writes what was kept aside (an inner batch leaves it to the outer one). Gives the files
    // that could not be written; empty when all were.
    QStringList commit();

private:
    bool m_outer = false;
};

// Why the settings file `file` could not be written, for the user: that the disk holding it is
// full (no cryptic failure of a key), or else that the file could not be written.
QString settingsWriteFailure(const QString& file);

// Replaces every %NAME% whose variable is defined by the variable's value. A reference to
// a variable that is not defined, and a lone "%", stay as written.
QString expandEnvironmentStrings(const QString& text);

} // namespace lw
