#pragma once

#include "LWEditManager/RecordStore.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace LWEditManager {

class cFormEvents;

// Which records an editor opens: the rows its base query selects with `whereSort` appended,
// or, when `keys` is given, exactly those rows by their primary key values, in that order.
struct RecordSelection {
    QString whereSort;
    std::optional<StoredKeys> keys;
};

// What every editor form offers the dispatch.
class IEditor {
public:
    virtual ~IEditor() = default;
    // Shows the window and loads it anew on `selection` (its keys are taken, not copied), `row`
    // records on from the first.
    virtual void EditRecords(RecordSelection selection, std::shared_ptr<cFormEvents> events, int row) = 0;
};

} // namespace LWEditManager
