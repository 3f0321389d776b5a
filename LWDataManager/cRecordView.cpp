#include "LWDataManager/cRecordView.h"

#include "LWDataManager/ListStore.h"
#include "LWDataManager/ViewListDefaults.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

namespace LWDataManager {

namespace {
// Nothing reads Expanded; it holds the text of false.
const QString kExpanded = QStringLiteral("False");
constexpr const char* kNames[] = {"Parent", "Key", "Heading", "Image", "Tag", "Expanded"};
} // namespace

void cRecordView::UpdateRecordViews() { store::rebuild(store::kRecordViews, &AddDefaultRecordViews); }

lw::ado::RecordsetPtr cRecordView::rstRecordViews() {
    const auto& layout = store::kRecordViews;
    try {
        return store::readOrBuild(layout, &AddDefaultRecordViews);
    } catch (const lw::Error&) {
        // An unreadable file or a failed save: only defaults live in this list, so building
        // them again loses nothing; an unreadable file is still kept to be looked at.
        try {
            const QString path = store::filePath(layout);
            if (store::fileExists(path))
                store::openFile(path);
        } catch (const lw::Error&) {
            try {
                store::setAside(store::filePath(layout));
            } catch (const lw::Error&) {
            }
        }
    }
    auto rst = store::newList(layout);
    AddDefaultRecordViews(*rst);
    try {
        store::save(*rst, layout);
    } catch (const lw::Error&) {
        // The tree still shows; the next read tries the file again.
    }
    store::sortAndRewind(*rst, layout);
    return rst;
}

void cRecordView::AddDefaultRecordViews(lw::ado::Recordset& rst) {
    for (const auto& n : defaults::recordNodes())
        store::addRow(rst, kNames,
                      {QString::fromLatin1(n.parent), QString::fromLatin1(n.key), QString::fromLatin1(n.heading),
                       QString::fromLatin1(n.image), QString::fromLatin1(n.tag), kExpanded});
    for (const auto& g : defaults::recordGrids()) {
        const QString tag = QStringLiteral("QUERY:%1:%2").arg(QString::fromLatin1(g.sql), QString::fromLatin1(g.kind));
        store::addRow(rst, kNames,
                      {QString::fromLatin1(g.parent), QStringLiteral(""), QString::fromLatin1(g.heading),
                       QStringLiteral("grid"), tag, kExpanded});
    }
}

} // namespace LWDataManager
