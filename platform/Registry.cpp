#include "platform/Registry.h"

#include "platform/Folders.h"
#include "platform/RegistryHive.h"
#include "platform/RegistryText.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace lw {

namespace {

using detail::decodeValue;
using detail::encodeValue;
using detail::fold;
using Node = detail::HiveNode;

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

QStringList splitPath(const QString& path) { return path.split(u'\\', Qt::SkipEmptyParts); }

QString join(const QString& group, const QString& key) { return group.isEmpty() ? key : group + u'/' + key; }

// The hive as the caller's next write will find it, and where a key path lies in it.
struct Resolved {
    std::shared_ptr<const Node> root;
    const Node* node = nullptr; // null when the key does not exist
    const Node* parent = nullptr;
    QString group; // the QSettings group, in the spelling already stored where it exists
};

// Where a key path lies in the hive `root`. A caller that resolves many paths takes one snapshot
// for all: another thread's write in between would make each one parse the whole file again.
Resolved resolveIn(std::shared_ptr<const Node> root, const QString& path) {
    Resolved r;
    r.root = std::move(root);
    r.node = r.root.get();
    QStringList actual;
    for (const QString& part : splitPath(path)) {
        QString name = encodeName(part);
        if (r.node) {
            r.parent = r.node;
            const auto it = r.node->groups.find(fold(name));
            r.node = it == r.node->groups.end() ? nullptr : &it->second;
            if (r.node)
                name = r.node->stored;
        }
        actual << name;
    }
    if (!r.node)
        r.parent = nullptr;
    r.group = actual.join(u'/');
    return r;
}

Resolved resolve(const QString& file, const QString& path) { return resolveIn(detail::hiveSnapshot(file), path); }

// The value `name` of an existing key: (stored INI key, text), or null.
const std::pair<QString, QString>* findValue(const Node* node, const QString& name) {
    if (!node)
        return nullptr;
    const auto it = node->values.find(fold(encodeValueName(name)));
    return it == node->values.end() ? nullptr : &it->second;
}

// The INI key of value `name`, in its stored spelling when present.
QString valueKey(const Resolved& r, const QString& name) {
    if (const auto* found = findValue(r.node, name))
        return join(r.group, found->first);
    return join(r.group, encodeValueName(name));
}

// A hive file that exists but cannot be read must not be replaced by what little we know;
// one that is damaged is set aside first.
bool mayWrite(const QString& file) {
    detail::hiveSnapshot(file);
    const QFileInfo info(file);
    return !info.exists() || info.isReadable();
}

// The settings may hold what only their owner should read.
bool finish(QSettings& s) {
    s.sync();
    ::chmod(QFile::encodeName(s.fileName()).constData(), S_IRUSR | S_IWUSR);
    return s.status() == QSettings::NoError;
}

bool onlyChild(const Node* parent) { return parent && parent->values.empty() && parent->groups.size() == 1; }

// --- values kept aside by a batch -----------------------------------------------------------

struct PendingValue {
    QString file;
    QStringList path; // folded parts
    QString name;     // folded
    QString pathText, nameText;
    RegistryValue value;
};

QStringList foldedPath(const QString& path) {
    QStringList parts;
    for (const QString& part : splitPath(path))
        parts << fold(part);
    return parts;
}

struct Batch {
    int depth = 0;
    std::vector<PendingValue> values;

    const PendingValue* find(const QString& file, const QString& path, const QString& name) const {
        const QStringList parts = foldedPath(path);
        const QString folded = fold(name);
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->file == file && it->path == parts && it->name == folded)
                return &*it;
        return nullptr;
    }
    // Whether a value kept aside lies in the key `path` or below it.
    bool holdsKey(const QString& file, const QString& path) const {
        const QStringList parts = foldedPath(path);
        for (const PendingValue& v : values)
            if (v.file == file && v.path.size() >= parts.size() && v.path.mid(0, parts.size()) == parts)
                return true;
        return false;
    }
};

thread_local Batch t_batch;

} // namespace

