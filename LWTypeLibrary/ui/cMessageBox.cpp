#include "LWTypeLibrary/ui/cMessageBox.h"

#include "LWTypeLibrary/ui/frmMessageBox.h"

namespace LWTypeLibrary {

void LWMessageBox(const QString& Prompt, int Buttons, const QString& Title) {
    // The window frees itself when closed.
    (new frmMessageBox)->ShowMessage(Prompt, Buttons, Title);
}

} // namespace LWTypeLibrary
