#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace LWEditManager {

class cFormEvents;

// Which records an editor opens: the rows its base query selects with `whereSort` appended,
// or, when `keys` is given, exactly those rows by their primary key values, in that order.
// `keyForms`, when given, says that the keys are already in the form the editor's record store
// keeps them for key columns of those forms (StoredKeys).
struct RecordSelection {
    QString whereSort;
    std::optional<std::vector<QVariantList>> keys;
    QStringList keyForms = {};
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
