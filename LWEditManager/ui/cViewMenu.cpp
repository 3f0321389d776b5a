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
    // The record the chosen row shows is found again by what it shows, and the keys are made
    // ready for the editor, where they are read; the window's thread only hands them over.
    auto choice = std::make_shared<ViewChoice>();
    reads->Read(
        QStringLiteral("Finding the Selected Records... (closing the window stops the search)"),
        [choice, commandText, kind = *kind, shown = reads->Row(row)](const ReadRows& read) {
            *choice = ChooseViewRecord(read, commandText, kind, shown);
        },
        [choice, interfaceName](const QString& error) {
            if (!error.isEmpty() || !choice->refusal.isEmpty()) {
                lw::Prompter::instance().message(
                    error.isEmpty() ? choice->refusal : error,
                    error.isEmpty() ? choice->title : QStringLiteral("Record Editor Error"), lw::PromptButtons::Ok,
                    error.isEmpty() ? lw::PromptIcon::Information : lw::PromptIcon::Warning);
                return;
            }
            cEditManager().EditRecordKeys(std::move(choice->keys), interfaceName, nullptr, choice->row);
        });
}

} // namespace LWEditManager
