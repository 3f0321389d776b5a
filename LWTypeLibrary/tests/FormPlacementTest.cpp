/*
 * Tests window placement. RestoreWindowPlacement and SaveWindowPlacement read and write a window's
 * position and size through cForm under a name, stored in twips, while the fixture holds a
 * TempHome for each of its tests. A window with nothing stored opens at its content's size,
 * centred on its owner and inside the screen. A stored placement is used as it is unless it lies
 * off the screen or exceeds it. PlaceNewWindowsOnShow installs a single placer for forms shown for
 * the first time, and RectBeside puts a chooser next to a field.
 */
#include "LWTypeLibrary/cForm.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace LWTypeLibrary;

namespace {

class FormPlacementTest : public ::testing::Test {
protected:
    lw::test::TempHome home;
};

} // namespace

// A window with content: a caption of `width` characters over a list.
class ContentWindow : public QWidget {
public:
    // The label's width in characters drives the content's size hint; the title may be wider than
    // that content.
    ContentWindow(QWidget* owner, int width, const QString& title = QString()) : QWidget(owner, Qt::Window) {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QString(width, QLatin1Char('x'))));
        layout->addWidget(new QListWidget);
    }
};

TEST_F(FormPlacementTest, AWindowWithNothingStoredOpensAtItsContentsSizeCentredOnItsOwnerWithinTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(150, 50, 500, 400);
    owner.show();
    struct Case {
        const char* what;
        int characters;
        QString title;
    };
    const Case cases[] = {
        {"a small window", 20, QString()},
        {"a wide window", 60, QString()},
        {"a window whose title is wider than its content", 2, QStringLiteral("Add / Edit Category of Auctions")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentWindow w(&owner, c.characters, c.title);
        RestoreWindowPlacement(&w, QStringLiteral("DATAVIEWWINDOW"));
        // The expected size is the larger of the size hint and the minimum size hint, dimension by
        // dimension.
        const QSize hint = w.sizeHint().expandedTo(w.minimumSizeHint());
        if (c.title.isEmpty()) {
            EXPECT_EQ(w.size(), hint);
        } else {
            // A long title widens the window beyond the title's text width.
            EXPECT_GT(w.width(), w.fontMetrics().horizontalAdvance(c.title));
        }
        EXPECT_GE(w.height(), hint.height());
        w.show();
        EXPECT_TRUE(screen.contains(w.frameGeometry()));
        // Centring on the owner is checked only when the window is narrower than the screen.
        if (w.frameGeometry().width() < screen.width()) {
            const QPoint offCentre = w.frameGeometry().center() - owner.frameGeometry().center();
            EXPECT_LE(offCentre.manhattanLength(), 40) << offCentre.x() << "," << offCentre.y();
        }
        EXPECT_FALSE(w.windowState().testFlag(Qt::WindowMaximized));
    }
}

TEST_F(FormPlacementTest, AStoredPlacementIsUsedAsStoredAndBroughtOntoTheScreenWhenOutside) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect stored; // pixels
        bool kept;
    };
    const Case cases[] = {
        {"on the screen", QRect(40, 60, 300, 200), true},
        {"beyond the right and bottom edges", QRect(screen.right() + 400, screen.bottom() + 300, 300, 200), false},
        {"left of and above the screen", QRect(-2000, -900, 300, 200), false},
        {"larger than the screen", QRect(0, 0, screen.width() * 2, screen.height() * 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stores the case's rectangle, converted to twips with TwipsPerPixel, under ALERTWINDOW,
        // as a saved placement would be.
        cForm().SetPosition(c.stored.x() * TwipsPerPixel, c.stored.y() * TwipsPerPixel,
                            c.stored.width() * TwipsPerPixel, c.stored.height() * TwipsPerPixel, 0,
                            QStringLiteral("ALERTWINDOW"));
        ContentWindow w(nullptr, 5);
        RestoreWindowPlacement(&w, QStringLiteral("ALERTWINDOW"));
        if (c.kept) {
            EXPECT_EQ(w.pos(), c.stored.topLeft());
            EXPECT_EQ(w.size(), c.stored.size());
        } else {
            EXPECT_TRUE(screen.contains(QRect(w.pos(), w.size())))
                << w.x() << "," << w.y() << " " << w.width() << "x" << w.height();
            // A stored rectangle larger than the screen is shrunk, so only the other cases keep
            // their stored size.
            if (c.stored.width() < screen.width()) {
                EXPECT_EQ(w.size(), c.stored.size());
            }
        }
    }
}

TEST_F(FormPlacementTest, FormsShownWithoutAPlacementArePlacedOnceAndOthersAreLeftAlone) {
    // The placer is owned here and deleted at the end of the case; a second call returns the same
    // object.
    const std::unique_ptr<QObject> placer(PlaceNewWindowsOnShow(qApp));
    EXPECT_EQ(PlaceNewWindowsOnShow(qApp), placer.get()) << "one placer for the application";
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    ContentWindow form(&owner, 30, QStringLiteral("A form"));
    form.setObjectName(QStringLiteral("frmSample"));
    // A form too small for its content is enlarged at its first show. A later show leaves the new
    // size alone.
    form.resize(60, 40); // too small for its content
    form.show();
    EXPECT_GE(form.width(), form.sizeHint().width());
    EXPECT_GE(form.height(), form.sizeHint().height());
    form.hide();
    form.resize(700, 500);
    form.show();
    EXPECT_EQ(form.size(), QSize(700, 500)) << "placed once, at its first show";

    ContentWindow moved(&owner, 30);
    moved.setObjectName(QStringLiteral("frmMoved"));
    // A window given its geometry by its own code before showing is not moved.
    moved.setGeometry(10, 20, 400, 300);
    moved.show();
    EXPECT_EQ(moved.geometry(), QRect(10, 20, 400, 300)) << "a window placed by its own code keeps its place";

    ContentWindow other(&owner, 30);
    // This window is not named like the forms above, so it keeps the size it was given.
    other.setObjectName(QStringLiteral("somethingElse"));
    other.resize(400, 300);
    other.show();
    EXPECT_EQ(other.size(), QSize(400, 300)) << "only the program's forms are placed";
}

TEST_F(FormPlacementTest, UnloadAndLoadAgainRestoresThePlacement) {
    {
        QWidget w;
        w.move(40, 60);
        w.resize(300, 200);
        w.show();
        SaveWindowPlacement(&w, QStringLiteral("SNIPEVIEWWINDOW"));
    }
    cForm f;
    f.GetPosition(QStringLiteral("SNIPEVIEWWINDOW"));
    // 300 px at 15 twips per pixel is 4500 twips.
    EXPECT_EQ(f.Width, 300 * 15);
    EXPECT_EQ(f.Height, 200 * 15);

    QWidget again;
    RestoreWindowPlacement(&again, QStringLiteral("SNIPEVIEWWINDOW"));
    EXPECT_EQ(again.size(), QSize(300, 200));
    EXPECT_FALSE(again.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(FormPlacementTest, MaximizedAndMinimizedWindows) {
    // Stores 600, 900, 4500, 3000 twips first; saving while minimized must not overwrite them.
    cForm().SetPosition(600, 900, 4500, 3000, 0, QStringLiteral("BROWSERWINDOW"));
    QWidget w;
    w.setWindowState(Qt::WindowMinimized);
    SaveWindowPlacement(&w, QStringLiteral("BROWSERWINDOW"));
    cForm f;
    f.GetPosition(QStringLiteral("BROWSERWINDOW"));
    EXPECT_EQ(f.Width, 4500) << "a minimized window keeps what was stored before";

    // The maximized state is stored and then restored onto a new window.
    w.setWindowState(Qt::WindowMaximized);
    SaveWindowPlacement(&w, QStringLiteral("BROWSERWINDOW"));
    QWidget again;
    RestoreWindowPlacement(&again, QStringLiteral("BROWSERWINDOW"));
    EXPECT_TRUE(again.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(FormPlacementTest, TopmostSwitchKeepsPositionSizeAndVisibility) {
    QWidget w;
    w.move(30, 40);
    w.resize(250, 150);
    w.show();
    // In Qt, changing window flags hides the widget, so visibility, position and size are checked
    // afterwards.
    MakeTopMost(&w);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(250, 150));
    EXPECT_EQ(w.pos(), QPoint(30, 40));
    MakeNormal(&w);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint(30, 40));
}

// A chooser opens at its field: below it, above it where the screen has no room below, and
// always on the field's screen, whose available area may start anywhere.
TEST(FormPlacement, AWindowServingAFieldOpensBelowItOrAboveItWithinItsScreen) {
    // The chooser is 250x190. For a field whose bottom is 786+24=810, 810+190=1000 fits an area
    // ending at 1000, but a field at 787 would end at 1001, so the chooser goes above:
    // 787-190=597. At the right edge x is pulled in to 1600-250=1350. In an area from 0 to 300, a
    // field spanning 120 to 144 leaves 156 below and 120 above, so the chooser takes the roomier
    // side, below, and shifts up to 300-190=110.
    const QSize chooser(250, 190);
    const struct {
        const char* what;
        QRect field, area;
        QPoint topLeft;
    } cases[] = {
        {"room below", {100, 100, 200, 24}, {0, 0, 1600, 1000}, {100, 124}},
        {"just room below", {100, 786, 200, 24}, {0, 0, 1600, 1000}, {100, 810}},
        {"no room below", {100, 787, 200, 24}, {0, 0, 1600, 1000}, {100, 597}},
        {"at the screen's right edge", {1500, 100, 80, 24}, {0, 0, 1600, 1000}, {1350, 124}},
        {"a second screen right of the first", {1700, 500, 80, 24}, {1600, 0, 1280, 1024}, {1700, 524}},
        {"a panel above the area", {100, 40, 80, 24}, {0, 30, 1600, 970}, {100, 64}},
        {"room neither below nor above: the side with more", {10, 120, 80, 24}, {0, 0, 800, 300}, {10, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect frame = RectBeside(c.field, chooser, c.area);
        EXPECT_EQ(frame.topLeft(), c.topLeft);
        EXPECT_EQ(frame.size(), chooser);
        EXPECT_TRUE(c.area.contains(frame));
    }
}