QString Registry::hiveFile(RegistryHive hive) {
    return configFolder() + (hive == RegistryHive::CurrentUser ? QStringLiteral("/HKEY_CURRENT_USER.ini")
                                                               : QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
}

bool Registry::keyExists(RegistryHive hive, const QString& path) {
    const QString file = hiveFile(hive);
    return resolve(file, path).node != nullptr || (t_batch.depth > 0 && t_batch.holdsKey(file, path));
}

bool Registry::createKey(RegistryHive hive, const QString& path) {
    const QString file = hiveFile(hive);
    const Resolved r = resolve(file, path);
    if (r.node)
        return true;
    if (!mayWrite(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.setValue(join(r.group, kKeyMark), QString());
    return finish(s);
}

bool Registry::deleteKey(RegistryHive hive, const QString& path) {
    const QString file = hiveFile(hive);
    const Resolved r = resolve(file, path);
    if (!r.node || r.group.isEmpty() || !r.node->groups.empty() || !mayWrite(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.remove(r.group);
    // The key above stays, even when this was all it held.
    const qsizetype slash = r.group.lastIndexOf(u'/');
    if (slash > 0 && onlyChild(r.parent))
        s.setValue(join(r.group.left(slash), kKeyMark), QString());
    return finish(s);
}

bool Registry::deleteKeys(RegistryHive hive, const QStringList& paths) {
    const QString file = hiveFile(hive);
    if (!mayWrite(file))
        return false;
    bool all = true;
    // The keys above those deleted, and how many of their subkeys go.
    std::map<const Node*, std::pair<QString, size_t>> above;
    QSet<const Node*> deleted;
    std::optional<QSettings> s;
    const std::shared_ptr<const Node> stored = detail::hiveSnapshot(file); // what `above` points into
    for (const QString& path : paths) {
        const Resolved r = resolveIn(stored, path);
        if (!r.node || r.group.isEmpty() || !r.node->groups.empty()) {
            all = false;
            continue;
        }
        if (deleted.contains(r.node))
            continue;
        deleted.insert(r.node);
        if (!s)
            s.emplace(file, QSettings::IniFormat);
        s->remove(r.group);
        if (const qsizetype slash = r.group.lastIndexOf(u'/'); slash > 0 && r.parent) {
            auto& [group, gone] = above[r.parent];
            group = r.group.left(slash);
            ++gone;
        }
    }
    if (!s)
        return all;
    // A key above stays, even when its subkeys deleted were all it held.
    for (const auto& [parent, gone] : above)
        if (parent->values.empty() && parent->groups.size() <= gone.second)
            s->setValue(join(gone.first, kKeyMark), QString());
    return finish(*s) && all;
}

namespace {

// The value as stored in the file (not as kept aside).
std::optional<RegistryValue> storedValue(const QString& file, const QString& path, const QString& name) {
    const Resolved r = resolve(file, path);
    const auto* found = findValue(r.node, name);
    if (!found)
        return std::nullopt;
    return decodeValue(found->second);
}

} // namespace

std::optional<RegistryValue> Registry::value(RegistryHive hive, const QString& path, const QString& name) {
    const QString file = hiveFile(hive);
    if (t_batch.depth > 0)
        if (const PendingValue* pending = t_batch.find(file, path, name))
            return pending->value;
    return storedValue(file, path, name);
}

bool Registry::setValue(RegistryHive hive, const QString& path, const QString& name, const RegistryValue& value) {
    const QString file = hiveFile(hive);
    if (!mayWrite(file))
        return false;
    if (t_batch.depth > 0) {
        t_batch.values.push_back({file, foldedPath(path), fold(name), path, name, value});
        return true;
    }
    // What is stored already is not written again: the file and its time stay.
    const Resolved r = resolve(file, path);
    if (const auto* found = findValue(r.node, name); found && found->second == encodeValue(value))
        return true;
    QSettings s(file, QSettings::IniFormat);
    s.setValue(valueKey(r, name), encodeValue(value));
    return finish(s);
}

RegistryBatch::RegistryBatch() : m_outer(t_batch.depth++ == 0) {}

RegistryBatch::~RegistryBatch() {
    commit();
    --t_batch.depth;
}

QStringList RegistryBatch::commit() {
    QStringList failed;
    if (!m_outer || t_batch.values.empty())
        return failed;
    std::vector<PendingValue> values = std::move(t_batch.values);
    t_batch.values.clear();
    // One write of each file, the values in the order they were written; those stored as
    // they are already are left out.
    QStringList files;
    for (const PendingValue& v : values)
        if (!files.contains(v.file))
            files << v.file;
    for (const QString& file : files) {
        if (!mayWrite(file)) {
            failed << file;
            continue;
        }
        std::optional<QSettings> s;
        const std::shared_ptr<const Node> stored = detail::hiveSnapshot(file);
        for (size_t i = 0; i < values.size(); ++i) {
            const PendingValue& v = values[i];
            const auto sameValue = [&v](const PendingValue& later) {
                return later.file == v.file && later.path == v.path && later.name == v.name;
            };
            if (v.file != file || std::any_of(values.begin() + qsizetype(i) + 1, values.end(), sameValue))
                continue;
            const Resolved r = resolveIn(stored, v.pathText);
            const QString text = encodeValue(v.value);
            if (const auto* found = findValue(r.node, v.nameText); found && found->second == text)
                continue;
            if (!s)
                s.emplace(file, QSettings::IniFormat);
            s->setValue(valueKey(r, v.nameText), text);
        }
        if (s && !finish(*s))
            failed << file;
    }
    return failed;
}

QString settingsWriteFailure(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (hasNoRoom(folder))
        return fullDiskText(folder) + QStringLiteral(", so Lotwise could not save its settings.");
    return QStringLiteral("The settings file %1 could not be written.").arg(QDir::toNativeSeparators(file));
}

bool Registry::setValues(RegistryHive hive, const QString& path, const QList<std::pair<QString, RegistryValue>>& values,
                         const QStringList& removed) {
    const QString file = hiveFile(hive);
    if (!mayWrite(file))
        return false;
    const Resolved r = resolve(file, path);
    QSettings s(file, QSettings::IniFormat);
    for (const QString& name : removed)
        if (const auto* found = findValue(r.node, name))
            s.remove(join(r.group, found->first));
    for (const auto& [name, value] : values)
        s.setValue(valueKey(r, name), encodeValue(value));
    return finish(s);
}

bool Registry::deleteValue(RegistryHive hive, const QString& path, const QString& name) {
    const QString file = hiveFile(hive);
    const Resolved r = resolve(file, path);
    const auto* found = findValue(r.node, name);
    if (!found || !mayWrite(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.remove(join(r.group, found->first));
    if (!r.group.isEmpty() && r.node->values.size() == 1 && r.node->groups.empty())
        s.setValue(join(r.group, kKeyMark), QString());
    return finish(s);
}

QStringList Registry::valueNames(RegistryHive hive, const QString& path) {
    const Resolved r = resolve(hiveFile(hive), path);
    QStringList names;
    if (r.node)
        for (const auto& [folded, entry] : r.node->values)
            if (const auto name = decodeValueName(entry.first))
                names << *name;
    return names;
}

QList<std::pair<QString, RegistryValue>> Registry::values(RegistryHive hive, const QString& path) {
    const QString file = hiveFile(hive);
    const Resolved r = resolve(file, path);
    QList<std::pair<QString, RegistryValue>> all;
    if (r.node)
        for (const auto& [folded, entry] : r.node->values)
            if (const auto name = decodeValueName(entry.first)) {
                const PendingValue* pending = t_batch.depth > 0 ? t_batch.find(file, path, *name) : nullptr;
                all.append({*name, pending ? pending->value : decodeValue(entry.second)});
            }
    if (t_batch.depth > 0) {
        // What this thread's batch added to the key.
        const QStringList parts = foldedPath(path);
        for (const PendingValue& v : t_batch.values)
            if (v.file == file && v.path == parts &&
                std::none_of(all.cbegin(), all.cend(), [&](const auto& a) { return fold(a.first) == v.name; }))
                all.append({v.nameText, t_batch.find(file, path, v.nameText)->value});
    }
    return all;
}

QStringList Registry::subKeys(RegistryHive hive, const QString& path) {
    const Resolved r = resolve(hiveFile(hive), path);
    QStringList names;
    if (r.node)
        for (const auto& [folded, child] : r.node->groups)
            names << decodeName(child.stored);
    return names;
}

} // namespace lw
