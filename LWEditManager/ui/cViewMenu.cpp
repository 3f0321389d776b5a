#include "LWEditManager/ui/cViewMenu.h"

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewSelection.h"
#include "LWEditManager/WhereSort.h"
#include "LWEditManager/ui/cEditManager.h"

namespace LWEditManager {

void cViewMenu::Execute(const QString& commandText, const QString& interfaceName,
                        LWTypeLibrary::ConnectionPtr connection, int row, int) {
    cEditManager manager;
    if (const auto kind = FindEditorKind(interfaceName)) {
        if (const auto keys = ViewRowKeys(connection, commandText, kind->keyColumns)) {
            manager.EditRecordKeys(*keys, interfaceName, std::move(connection), row);
            return;
        }
    }
    manager.EditRecords(GetWhereSort(commandText), interfaceName, std::move(connection), row);
}

} // namespace LWEditManager
