#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWSnipeManager/SettingKeys.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWProcessManager/ui/DownloadManager.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/SettingValues.h"
#include "LWSnipeManager/SleepMode.h"
#include "LWSnipeManager/ui/SleepWindowHost.h"
#include "LWTypeLibrary/ui/ElidedLabel.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/SizeBar.h"
#include "LWSnipeManager/ui/StatusManager.h"
#include "LWSnipeManager/ui/VbColor.h"
#include "LWSnipeManager/ui/cProgressBar.h"
#include "LWSnipeManager/ui/dBar.h"
#include "LWTypeLibrary/cLinker.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "LWViewManager/ui/RecordViewer.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/PromptEnding.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

#include <QAction>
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

QWidget* namedWidget(QWidget* parent, const QString& name) {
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
    buildMenus();
    m_client->installEventFilter(this);

    m_clockTimer = lw::Clock::instance().createTimer([this] { onClockTick(); });

    LWTypeLibrary::RestoreWindowPlacement(this, WindowKey);
}

frmBrowser::~frmBrowser() {
    // The icon goes with the window; the tray outlives sleep mode's use of it.
    m_sleep.reset();
}

void frmBrowser::buildControls() {
    buildToolbars();

    m_fraURL = namedWidget(m_client, QStringLiteral("FraURL"));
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
    // Escape in the main window is the page's and the browser's, never the program's end.
    LWTypeLibrary::UseDialogKeys(this, LWTypeLibrary::OnEscape::Nothing);
    m_dBar = new dBar(m_fraURL);
    m_dBar->setObjectName(QStringLiteral("dBar"));
    m_dBar->SetStyle(3);

    m_statusBar = new QStatusBar(m_client);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    // A long message is cut before the clock, never drawn under it.
    m_statusText = new LWTypeLibrary::ElidedLabel(m_statusBar);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_progressPanel = new StatusBarPanel(m_statusBar);
    m_progressPanel->setObjectName(QStringLiteral("progressbar"));
    m_progressPanel->setAlignment(Qt::AlignCenter);
    m_progressPanel->setFixedWidth(ProgressPanelWidth / 15);
    m_progressPanel->setVisible(false);
    m_picProgress = new PictureBox(m_client);
    m_picProgress->setObjectName(QStringLiteral("picProgress"));
    m_picProgress->setVisible(false);
    m_clockPanel = new QLabel(m_statusBar);
    m_clockPanel->setObjectName(QStringLiteral("Clock"));
    m_statusBar->addWidget(m_statusText, 1);
    m_statusBar->addPermanentWidget(m_progressPanel);
    m_statusBar->addPermanentWidget(m_clockPanel);

    m_browser = m_parts.browser(m_client);
    m_browser->widget()->setObjectName(QStringLiteral("WebBrowser"));
    m_browser->widget()->setVisible(false);
    connectBrowser();

    m_recordViewer = new LWViewManager::RecordViewer(m_client);
    AddPane(QStringLiteral("RecordViewer"), m_recordViewer);
    m_processPane = new LWProcessManager::ProcessManager(m_engine.Scheduler(), m_client);
    AddPane(QStringLiteral("ProcessManager"), m_processPane);
    AddPane(QStringLiteral("DownloadManager"), new LWProcessManager::DownloadManager(m_engine.Downloader(), m_client));
    m_statusManager = new StatusManager(m_client);
    AddPane(QStringLiteral("StatusManager"), m_statusManager);
}

void frmBrowser::AddPane(const QString& key, QWidget* widget) {
    const PaneDesign* design = FindPaneDesign(key);
    if (!design || !widget)
        throw lw::Error(5, QStringLiteral("Invalid procedure call or argument"), ProjectName);
    Pane& p = pane(design->id);
    p.design = design;
    p.widget = widget;
    if (widget->parentWidget() != m_client)
        widget->setParent(m_client);
    widget->setObjectName(key);
    // A bar lies over the panes it divides.
    Splitters initial;
    p.bar = new SizeBar(m_client);
    p.bar->setObjectName(QLatin1String(design->bar));
    p.bar->SetOrientation(design->sideways ? 0 : 1);
    p.bar->SetRect(BarOf(initial, design->id));
    const PaneId id = design->id;
    connect(p.bar, &SizeBar::MoveComplete, this, [this, id](float, float, float, float) { onMoveComplete(id); });
    if (design->viewAction) {
        p.action = new QAction(QLatin1String(design->viewCaption), this);
        p.action->setObjectName(QLatin1String(design->viewAction));
        p.action->setCheckable(true);
        addAction(p.action);
        connect(p.action, &QAction::triggered, this, [this, id] { TogglePane(id); });
    }
}

