#include "LWViewManager/ui/AuctionsWindow.h"

#include "LWViewManager/ui/OpenWindows.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QPointer>
#include <QWidget>

namespace LWViewManager::AuctionsWindowRegistry {

namespace {
struct Registry {
    Maker maker;
    QPointer<QWidget> window;
};
Registry& registry() {
    static Registry r;
    return r;
}

// A close that went through takes the delete-on-close mark off and deletes the window
// later: from then on it is unloaded.
bool loaded(const QWidget* window) { return window && window->testAttribute(Qt::WA_DeleteOnClose); }
} // namespace

void SetMaker(Maker maker) {
    registry().maker = std::move(maker);
    registry().window = nullptr;
}

IAuctionsWindow* Existing() {
    auto& r = registry();
    QWidget* window = r.maker ? r.window.data() : frmAuctions::Existing();
    return loaded(window) ? dynamic_cast<IAuctionsWindow*>(window) : nullptr;
}

IAuctionsWindow* Load() {
    if (IAuctionsWindow* open = Existing())
        return open;
    auto& r = registry();
    if (!r.maker)
        return frmAuctions::Instance();
    IAuctionsWindow* made = r.maker();
    if (!made || !made->Widget())
        return nullptr;
    // Closing unloads it: the next use starts a new window with its folders as new.
    made->Widget()->setAttribute(Qt::WA_DeleteOnClose);
    r.window = made->Widget();
    RegisterWindow(made->Widget());
    return made;
}

} // namespace LWViewManager::AuctionsWindowRegistry
