#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWProcessManager/ui/DownloadManager.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/SizeBar.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "LWSnipeManager/ui/VbColor.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace LWSnipeManager {

namespace {

const QString WindowKey = QStringLiteral("BROWSERWINDOW");

QWidget* pane(QWidget* parent, const QString& name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

frmBrowser::frmBrowser(Engine& engine, Parts parts, QWidget* parent)
    : QMainWindow(parent), m_engine(engine), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(ProgramTitle);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    buildControls();
    m_client->installEventFilter(this);

    m_clockTimer = lw::Clock::instance().createTimer([this] { onClockTick(); });

    LWTypeLibrary::RestoreWindowPlacement(this, WindowKey);
}

frmBrowser::~frmBrowser() = default;

void frmBrowser::buildControls() {
    buildToolbars();

    m_fraURL = pane(m_client, QStringLiteral("FraURL"));
    m_navigateBar = new QComboBox(m_fraURL);
    m_navigateBar->setObjectName(QStringLiteral("cboNavigateBar"));
    m_navigateBar->setEditable(true);
    m_navigateBar->setInsertPolicy(QComboBox::NoInsert);
    m_navigateBar->setEditText(QStringLiteral("http://"));
    m_go = new QPushButton(QStringLiteral("GO"), m_fraURL);
    m_go->setObjectName(QStringLiteral("cmdGo"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    m_go->setFont(bold);
    m_dBar = pane(m_fraURL, QStringLiteral("dBar"));

    m_statusBar = new QStatusBar(m_client);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusText = new QLabel(m_statusBar);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_progressPanel = new QLabel(m_statusBar);
    m_progressPanel->setObjectName(QStringLiteral("progressbar"));
    m_progressPanel->setVisible(false);
    m_clockPanel = new QLabel(m_statusBar);
    m_clockPanel->setObjectName(QStringLiteral("Clock"));
    m_statusBar->addWidget(m_statusText, 1);
    m_statusBar->addPermanentWidget(m_progressPanel);
    m_statusBar->addPermanentWidget(m_clockPanel);

    // The record viewer comes with the view manager; until then its pane stays empty.
    m_recordViewer = pane(m_client, QStringLiteral("RecordViewer"));
    m_processPane = new LWProcessManager::ProcessManager(m_engine.Scheduler(), m_client);
    m_downloadPane = new LWProcessManager::DownloadManager(m_engine.Downloader(), m_client);
    m_statusManager = new StatusManager(m_client);

    m_browser = m_parts.browser(m_client);
    m_browser->widget()->setObjectName(QStringLiteral("WebBrowser"));
    m_browser->widget()->setVisible(false);
    connectBrowser();

    auto bar = [this](const char* name, const TwipRect& rect, int orientation) {
        auto* b = new SizeBar(m_client);
        b->setObjectName(QLatin1String(name));
        b->SetOrientation(orientation);
        b->SetRect(rect);
        connect(b, &SizeBar::MoveComplete, this, [this, b](float, float, float, float) { onMoveComplete(b); });
        return b;
    };
    const Splitters design;
    m_sBarRecords = bar("sBarRecords", design.records, 0);
    m_sBarProcesses = bar("sBarProcesses", design.processes, 0);
    m_sBarStatus = bar("sBarStatus", design.status, 1);
    m_sBarDownloads = bar("sBarDownloads", design.downloads, 1);
}

void frmBrowser::buildToolbars() {
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* caption;
        const char* key;
    } buttons[] = {{"Back", "back"}, {"Forward", "forward"}, {"Stop", "stop"}, {"Refresh", "refresh"}};
    for (const auto& b : buttons) {
        QAction* action = m_toolbar->addAction(QLatin1String(b.caption));
        action->setObjectName(QLatin1String(b.key));
        action->setData(QLatin1String(b.key));
        const QString key = QLatin1String(b.key);
        connect(action, &QAction::triggered, this, [this, key] { onToolbarAction(key); });
    }

    m_tbAnimate = new QToolBar(m_client);
    m_tbAnimate->setObjectName(QStringLiteral("tbAnimate"));
    m_addAuction = new QToolButton(m_tbAnimate);
    m_addAuction->setObjectName(QStringLiteral("auction"));
    m_addAuction->setText(QStringLiteral("Add Auction"));
    m_addAuction->setEnabled(false);
    m_tbAnimate->addWidget(m_addAuction);
}

LWProcessManager::ProcessManagerCore* frmBrowser::Scheduler() const { return &m_engine.Scheduler(); }

LWProcessManager::DownloadManagerCore* frmBrowser::Downloader() const { return &m_engine.Downloader(); }

int frmBrowser::ScaleWidth() const { return m_client->width() * 15; }

int frmBrowser::ScaleHeight() const { return m_client->height() * 15; }

void frmBrowser::LoadData(const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays,
                          const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>&) {
    m_linker = &m_engine.Linker();
    m_relay = std::make_unique<RequestRelay>(*m_linker, *this, *m_statusManager);
    // The view menus go to the record viewer, which comes with the view manager.
    m_displays = displays;
    m_processPane->ShowProcesses();
    RefreshStatusManager();
    m_clockTimer->start(1000);
}

void frmBrowser::ShowForm() {
    show();
    QCoreApplication::processEvents();
    Navigate(ProductSite() + QStringLiteral("/home/"));
    const int W = ScaleWidth();
    const int H = ScaleHeight();
    const SplitterFractions f = StoredFractions();
    const struct {
        SizeBar* bar;
        bool sideways;
        double fraction;
    } slides[] = {{m_sBarProcesses, true, f.process},
                  {m_sBarRecords, true, f.record},
                  {m_sBarStatus, false, f.status},
                  {m_sBarDownloads, false, f.download}};
    for (const auto& s : slides) {
        if (m_unloaded)
            return;
        if (m_linker)
            m_linker->PlaySound(QStringLiteral("swish.wav"));
        float toX = s.sideways ? static_cast<float>(s.fraction * W) : static_cast<float>(s.bar->Left());
        float toY = s.sideways ? static_cast<float>(s.bar->Top()) : static_cast<float>(s.fraction * H);
        s.bar->Animate(toX, toY, 2);
    }
    if (m_unloaded)
        return;
    m_browser->widget()->setVisible(true);
    m_shown = true;
}

void frmBrowser::RefreshStatusManager() {
    const QString fontSection = QStringLiteral("Application\\StatusWindow\\Font");
    const QString windowSection = QStringLiteral("Application\\StatusWindow");
    QPlainTextEdit* text = m_statusManager->TextWindow();
    QFont font = text->font();
    font.setBold(BooleanSetting(fontSection, QStringLiteral("Bold"), QStringLiteral("FALSE")));
    font.setItalic(BooleanSetting(fontSection, QStringLiteral("Italic"), QStringLiteral("FALSE")));
    font.setUnderline(BooleanSetting(fontSection, QStringLiteral("Underline"), QStringLiteral("FALSE")));
    font.setStrikeOut(BooleanSetting(fontSection, QStringLiteral("Strikethrough"), QStringLiteral("FALSE")));
    font.setFamily(LWTypeLibrary::LWGetSetting(fontSection, QStringLiteral("Name"), QStringLiteral("MS Sans Serif")));
    long long size = RoundHalfEven(NumberSetting(fontSection, QStringLiteral("Size"), QStringLiteral("8")));
    if (size < 1 || size > 32767)
        size = 8;
    font.setPointSize(static_cast<int>(size));
    text->setFont(font);
    QPalette palette = text->palette();
    const auto colour = [&](const QString& key, const QString& fallback) {
        return VbColor(static_cast<quint32>(static_cast<qint64>(NumberSetting(windowSection, key, fallback))), palette);
    };
    palette.setColor(QPalette::Base, colour(QStringLiteral("BackColor"), QStringLiteral("&H00FFFFFF")));
    palette.setColor(QPalette::Text, colour(QStringLiteral("ForeColor"), QStringLiteral("&H00000000")));
    text->setPalette(palette);
}

void frmBrowser::ShowStatusText(const QString& text) { m_statusText->setText(text); }

void frmBrowser::Navigate(const QString& url) { m_browser->Navigate(url); }

void frmBrowser::ShowPage(const QString& html, const QUrl& baseUrl) { m_browser->ShowHtml(html, baseUrl); }

void frmBrowser::ShowWindow() {
    show();
    raise();
}

void frmBrowser::Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    QString failure;
    const auto step = [&failure](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            if (failure.isEmpty())
                failure = DescriptionOf(e) + QLatin1Char(' ') + SourceOf(e);
        }
    };
    step([&] { m_clockTimer->stop(); });
    step([&] { LWTypeLibrary::SaveWindowPlacement(this, WindowKey); });
    step([&] {
        for (QAction* action : m_toolbar->actions())
            SaveToolbarButtonVisible(action->data().toString(), action->isVisible());
    });
    // The program ends with its window: the engine lets go of the processes and ends every
    // component, whatever failed before.
    const QStringList endFailures = m_engine.End();
    if (failure.isEmpty() && !endFailures.isEmpty())
        failure = endFailures.first();
    step([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible())
                window->close();
    });
    if (!failure.isEmpty())
        lw::Prompter::instance().message(failure, ProgramTitle, lw::PromptButtons::Ok, lw::PromptIcon::None);
    // Requests from now on reach nobody. The relay may be in the middle of the request
    // that unloaded the window, so it goes once that request has returned.
    m_restartLauncher = RestartRequested();
    if (m_relay) {
        if (m_linker)
            m_linker->events()->disconnect(m_relay.get());
        RequestRelay* relay = m_relay.release();
        relay->setParent(this);
        relay->deleteLater();
    }
    m_linker = nullptr;
    hide();
    emit unloaded();
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

} // namespace LWSnipeManager