QAction* frmBrowser::PaneAction(const QString& key) const {
    const PaneDesign* design = FindPaneDesign(key);
    return design ? pane(design->id).action : nullptr;
}

LWProcessManager::ProcessManagerCore* frmBrowser::Scheduler() const { return &m_engine.Scheduler(); }

LWProcessManager::DownloadManagerCore* frmBrowser::Downloader() const { return &m_engine.Downloader(); }

int frmBrowser::ScaleWidth() const { return m_client->width() * 15; }

int frmBrowser::ScaleHeight() const { return m_client->height() * 15; }

void frmBrowser::LoadData(const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays,
                          const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& viewMenus) {
    m_linker = &m_engine.Linker();
    m_relay = std::make_unique<RequestRelay>(*m_linker, *this, *m_statusManager);
    // The record commands of every component reach the data views through the record viewer;
    // one whose key is taken already is passed over.
    for (const auto& menu : viewMenus) {
        try {
            m_recordViewer->AddViewMenu(menu);
        } catch (...) {
        }
    }
    LoadDisplays(displays);
    m_recordViewer->ShowRecords();
    m_processPane->ShowProcesses();
    RefreshStatusManager();
    m_clockTimer->start(1000);
    onClockTick(); // the site's time shows at once, and the status bar is laid out with it
}

void frmBrowser::ShowForm() {
    SetShownWithoutKeys(false);
    show();
    QCoreApplication::processEvents();
    Navigate(ProductSite() + QStringLiteral("/home/"));
    slidePanesIn();
}

void frmBrowser::slidePanesIn() {
    SplitterFractions f = StoredFractions();
    for (const PaneDesign& design : PaneDesigns()) {
        if (m_unloaded)
            return;
        SizeBar* bar = pane(design.id).bar;
        if (!bar)
            continue;
        if (m_linker)
            m_linker->PlaySound(QStringLiteral("swish.wav"));
        // The window manager may still be giving the window its size (maximising it as it
        // maps it): each glide takes the size the window has as it begins.
        const double fraction = FractionOf(f, design.id);
        const float toX =
            design.sideways ? static_cast<float>(fraction * ScaleWidth()) : static_cast<float>(bar->Left());
        const float toY =
            design.sideways ? static_cast<float>(bar->Top()) : static_cast<float>(fraction * ScaleHeight());
        GlideBar(bar, toX, toY);
    }
    if (m_unloaded)
        return;
    m_browser->widget()->setVisible(true);
    m_shown = true;
    // A resize during the glides put the bars back at the edges: they go where their
    // fractions put them at the size the window has now.
    ResizeHandling();
}

void frmBrowser::RefreshStatusManager() {
    QPlainTextEdit* text = m_statusManager->TextWindow();
    QFont font = text->font();
    font.setBold(ReadBooleanSetting(Settings::StatusFontBold));
    font.setItalic(ReadBooleanSetting(Settings::StatusFontItalic));
    font.setUnderline(ReadBooleanSetting(Settings::StatusFontUnderline));
    font.setStrikeOut(ReadBooleanSetting(Settings::StatusFontStrikethrough));
    font.setFamily(ReadSetting(Settings::StatusFontName));
    long long size = RoundHalfEven(ReadNumberSetting(Settings::StatusFontSize));
    if (size < 1 || size > 32767)
        size = 8;
    font.setPointSize(static_cast<int>(size));
    text->setFont(font);
    QPalette palette = text->palette();
    const auto colour = [&](const SettingKey& key) {
        return VbColor(static_cast<quint32>(static_cast<qint64>(ReadNumberSetting(key))), palette);
    };
    palette.setColor(QPalette::Base, colour(Settings::StatusBackColor));
    palette.setColor(QPalette::Text, colour(Settings::StatusForeColor));
    text->setPalette(palette);
}

void frmBrowser::ShowStatusText(const QString& text) { m_statusText->setText(text); }

