// Sleep mode of the main window: its tray, the host the sleep state machine drives, and the
// menu command that starts it.
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/SleepWindowHost.h"
#include "LWSnipeManager/ui/SystemTray.h"
#include "LWSnipeManager/ui/WindowManagerState.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/ui/FormPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace LWSnipeManager {

bool SleepWindowHost::ExecutionEnabled() const { return m_window.Scheduler()->Enabled(); }

void SleepWindowHost::SetExecutionEnabled(bool on) { m_window.Scheduler()->SetEnabled(on); }

void SleepWindowHost::HideWindow() {
    m_window.RememberStateForSleep();
    m_window.hide();
}

void SleepWindowHost::MinimizeWindow() {
    m_window.RememberStateForSleep();
    m_window.showMinimized();
}

void SleepWindowHost::ShowForm() {
    m_window.AfterWithdrawal([this] {
        m_window.SetShownWithoutKeys(false);
        m_window.ShowUnminimized();
        // A page may have brought the window back behind the one the user worked in: asked
        // for now, it comes to the front with the keys.
        LWTypeLibrary::BringToFront(&m_window);
        m_window.ShowForm();
    });
}

void SleepWindowHost::ShutDown() {
    // As closing the window: through the relay, which unloads the window. A user who waits for
    // a bid's outcome to be saved gets the window back, the tray's icon being gone.
    if (!m_window.MayEnd()) {
        ShowForm();
        return;
    }
    if (auto* linker = Context().Linker())
        linker->ShutDownRequested();
    if (!m_window.IsUnloaded())
        m_window.Unload();
}

void frmBrowser::SetTray(std::unique_ptr<TraySeam> tray) {
    if (!m_sleep)
        m_tray = std::move(tray);
}

frmSleep& frmBrowser::Sleeper() {
    if (!m_sleep) {
        if (!m_tray)
            m_tray = std::make_unique<SystemTray>();
        m_sleepHost = std::make_unique<SleepWindowHost>(*this);
        m_sleep = std::make_unique<frmSleep>(*m_tray, *m_sleepHost);
        if (auto* tray = dynamic_cast<SystemTray*>(m_tray.get()))
            tray->Attach(m_sleep.get());
    }
    return *m_sleep;
}

void frmBrowser::mnuSleep_Click() { Sleeper().Sleep(); }

void frmBrowser::SetShownWithoutKeys(bool on) {
    setAttribute(Qt::WA_ShowWithoutActivating, on);
    // Qt gives the attribute to a native window only as it makes one.
    if (QWindow* native = windowHandle())
        native->setProperty("_q_showWithoutActivating", on);
}

void frmBrowser::StayBelow(QPointer<QWidget> keys) {
    // A window manager stacks a window it maps over the others, with the keys or without: the
    // window that keeps them would be covered, the keys going to a window out of sight. Once
    // the window manager holds this window, that one is raised over it again.
    WhenSettled([this] { return isVisible() && !WindowManagerStillHolds(windowHandle()); },
                [this, keys] {
                    if (keys && keys->isVisible() && isVisible())
                        keys->raise();
                });
}

void frmBrowser::AfterWithdrawal(std::function<void()> then, int triesLeft) {
    // A hidden window mapped again before the window manager has finished withdrawing it is
    // mapped inside the frame the window manager is about to take away: it can stay on the
    // desktop unmanaged, at its normal size, its maximise request ignored. The window manager
    // says when it has finished (the window's WM_STATE, and the window back on the root); it
    // is given a bounded time.
    WhenSettled([this] { return !isVisible() && WindowManagerStillHolds(windowHandle()); }, std::move(then), triesLeft);
}

void frmBrowser::WhenSettled(std::function<bool()> waiting, std::function<void()> then, int triesLeft) {
    if (!m_unloaded && triesLeft > 0 && waiting()) {
        QTimer::singleShot(WithdrawalPollMs, this,
                           [this, waiting = std::move(waiting), then = std::move(then), triesLeft]() mutable {
                               WhenSettled(std::move(waiting), std::move(then), triesLeft - 1);
                           });
        return;
    }
    if (!m_unloaded)
        then();
}

namespace {

constexpr Qt::WindowStates SizeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

frmBrowser::KeptState frmBrowser::keptState() const {
    const Qt::WindowStates state = windowState() & SizeStates;
    return {state, state && normalGeometry().isValid() ? normalGeometry() : geometry()};
}

void frmBrowser::RememberStateForSleep() { m_stateBeforeSleep = keptState(); }

void frmBrowser::ShowUnminimized() {
    // Back as it was before it slept: a maximised window stays maximised, even where the
    // window manager took that state from the hidden window.
    const KeptState kept = std::exchange(m_stateBeforeSleep, {});
    const Qt::WindowStates wanted = (windowState() | kept.state) & SizeStates;
    if (isVisible() || !wanted) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | kept.state);
        show();
        return;
    }
    // A state written on a withdrawn window before it is mapped again is wiped by a window
    // manager that finishes withdrawing it only then (openbox, when it is slow). So the
    // window is mapped in its normal rectangle and then asked for the state, which the window
    // manager handles after the mapping whenever it gets to them, and it keeps that rectangle
    // to return to.
    const QRect normal = kept.normal.isValid() ? kept.normal : keptState().normal;
    setWindowState(windowState() & ~(Qt::WindowMinimized | SizeStates));
    setGeometry(normal);
    show();
    setWindowState(windowState() | wanted);
    FollowNativeSize(normal.size());
}

void frmBrowser::FollowNativeSize(QSize normal) {
    // Qt keeps only the last of the sizes the X server reports at once. When that is the
    // size Qt knew the window at before it slept (a busy program reading the window
    // manager's withdrawal, mapping and maximising in one go), the window is told of no
    // change and its contents stay at the normal size just set, inside a maximised frame.
    // So once the native window has its new size, the window is given it.
    WhenSettled([this, normal] { return isVisible() && windowHandle() && windowHandle()->size() == normal; },
                [this] {
                    QWindow* native = windowHandle();
                    if (!isVisible() || !native || native->size() == size())
                        return;
                    QResizeEvent resize(native->size(), size());
                    QCoreApplication::sendEvent(native, &resize);
                },
                FollowSizeMs / WithdrawalPollMs);
}

bool frmBrowser::event(QEvent* event) {
    // Qt makes the native window anew when a child first draws through the GPU (the web
    // view's first page), and the new one starts in no state: it is given the old one's
    // state, in its normal rectangle, before it is mapped.
    if (event->type() == QEvent::PlatformSurface) {
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            m_stateAcrossSurface = isVisible() && !m_unloaded ? keptState() : KeptState{};
        } else if (const KeptState kept = std::exchange(m_stateAcrossSurface, {});
                   kept.state && windowHandle() && !(windowHandle()->windowStates() & kept.state)) {
            // Already maximised by the window manager, it would be made at the full size, and
            // go back to that size from the maximised state.
            if (size() != kept.normal.size())
                setGeometry(kept.normal);
            windowHandle()->setWindowStates(windowHandle()->windowStates() | kept.state);
        }
    }
    return QMainWindow::event(event);
}

void frmBrowser::onWindowStateChange() {
    // Without a tray, sleep mode ends when the user brings the minimised window back; the
    // window is shown once this change is through.
    if (m_sleep && !(windowState() & Qt::WindowMinimized) && isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_sleep && !m_unloaded)
                    m_sleep->WindowRestored();
            },
            Qt::QueuedConnection);
}

} // namespace LWSnipeManager
