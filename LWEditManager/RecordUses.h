#pragma once

#include "LWTypeLibrary/ISharer.h"

#include <QString>
#include <QVariant>
#include <vector>

// What a record is used by: the records of other tables that refer to it, counted and named
// the way the editors tell the user why a record cannot go or cannot be written.
namespace LWEditManager {

// One kind of record that refers to another.
struct RecordUse {
    const char* countSql; // counts the rows referring to the value bound to its one "?"
    const char* one;      // "%1 snipe"
    const char* many;     // "%1 snipes"
};

struct RecordUses {
    QString text;  // "2 snipes and 1 purchase"; empty when nothing refers to the value
    int total = 0; // how many records refer to it
    // "uses" for one record, "use" for several.
    QString verb() const { return total == 1 ? QStringLiteral("uses") : QStringLiteral("use"); }
};

// The records that refer to `value`, kind by kind in the order given.
RecordUses UsesOf(const LWTypeLibrary::ConnectionPtr& connection, const QVariant& value,
                  const std::vector<RecordUse>& kinds);

} // namespace LWEditManager
