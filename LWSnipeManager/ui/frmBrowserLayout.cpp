// The main window's layout: where the splitters go on a resize, how the panes follow them,
// and how a moved splitter's place is kept.
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWViewManager/ui/RecordViewer.h"

#include "LWProcessManager/ui/DownloadManager.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/ui/SizeBar.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "LWTypeLibrary/cLinker.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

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
    f.process = FractionSetting(DisplaySection, QStringLiteral("ProcessSplitter"), SplitterFractions::DefaultProcess);
    f.record = FractionSetting(DisplaySection, QStringLiteral("RecordSplitter"), SplitterFractions::DefaultRecord);
    f.status = FractionSetting(DisplaySection, QStringLiteral("StatusSplitter"), SplitterFractions::DefaultStatus);
    f.download =
        FractionSetting(DisplaySection, QStringLiteral("DownloadSplitter"), SplitterFractions::DefaultDownload);
    return f;
}

Splitters frmBrowser::currentBars() const {
    return {m_sBarRecords->Rect(), m_sBarProcesses->Rect(), m_sBarStatus->Rect(), m_sBarDownloads->Rect()};
}

void frmBrowser::ResizeHandling() {
    const int W = ScaleWidth();
    const int H = ScaleHeight();
    const Splitters bars = PlaceSplitters(W, H, m_shown, StoredFractions(), currentBars());
    m_sBarRecords->SetRect(bars.records);
    m_sBarProcesses->SetRect(bars.processes);
    m_sBarStatus->SetRect(bars.status);
    m_sBarDownloads->SetRect(bars.downloads);

    const AllSplitterLimits limits = SplitterLimitsFor(W, H, StatusBarHeight, bars);
    const auto apply = [](SizeBar* bar, const SplitterLimits& l) {
        bar->MinLeft = l.minLeft;
        bar->MaxLeft = l.maxLeft;
        bar->MinTop = l.minTop;
        bar->MaxTop = l.maxTop;
    };
    apply(m_sBarRecords, limits.records);
    apply(m_sBarProcesses, limits.processes);
    apply(m_sBarStatus, limits.status);
    apply(m_sBarDownloads, limits.downloads);

    const TopRows rows = ArrangeTopRows(W);
    PlaceControl(m_toolbar, rows.toolbar);
    PlaceControl(m_tbAnimate, rows.tbAnimate);
    PlaceControl(m_fraURL, rows.fraURL);
    PlaceControl(m_go, rows.cmdGo);
    PlaceControl(m_dBar, rows.dBar);
    PlaceControl(m_navigateBar, {rows.navigateBarLeft, rows.navigateBarTop, rows.navigateBarWidth,
                                 m_navigateBar->sizeHint().height() * 15});
    PlaceControl(m_statusBar, {0, H - StatusBarHeight, W, StatusBarHeight});
    ArrangePanes();
}

void frmBrowser::ArrangePanes() {
    const PaneArrangement a = LWSnipeManager::ArrangePanes(ScaleWidth(), ScaleHeight(), StatusBarHeight, currentBars());
    m_sBarRecords->SetRect(a.bars.records);
    m_sBarProcesses->SetRect(a.bars.processes);
    m_sBarStatus->SetRect(a.bars.status);
    m_sBarDownloads->SetRect(a.bars.downloads);
    m_recordViewer->setVisible(PlaceControl(m_recordViewer, a.recordViewer));
    m_processPane->setVisible(PlaceControl(m_processPane, a.processManager));
    m_downloadPane->setVisible(PlaceControl(m_downloadPane, a.downloadManager));
    m_statusManager->setVisible(PlaceControl(m_statusManager, a.statusManager));
    PlaceControl(m_browser->widget(), a.webBrowser);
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

void frmBrowser::onMoveComplete(SizeBar* bar) {
    ArrangePanes();
    const struct {
        SizeBar* bar;
        const char* key;
        bool sideways;
    } keys[] = {{m_sBarRecords, "RecordSplitter", true},
                {m_sBarProcesses, "ProcessSplitter", true},
                {m_sBarStatus, "StatusSplitter", false},
                {m_sBarDownloads, "DownloadSplitter", false}};
    for (const auto& k : keys) {
        if (k.bar != bar)
            continue;
        const float fraction = k.sideways ? bar->WidthPercent(bar->Left()) : bar->HeightPercent(bar->Top());
        try {
            SetFractionSetting(DisplaySection, QLatin1String(k.key), fraction);
        } catch (const std::exception&) {
            // The place is stored again at the next move.
        }
    }
    if (m_linker)
        m_linker->PlaySound(QStringLiteral("click.wav"));
}

} // namespace LWSnipeManager
