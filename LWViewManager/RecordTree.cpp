/*
 * Builds the record tree's data from the record view list that LWDataManager::getXMLFile returns,
 * with every field trimmed. Rows without a Key become cQueryNode objects, whose Tag is split into
 * command text and interface; the other rows are kept as tree nodes. ActionOf maps a node's tag to
 * the action that opening it takes.
 */
#include "LWViewManager/RecordTree.h"

#include "LWDataManager/ViewLists.h"
#include "platform/ado/Recordset.h"

namespace LWViewManager {

void cQueryNode::LoadData(const QString& sParent, const QString& sHeading, const QString& sTag) {
    Parent = sParent;
    Heading = sHeading;
    // The tag is split at its first and last colon, and text before the first colon is not kept.
    // "X" gives both fields empty, "A:B" gives CmdText "B", and "A:B:C:D" gives CmdText "B:C" with
    // Interface "D".
    const qsizetype first = sTag.indexOf(u':');
    const qsizetype last = sTag.lastIndexOf(u':');
    if (first < 0) {
        CmdText.clear();
        Interface.clear();
    } else if (first == last) {
        CmdText = sTag.mid(first + 1);
        Interface.clear();
    } else {
        CmdText = sTag.mid(first + 1, last - first - 1);
        Interface = sTag.mid(last + 1);
    }
}

RecordTreeRows ReadRecordTree() {
    RecordTreeRows rows;
    try {
        lw::ado::RecordsetPtr rst = LWDataManager::getXMLFile(QString::fromLatin1(LWDataManager::kRecordViewList));
        // No recordset means an empty tree and no error.
        if (!rst)
            return rows;
        const auto text = [&rst](const char* name) {
            return rst->Fields().Item(QString::fromLatin1(name)).Value().toString().trimmed();
        };
        for (rst->MoveFirst(); !rst->Eof(); rst->MoveNext()) {
            RecordNodeRow row{text("Parent"), text("Key"), text("Heading"), text("Image"), text("Tag")};
            if (row.Key.isEmpty()) {
                auto node = std::make_shared<cQueryNode>();
                node->LoadData(row.Parent, row.Heading, row.Tag);
                rows.queryNodes << node;
            } else {
                rows.nodes << row;
            }
        }
        rst->Close();
    } catch (...) {
        // A list that cannot be read leaves the tree with its root alone.
    }
    return rows;
}

NodeAction ActionOf(const QString& tag) {
    const QStringList parts = tag.split(u':');
    // Only the first part counts, so "TABLE" alone or "TABLE:Orders" both open a table.
    if (parts.value(0) == QLatin1String("TABLE"))
        return NodeAction::OpenTable;
    // QStringList::value gives an empty text for a missing part, so a bare "OTHER" yields None.
    if (parts.value(0) == QLatin1String("OTHER") && parts.value(1) == QLatin1String("AuctionWindow"))
        return NodeAction::OpenAuctionWindow;
    return NodeAction::None;
}

} // namespace LWViewManager
