#include "LWEditManager/ui/SaveQuestion.h"

#include "LWTypeLibrary/ui/FormPlacement.h"
#include "platform/Prompter.h"

#include <QString>
#include <QWidget>

namespace LWEditManager {

bool AskToSaveBeforeGoingOn(QWidget* window, const std::function<bool()>& save) {
    LWTypeLibrary::BringToFront(window);
    // A refusal the save shows stands over the window too.
    const lw::PromptOver over(window);
    const auto answer = lw::Prompter::instance().message(
        QStringLiteral("You are currently editing a record.  Do you want to save your changes before you go on?"),
        QStringLiteral("Confirm Close"), lw::PromptButtons::YesNoCancel, lw::PromptIcon::Question);
    if (answer == lw::PromptAnswer::No || (answer == lw::PromptAnswer::Yes && save()))
        return true;
    // The user stays with the change: in this window, wherever the desktop put the keys back
    // when the box closed.
    LWTypeLibrary::BringToFront(window);
    return false;
}

} // namespace LWEditManager
