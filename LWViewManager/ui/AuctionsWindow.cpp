#include "LWViewManager/ui/AuctionsWindow.h"

#include "LWViewManager/ui/OpenWindows.h"

#include <QPointer>
#include <QWidget>

namespace LWViewManager::AuctionsWindow {

namespace {
struct Registry {
    Maker maker;
    QPointer<QWidget> window;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

void SetMaker(Maker maker) { registry().maker = std::move(maker); }

IAuctionsWindow* Existing() {
    QWidget* window = registry().window;
    // A close that went through takes the delete-on-close mark off and deletes the window
    // later: from then on it is unloaded.
    if (!window || !window->testAttribute(Qt::WA_DeleteOnClose))
        return nullptr;
    return dynamic_cast<IAuctionsWindow*>(window);
}

IAuctionsWindow* Load() {
    if (IAuctionsWindow* loaded = Existing())
        return loaded;
    auto& r = registry();
    if (!r.maker)
        return nullptr;
    IAuctionsWindow* made = r.maker();
    if (!made || !made->Widget())
        return nullptr;
    // Closing unloads it: the next use starts a new window with its folders as new.
    made->Widget()->setAttribute(Qt::WA_DeleteOnClose);
    r.window = made->Widget();
    RegisterWindow(made->Widget());
    return made;
}

} // namespace LWViewManager::AuctionsWindow