void frmBrowser::Navigate(const QString& url) { m_browser->Navigate(url); }

void frmBrowser::ShowPage(const QString& html, const QUrl& baseUrl) { m_browser->ShowHtml(html, baseUrl); }

void frmBrowser::ShowWindow() {
    // The page comes unasked (a bid's answer), and the keys stay with the window of the program
    // the user works in. Awake, the main window would cover that window: the page waits in the
    // browser, its news in the status line. Asleep in the tray, the main window is the only
    // place the answer shows: it comes back beside that window, without the keys. (A window
    // manager gives the keys to a minimised window it brings back, so a window minimised for
    // sleep, where there is no tray, waits as an awake one does.)
    const QPointer<QWidget> active = QApplication::activeWindow();
    const bool keysElsewhere = active && active != this;
    const bool inTray = m_sleep && m_sleep->state() == frmSleep::State::InTray;
    if (keysElsewhere && !inTray)
        return;
    // A window minimised for sleep mode comes back as it is; a tray icon stays.
    if (m_sleep)
        m_sleep->WindowShownForPage();
    SetShownWithoutKeys(keysElsewhere);
    ShowUnminimized();
    // A window that slept from the start was never laid out: the page needs the browser
    // and the panes as a first show leaves them, without the home page over it.
    if (!m_shown && !m_unloaded)
        slidePanesIn();
    // Raised, it takes the keyboard with it; beside the window that keeps the keys, it stays
    // below that window.
    if (keysElsewhere)
        StayBelow(active);
    else
        LWTypeLibrary::BringToFront(this);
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
    step([&] {
        if (m_sleep)
            m_sleep->Unload();
    });
    {
        // The window's settings reach the file in one write: each write reads the settings file
        // whole again first, which a large one makes take a while.
        lw::RegistryBatch settings;
        step([&] { LWTypeLibrary::SaveWindowPlacement(this, WindowKey); });
        step([&] {
            for (QAction* action : m_toolbar->actions())
                SaveToolbarButtonVisible(action->data().toString(), action->isVisible());
        });
        if (const QStringList unwritten = settings.commit(); !unwritten.isEmpty() && failure.isEmpty())
            failure = lw::settingsWriteFailure(unwritten.first());
    }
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
    m_restartPostponed = RestartPostponed();
    if (m_relay) {
        if (m_linker)
            m_linker->events()->disconnect(m_relay.get());
        RequestRelay* relay = m_relay.release();
        relay->setParent(this);
        relay->deleteLater();
    }
    m_linker = nullptr;
    m_displays.Clear();
    hide();
    emit unloaded();
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    if (!m_unloaded && !MayEnd()) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

bool frmBrowser::MayEnd() {
    for (;;) {
        // Asked by a signal: nobody may be there, and what memory holds is in the spare copy.
        if (lw::endingWithoutAsking())
            return true;
        const QString question = HeldOutcomesQuestion();
        if (question.isEmpty())
            return true;
        const QStringList waitsFor = EndWaitsFor();
        // The answer may come, and be saved, while the question is open: it is put anew as things
        // stand then, as soon as they change.
        const LWParseEngine::SendingMarks::ChangeWatch watch([] { lw::Prompter::instance().lookAgain(); });
        const std::optional<lw::PromptAnswer> answer =
            lw::Prompter::instance().messageWhile(question, ProgramTitle, lw::PromptButtons::YesNo,
                                                  lw::PromptIcon::Warning, [&] { return EndWaitsFor() == waitsFor; });
        if (lw::endingWithoutAsking())
            return true;
        // What it asked about changed while it was open (the answer came): asked as it is now.
        if (!answer)
            continue;
        if (*answer != lw::PromptAnswer::Yes)
            return true;
        break;
    }
    ShowStatusText(EndWaitsText());
    if (!m_endWhenSaved)
        m_endWhenSaved = lw::Clock::instance().createTimer([this] {
            if (OutcomesStillHeld()) {
                // What it waits for changes: the answer comes, then saving it may wait.
                ShowStatusText(EndWaitsText());
                return;
            }
            m_endWhenSaved->stop();
            close();
        });
    m_endWhenSaved->start(EndWaitRetryMs);
    return false;
}

} // namespace LWSnipeManager
