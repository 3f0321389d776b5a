#pragma once

#include <QList>
#include <QString>
#include <memory>

// The record-view tree: folders, table nodes and special nodes from the list "RECORDVIEWLIST",
// and the query entries (rows without a key), each one grid of its table node.
namespace LWViewManager {

// One grid of a table node.
class cQueryNode {
public:
    QString Parent;
    QString Heading;
    QString CmdText;
    QString Interface;

    // `sTag` is "QUERY:" SQL ":" record kind. It is cut at its first and its last ":", so the
    // SQL itself may hold colons (a time in a literal).
    void LoadData(const QString& sParent, const QString& sHeading, const QString& sTag);
};
using cQueryNodePtr = std::shared_ptr<cQueryNode>;

struct RecordNodeRow {
    QString Parent;
    QString Key;
    QString Heading;
    QString Image;
    QString Tag;
};

struct RecordTreeRows {
    QList<RecordNodeRow> nodes;      // rows with a key, in list order
    QList<cQueryNodePtr> queryNodes; // rows without one, in list order
};

// Reads the list "RECORDVIEWLIST" from the data manager, every value trimmed. A list that
// cannot be read gives no rows.
RecordTreeRows ReadRecordTree();

// What a node's tag asks for on a double click.
enum class NodeAction { None, OpenTable, OpenAuctionWindow };
NodeAction ActionOf(const QString& tag);

} // namespace LWViewManager
