#pragma once

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace LWEditManager {

class cFormEvents;

// Which records an editor opens: the rows its base query selects with `whereSort` appended,
// or, when `keys` is given, exactly those rows by their primary key values, in that order.
struct RecordSelection {
    QString whereSort;
    std::optional<std::vector<QVariantList>> keys;
};

// What every editor form offers the dispatch.
class IEditor {
public:
    virtual ~IEditor() = default;
    // Shows the window and loads it anew on `selection`, `row` records on from the first.
    virtual void EditRecords(const RecordSelection& selection, std::shared_ptr<cFormEvents> events, int row) = 0;
};

} // namespace LWEditManager
