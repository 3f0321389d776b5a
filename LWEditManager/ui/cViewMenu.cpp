#include "LWEditManager/ui/cViewMenu.h"

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewSelection.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cEditManager.h"
#include "platform/Prompter.h"

#include <memory>

namespace LWEditManager {

void cViewMenu::Execute(const QString& commandText, const QString& interfaceName,
                        LWTypeLibrary::ConnectionPtr connection, int row, int) {
    const auto kind = FindEditorKind(interfaceName);
    if (!kind) {
        cEditManager().EditRecords(QString(), interfaceName, std::move(connection), row); // refuses the kind
        return;
    }
    ViewReads* reads = ViewReadsScope::Current();
    if (!reads) {
        lw::Prompter::instance().message(
            QStringLiteral("The selected records can only be found from the data view that shows them."),
            QStringLiteral("Record Editor Error"), lw::PromptButtons::Ok, lw::PromptIcon::Warning);
        return;
    }
    // The editor opens later, on the connection the edit manager holds then: one renewed
    // meanwhile is never put back by this one.
    if (connection)
        mMain::SetConnection(std::move(connection));
    // The keys are made ready for the editor where they are read; the window's thread only
    // hands them over.
    auto keys = std::make_shared<StoredKeys>();
    reads->Read(
        QStringLiteral("Finding the Selected Records... (closing the window stops the search)"),
        [keys, commandText, kind = *kind](const OpenRows& open) { *keys = ViewRowStoredKeys(open, commandText, kind); },
        [keys, interfaceName, row](const QString& error) {
            if (!error.isEmpty()) {
                lw::Prompter::instance().message(error, QStringLiteral("Record Editor Error"), lw::PromptButtons::Ok,
                                                 lw::PromptIcon::Warning);
                return;
            }
            cEditManager().EditRecordKeys(std::move(*keys), interfaceName, nullptr, row);
        });
}

} // namespace LWEditManager
