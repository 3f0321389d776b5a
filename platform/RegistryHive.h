#pragma once

// The registry's hive files as last read (see Registry.h); internal to the registry. Reads are
// served from a parsed copy of the hive file, read again whenever the file on disk is another
// (every write replaces it by rename) or has changed. Lookups ignore case.
#include <QString>
#include <map>
#include <memory>
#include <utility>

namespace lw::detail {

inline QString fold(const QString& name) { return name.toCaseFolded(); }

struct HiveNode {
    QString stored;                                        // the group's name as stored
    std::map<QString, HiveNode> groups;                    // by folded name
    std::map<QString, std::pair<QString, QString>> values; // folded INI key -> (stored key, text)
};

// The hive file `file` as it is now (empty when there is none). A file that cannot be read as
// one is set aside first, and the notice of it is posted (postNotice).
std::shared_ptr<const HiveNode> hiveSnapshot(const QString& file);

} // namespace lw::detail
