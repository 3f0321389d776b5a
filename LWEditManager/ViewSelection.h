#pragma once

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/RecordStore.h"
#include "platform/ado/Types.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace LWEditManager {

// Runs a Jet SELECT from a view list where a view's own reads run: apart from the window's
// thread, on a connection that cannot write, within the bounds of those reads.
using OpenRows = std::function<lw::ado::RecordsetPtr(const QString& jetSql)>;

// The primary key values of the rows a data view's SQL selects, in its order, read through
// `open`: the rows the view shows, found again by key by the editor of `kind`. A view that does
// not select every key column (by name without regard to case) gives the rows of the kind's
// base query with the view's where-and-sort text appended. Raises lw::Error as `open` does.
std::vector<QVariantList> ViewRowKeys(const OpenRows& open, const QString& viewSql, const EditorKind& kind);
// The same keys in the form the record store of the editor of `kind` keeps them, made here
// (apart from the window's thread) with the forms of its key columns as `open` reads them;
// without forms (the keys as read) where they cannot be made here.
StoredKeys ViewRowStoredKeys(const OpenRows& open, const QString& viewSql, const EditorKind& kind);

// How a record command reads the rows of the view it was run from. The data view lends its
// reads for the time of the call (ViewReadsScope): they run on workers kept for the record
// commands, never behind the views' own reads, and end when the view closes.
class ViewReads {
public:
    virtual ~ViewReads() = default;
    // Runs `work` apart from the window's thread; then `done` on the window's thread with the
    // text of what `work` threw (empty when nothing), unless the view was closed or a later
    // command's read took this one's place. The view says `waiting` meanwhile.
    virtual void Read(const QString& waiting, std::function<void(const OpenRows& open)> work,
                      std::function<void(const QString& error)> done) = 0;
};

// Lends `reads` to the record commands run while it lives (the window's thread only).
class ViewReadsScope {
public:
    explicit ViewReadsScope(ViewReads* reads);
    ~ViewReadsScope();
    ViewReadsScope(const ViewReadsScope&) = delete;
    ViewReadsScope& operator=(const ViewReadsScope&) = delete;
    // The reads lent now; null outside a data view's command.
    static ViewReads* Current();

private:
    ViewReads* m_before;
};

} // namespace LWEditManager
