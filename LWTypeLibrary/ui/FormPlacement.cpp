#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowManager.h"

#include "LWTypeLibrary/cForm.h"
#include "platform/ui/TitleBar.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace LWTypeLibrary {

namespace {

void setTopMost(QWidget* window, bool on) {
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window's flags hides it and may move it: put both back.
    const bool wasVisible = window->isVisible();
    const QPoint pos = window->pos();
    const QSize size = window->size();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->move(pos);
    window->resize(size);
    if (wasVisible)
        window->show();
}

// The window manager's frame around a window: measured once the window is shown, otherwise
// room for a title bar and borders, so that a window placed before its first show still
// fits the screen with its frame.
QMargins frameMarginsOf(const QWidget* window) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (window->isVisible() && window->windowHandle()) {
        const QMargins measured = window->windowHandle()->frameMargins();
        if (!measured.isNull())
            return measured;
    }
    return {4, 28, 4, 4};
}

QScreen* screenAt(const QPoint& point, const QWidget* window) {
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    if (QScreen* screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// Places a program form at its first show when nothing placed it before.
class NewWindowPlacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog) ||
            !window->objectName().startsWith(QLatin1String("frm")) || window->testAttribute(Qt::WA_Moved) ||
            window->property(PlacedProperty).toBool())
            return false;
        window->setProperty(PlacedProperty, true);
        PlaceNewWindow(window);
        return false;
    }

private:
    static constexpr const char* PlacedProperty = "lwPlacedOnShow";
};

// Puts the window's frame at `frame`; its inside takes what the frame's margins leave.
void setFrameRect(QWidget* window, const QRect& frame, const QMargins& margins) {
    window->resize(frame.size().shrunkBy(margins));
    window->move(frame.topLeft());
}

} // namespace

QRect FitRectInto(QRect frame, const QRect& area) {
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame;
}

void PlaceNewWindow(QWidget* window) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const bool overOwner = owner && owner->isVisible();
    QScreen* screen = overOwner ? screenAt(owner->frameGeometry().center(), owner) : screenAt(QCursor::pos(), window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = frameMarginsOf(window);
    QSize size = window->sizeHint();
    if (!size.isValid())
        size = window->size();
    size = size.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    size.setWidth(std::max(size.width(), lw::TitleBarWidth(window)));
    size = size.boundedTo(window->maximumSize());
    QRect frame(QPoint(), size.grownBy(margins));
    frame.moveCenter(overOwner ? owner->frameGeometry().center() : area.center());
    setFrameRect(window, FitRectInto(frame, area), margins);
}

QRect RectBeside(const QRect& field, const QSize& frameSize, const QRect& area) {
    QRect frame(QPoint(field.left(), field.bottom() + 1), frameSize);
    const int roomBelow = area.bottom() - field.bottom();
    const int roomAbove = field.top() - area.top();
    if (frameSize.height() > roomBelow && (frameSize.height() <= roomAbove || roomAbove > roomBelow))
        frame.moveBottom(field.top() - 1);
    return FitRectInto(frame, area);
}

namespace {

// Keeps a window beside its field until the window manager has framed it: where the window
// stands above its field, its frame's height decides its place, and that is known only then.
class BesidePlacer : public QObject {
public:
    explicit BesidePlacer(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("lwBesidePlacer"));
        window->installEventFilter(this);
    }
    void place(const QWidget* field) {
        m_field = field;
        m_margins = frameMarginsOf(m_window);
        const QRect at(field->mapToGlobal(QPoint(0, 0)), field->size());
        QScreen* screen = screenAt(at.center(), field);
        if (!screen)
            return;
        const QRect frame = RectBeside(at, m_window->size().grownBy(m_margins), screen->availableGeometry());
        // A window's position is its frame's: the window manager puts the frame where it is asked.
        m_window->move(frame.topLeft());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == m_window && m_field && m_window->isVisible() &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Expose) &&
            frameMarginsOf(m_window) != m_margins)
            place(m_field);
        return false;
    }

private:
    QWidget* m_window;
    QPointer<const QWidget> m_field;
    QMargins m_margins;
};

} // namespace

void PlaceBeside(QWidget* window, const QWidget* field) {
    auto* placer = window->findChild<BesidePlacer*>(QStringLiteral("lwBesidePlacer"), Qt::FindDirectChildrenOnly);
    if (!placer)
        placer = new BesidePlacer(window);
    placer->place(field);
}

QObject* PlaceNewWindowsOnShow(QCoreApplication* app) {
    const QString name = QStringLiteral("lwNewWindowPlacer");
    if (!app)
        return nullptr;
    if (auto* placer = app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return placer;
    auto* placer = new NewWindowPlacer(app);
    placer->setObjectName(name);
    app->installEventFilter(placer);
    return placer;
}

void BringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // A window manager raises the window it activates, or, keeping the keyboard where the
    // user types, leaves it where it is: raised by the program alone, the window would cover
    // the one the keys still go to.
    if (!WindowManagerActivates(window))
        window->raise();
    window->activateWindow();
}

void MakeTopMost(QWidget* window) { setTopMost(window, true); }

void MakeNormal(QWidget* window) { setTopMost(window, false); }

void RestoreWindowPlacement(QWidget* window, const QString& key) {
    cForm form;
    form.GetPosition(key);
    if (!form.Stored) {
        PlaceNewWindow(window);
        return;
    }
    // The rectangle also serves as the size to return to from the maximized state. One left
    // where no screen is now (another monitor, a smaller screen) is brought onto the screen.
    const QMargins margins = frameMarginsOf(window);
    QRect frame(QPoint(form.Left / TwipsPerPixel, form.Top / TwipsPerPixel),
                QSize(form.Width / TwipsPerPixel, form.Height / TwipsPerPixel).grownBy(margins));
    if (QScreen* screen = screenAt(frame.center(), window))
        frame = FitRectInto(frame, screen->availableGeometry());
    setFrameRect(window, frame, margins);
    if (form.Maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool HasStoredPlacement(const QString& key) {
    cForm form;
    form.GetPosition(key);
    return form.Stored;
}

void SaveWindowPlacement(QWidget* window, const QString& key) {
    const Qt::WindowStates state = window->windowState();
    short windowState = 0;
    if (state.testFlag(Qt::WindowMinimized))
        windowState = 1;
    else if (state.testFlag(Qt::WindowMaximized))
        windowState = 2;
    // Maximized, the window's own rectangle is the screen; keep the one it returns to.
    const QRect normal = windowState == 2 && window->normalGeometry().isValid() ? window->normalGeometry()
                                                                                : QRect(window->pos(), window->size());
    cForm().SetPosition(normal.x() * TwipsPerPixel, normal.y() * TwipsPerPixel, normal.width() * TwipsPerPixel,
                        normal.height() * TwipsPerPixel, windowState, key);
}

} // namespace LWTypeLibrary
