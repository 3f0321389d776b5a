// The main window's layout: where the splitters go on a resize, how the panes follow them,
// and how a moved splitter's place is kept.
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWViewManager/ui/RecordViewer.h"

#include "LWProcessManager/ui/DownloadManager.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/ui/SizeBar.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "LWSnipeManager/ui/dBar.h"
#include "LWTypeLibrary/cLinker.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace LWSnipeManager {

namespace {

const QString DisplaySection = QStringLiteral("Preferences\\MainDisplay");

QRect toPixels(const TwipRect& r) {
    const auto px = [](int twips) { return static_cast<int>(RoundHalfEven(twips / 15.0)); };
    return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
}

} // namespace

bool frmBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize)
        ResizeHandling();
    return QMainWindow::eventFilter(watched, event);
}

SplitterFractions frmBrowser::StoredFractions() const {
    SplitterFractions f;
    for (const PaneDesign& design : PaneDesigns())
        FractionOf(f, design.id) =
            FractionSetting(DisplaySection, QLatin1String(design.fractionSetting), design.defaultFraction);
    return f;
}

// The bars of the panes not added keep the design's places.
Splitters frmBrowser::currentBars() const {
    Splitters bars;
    for (const Pane& p : m_panes)
        if (p.bar)
            BarOf(bars, p.design->id) = p.bar->Rect();
    return bars;
}

// The design's height, or the height the bar's texts need where the desktop's font is taller.
int frmBrowser::statusBarHeight() const {
    return std::max(StatusBarHeight, m_statusBar->minimumSizeHint().height() * 15);
}

void frmBrowser::ResizeHandling() {
    const int W = ScaleWidth();
    const int H = ScaleHeight();
    Splitters bars = PlaceSplitters(W, H, m_shown, StoredFractions(), currentBars());
    const int statusHeight = statusBarHeight();
    const AllSplitterLimits limits = SplitterLimitsFor(W, H, statusHeight, bars);
    for (Pane& p : m_panes) {
        if (!p.bar)
            continue;
        p.bar->SetRect(BarOf(bars, p.design->id));
        const SplitterLimits& l = LimitsOf(limits, p.design->id);
        p.bar->MinLeft = l.minLeft;
        p.bar->MaxLeft = l.maxLeft;
        p.bar->MinTop = l.minTop;
        p.bar->MaxTop = l.maxTop;
    }

    const TopRows rows = ArrangeTopRows(W, std::max(DefaultAddAuctionWidth, m_tbAnimate->sizeHint().width() * 15));
    PlaceControl(m_toolbar, rows.toolbar);
    PlaceControl(m_tbAnimate, rows.tbAnimate);
    PlaceControl(m_fraURL, rows.fraURL);
    PlaceControl(m_go, rows.cmdGo);
    PlaceControl(m_dBar, rows.dBar);
    PlaceControl(m_navigateBar, {rows.navigateBarLeft, rows.navigateBarTop, rows.navigateBarWidth,
                                 m_navigateBar->sizeHint().height() * 15});
    PlaceControl(m_statusBar, {0, H - statusHeight, W, statusHeight});
    ArrangePanes();
}

void frmBrowser::ArrangePanes() {
    PaneArrangement a = LWSnipeManager::ArrangePanes(ScaleWidth(), ScaleHeight(), statusBarHeight(), currentBars());
    for (Pane& p : m_panes) {
        if (!p.bar)
            continue;
        p.bar->SetRect(BarOf(a.bars, p.design->id));
        p.widget->setVisible(PlaceControl(p.widget, a.paneRect(p.design->id)));
    }
    PlaceControl(m_browser->widget(), a.webBrowser);
    UpdateViewMenuChecks();
}

void frmBrowser::UpdateViewMenuChecks() {
    for (const Pane& p : m_panes)
        if (p.action)
            p.action->setChecked(!p.widget->isHidden());
}

void frmBrowser::TogglePane(PaneId id) {
    const Pane& p = pane(id);
    if (p.bar)
        SlidePane(id, p.widget->isHidden());
}

void frmBrowser::SlidePane(PaneId id, bool open, int openOffset) {
    const Pane& p = pane(id);
    if (!p.bar)
        return;
    if (m_linker)
        m_linker->PlaySound(QStringLiteral("swish.wav"));
    float toX = static_cast<float>(p.bar->Left());
    float toY = static_cast<float>(p.bar->Top());
    if (open) {
        // Opened at the design's place, whatever was stored.
        if (p.design->sideways)
            toX = static_cast<float>(p.design->defaultFraction * ScaleWidth() - openOffset);
        else
            toY = static_cast<float>(p.design->defaultFraction * ScaleHeight() - openOffset);
    } else {
        switch (p.design->closing) {
        case PaneClosing::AtMinLeft:
            toX = static_cast<float>(p.bar->MinLeft);
            break;
        case PaneClosing::AtMaxLeft:
            toX = static_cast<float>(p.bar->MaxLeft);
            break;
        case PaneClosing::AtMaxTop:
            toY = static_cast<float>(p.bar->MaxTop);
            break;
        case PaneClosing::None:
            break;
        }
    }
    GlideBar(p.bar, toX, toY);
    UpdateViewMenuChecks();
}

void frmBrowser::GlideBar(SizeBar* bar, float toX, float toY) {
    const QSize basis(ScaleWidth(), ScaleHeight());
    m_glideBasis = basis;
    bar->Animate(toX, toY, 2);
    m_glideBasis.reset();
    // Resized during the glide, a shown window puts its bars at the fractions just stored.
    if (m_shown && !m_unloaded && QSize(ScaleWidth(), ScaleHeight()) != basis)
        ResizeHandling();
}

bool frmBrowser::PlaceControl(QWidget* control, const TwipRect& rect) {
    const QRect target = toPixels(rect);
    if (control->geometry() == target)
        return true;
    if (!rect.placeable())
        return false;
    control->setGeometry(target);
    return true;
}

void frmBrowser::onMoveComplete(PaneId id) {
    ArrangePanes();
    const Pane& p = pane(id);
    // A glide's place is a fraction of the size its target was taken from, not of a size the
    // window was given meanwhile.
    float fraction = 0;
    if (m_glideBasis)
        fraction = p.design->sideways ? FractionAt(p.bar->Left(), m_glideBasis->width())
                                      : FractionAt(p.bar->Top(), m_glideBasis->height());
    else
        fraction = p.design->sideways ? p.bar->WidthPercent(p.bar->Left()) : p.bar->HeightPercent(p.bar->Top());
    try {
        SetFractionSetting(DisplaySection, QLatin1String(p.design->fractionSetting), fraction);
    } catch (const std::exception&) {
        // The place is stored again at the next move.
    }
    if (m_linker)
        m_linker->PlaySound(QStringLiteral("click.wav"));
}

QSize frmBrowser::sizeHint() const {
    // The client area is laid out by hand, so no layout gives a size: the first size shows
    // the whole toolbar row and leaves a site page of the usual width room beside the panes.
    constexpr QSize page(1024, 720);
    const int toolbars = m_toolbar->sizeHint().width() + m_tbAnimate->sizeHint().width() + 8;
    return {std::max(toolbars, page.width()), page.height() + menuBar()->sizeHint().height()};
}

} // namespace LWSnipeManager
