#include "LWSnipeManager/ui/frmConfigMan.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <exception>

namespace LWSnipeManager {

namespace {

constexpr int TwipsPerPixel = 15;

// Runs one step of the window's own work; a failure is dropped so the next step runs.
template <class F> void ignoringErrors(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

QLabel* strip(QWidget* parent, const char* name, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

// The window itself; it lives from Show to its closing.
class ConfigWindow : public QFrame {
public:
    ConfigWindow(frmConfigMan& manager, QWidget* owner)
        // A dialog of its owner: the desktop keeps it above the main window and gives it a
        // title bar of its own to move it by.
        : QFrame(owner, Qt::Dialog), m_manager(manager) {
        setObjectName(QStringLiteral("frmConfigMan"));
        setWindowTitle(QStringLiteral("Configurations"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(0);

        lblTitle = strip(this, "lblTitle", QColor(0, 0, 128));
        lblTitle->setFixedHeight(8);
        lblTitle->setCursor(Qt::SizeAllCursor);
        lblTitle->installEventFilter(this);
        layout->addWidget(lblTitle);
        auto* caption = strip(this, "lblCaption", QColor(0, 0, 64));
        caption->setText(QStringLiteral("Configurations"));
        QFont arial(QStringLiteral("Arial"));
        arial.setPointSize(14);
        arial.setBold(true);
        caption->setFont(arial);
        caption->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(caption);

        auto* body = new QHBoxLayout;
        body->setContentsMargins(6, 6, 6, 6);
        tvwConfigs = new QTreeWidget(this);
        tvwConfigs->setObjectName(QStringLiteral("tvwConfigs"));
        tvwConfigs->setHeaderHidden(true);
        tvwConfigs->setFixedWidth(170);
        fraConfig = new QFrame(this);
        fraConfig->setObjectName(QStringLiteral("fraConfig"));
        fraConfig->setFrameStyle(QFrame::Box | QFrame::Sunken);
        fraConfig->installEventFilter(this);
        body->addWidget(tvwConfigs);
        body->addWidget(fraConfig, 1);
        layout->addLayout(body, 1);

        auto* fraButtons = new QFrame(this);
        fraButtons->setObjectName(QStringLiteral("fraButtons"));
        auto* buttons = new QHBoxLayout(fraButtons);
        buttons->addStretch(1);
        cmdSubmit = new QPushButton(QStringLiteral("Submit"), fraButtons);
        cmdSubmit->setObjectName(QStringLiteral("cmdSubmit"));
        cmdUnload = new QToolButton(fraButtons);
        cmdUnload->setObjectName(QStringLiteral("cmdUnload"));
        cmdUnload->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        cmdUnload->setToolTip(QStringLiteral("Close without saving"));
        buttons->addWidget(cmdSubmit);
        buttons->addWidget(cmdUnload);
        layout->addWidget(fraButtons);

        auto* status = new QStatusBar(this);
        status->setObjectName(QStringLiteral("StatusBar"));
        status->setSizeGripEnabled(false);
        status->addWidget(new QLabel(QStringLiteral("To save changes, you must press the Submit button."), status), 1);
        layout->addWidget(status);

        // The design's buttons act on the press of the button, not on its release.
        connect(cmdSubmit, &QPushButton::pressed, this, [this] { m_manager.Submit(); });
        connect(cmdUnload, &QToolButton::pressed, this, [this] { close(); });
        LWTypeLibrary::UseDialogKeys(this, cmdUnload);
        connect(tvwConfigs, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item) { m_manager.onSelection(item); });
    }

    QTreeWidgetItem* entry(const QString& key) const {
        if (key.compare(QLatin1String(frmConfigMan::MainKey), Qt::CaseInsensitive) == 0)
            return m_root;
        for (int i = 0; m_root && i < m_root->childCount(); ++i)
            if (m_root->child(i)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0)
                return m_root->child(i);
        return nullptr;
    }
    void addRoot() {
        if (m_root)
            return;
        m_root = new QTreeWidgetItem(tvwConfigs, {QStringLiteral("Configurations")});
        m_root->setData(0, Qt::UserRole, QString::fromLatin1(frmConfigMan::MainKey));
        m_root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        m_root->setExpanded(true);
    }
    void addEntry(const QString& name) {
        if (!m_root || entry(name))
            return;
        auto* item = new QTreeWidgetItem(m_root, {name});
        item->setData(0, Qt::UserRole, name);
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    }
    // Where a page goes: the page frame's inside, in twips of the frame.
    QRect pageArea() const { return fraConfig->contentsRect().adjusted(PageMargin, PageMargin, -PageMargin, -PageMargin); }
    // The page frame grows to hold the largest page at its size hint, so no page is squeezed.
    void fitPages(const QList<QWidget*>& pages) {
        QSize largest;
        for (const QWidget* page : pages)
            largest = largest.expandedTo(page->sizeHint().expandedTo(page->minimumSizeHint()));
        const int frame = fraConfig->frameWidth() + PageMargin;
        fraConfig->setMinimumSize(largest.grownBy(QMargins(frame, frame, frame, frame)));
    }
    static constexpr int PageMargin = 4;
    // The tree is as wide as its longest entry, so no page name is cut.
    void fitEntries() {
        const int needed = static_cast<QAbstractItemView*>(tvwConfigs)->sizeHintForColumn(0) + 2 * tvwConfigs->frameWidth() + 4;
        tvwConfigs->setFixedWidth(std::max(170, needed));
    }

    QLabel* lblTitle = nullptr;
    QTreeWidget* tvwConfigs = nullptr;
    QFrame* fraConfig = nullptr;
    QPushButton* cmdSubmit = nullptr;
    QToolButton* cmdUnload = nullptr;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            m_manager.PlaceConfigPage();
        return QFrame::event(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == lblTitle && e->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (windowHandle())
                windowHandle()->startSystemMove();
        } else if (watched == lblTitle && e->type() == QEvent::MouseButtonRelease) {
            m_manager.PlaceConfigPage();
        } else if (watched == fraConfig && e->type() == QEvent::Resize) {
            m_manager.PlaceConfigPage();
        }
        return QFrame::eventFilter(watched, e);
    }
    void closeEvent(QCloseEvent* e) override {
        m_manager.UnloadPages();
        QFrame::closeEvent(e);
        // The closed window goes away on its own; the next Show builds a new one.
        if (m_manager.m_window == this)
            m_manager.m_window = nullptr;
    }

private:
    frmConfigMan& m_manager;
    QTreeWidgetItem* m_root = nullptr;
};

frmConfigMan::~frmConfigMan() {
    if (m_window)
        m_window->close();
}

QWidget* frmConfigMan::Window() const { return m_window; }

void frmConfigMan::Show() {
    const bool opening = !m_window;
    if (opening)
        m_window = new ConfigWindow(*this, m_owner);
    ConfigWindow* window = m_window;
    QList<QWidget*> pages;
    ignoringErrors([&] { window->addRoot(); });
    for (const auto& entry : Pages().entries()) {
        const LWTypeLibrary::IConfigurationPtr page = entry.item;
        ignoringErrors([&] { page->Load(); });
        ignoringErrors([&] {
            // The page is drawn inside the page frame, hidden until it is selected.
            QWidget* widget = page->hWnd();
            if (widget && widget->parentWidget() != window->fraConfig) {
                widget->setParent(window->fraConfig, Qt::Widget);
                widget->hide();
            }
            if (widget)
                pages << widget;
        });
        ignoringErrors([&] { window->addEntry(page->Name()); });
    }
    // The pages came into the window after its buttons: Tab goes through a page first.
    LWTypeLibrary::PutLastInTabOrder({window->cmdSubmit, window->cmdUnload});
    window->fitPages(pages);
    window->fitEntries();
    if (opening)
        LWTypeLibrary::PlaceNewWindow(window);
    window->show();
    window->raise();
    window->activateWindow();
    QTreeWidgetItem* first = window->entry(QString::fromLatin1(FirstPage));
    if (first) {
        window->tvwConfigs->setCurrentItem(first);
        first->setSelected(true);
    }
    window->tvwConfigs->setFocus();
    onSelection(window->tvwConfigs->currentItem());
}

void frmConfigMan::onSelection(QTreeWidgetItem* item) {
    if (!item || !m_window)
        return;
    if (m_current)
        ignoringErrors([&] { m_current->Hide(); });
    const QString key = item->data(0, Qt::UserRole).toString();
    if (key.compare(QLatin1String(MainKey), Qt::CaseInsensitive) == 0)
        return; // the page stays current, hidden
    if (auto page = Pages().Item(key)) {
        m_current = page;
        PlaceConfigPage();
    }
}

void frmConfigMan::PlaceConfigPage() {
    if (!m_current || !m_window)
        return;
    const QRect area = m_window->pageArea();
    ignoringErrors([&] {
        m_current->Move(area.left() * TwipsPerPixel, area.top() * TwipsPerPixel, area.width() * TwipsPerPixel,
                        area.height() * TwipsPerPixel);
    });
    ignoringErrors([&] { m_current->Show(); });
}

void frmConfigMan::Submit() {
    // Every page is saved, whatever another page's save did. The settings of all pages reach
    // the settings file in one write: a write waits for the disk, and the window's thread,
    // where the snipe check runs, would wait once for each setting.
    QStringList failures;
    QString firstFailed;
    QStringList unwritten;
    {
        // Ended before the box below, whose events (the ticks among them) store their own
        // settings as they would anywhere else.
        lw::RegistryBatch settings;
        for (const auto& entry : Pages().entries()) {
            try {
                entry.item->Save();
            } catch (const std::exception& e) {
                failures << QStringLiteral("%1: %2").arg(entry.key, DescriptionOf(e));
                if (firstFailed.isEmpty())
                    firstFailed = entry.key;
            }
        }
        // A file that could not be written lost what every page stored in it.
        unwritten = settings.commit();
    }
    for (const QString& file : unwritten)
        failures << lw::settingsWriteFailure(file);
    if (failures.isEmpty()) {
        if (m_window)
            m_window->close();
        return;
    }
    lw::Prompter::instance().message(
        (unwritten.isEmpty() ? QStringLiteral("These settings could not be saved; the other pages were saved.\n\n%1")
                             : QStringLiteral("Not every setting could be saved.\n\n%1"))
            .arg(failures.join(QLatin1Char('\n'))),
        ProgramTitle, lw::PromptButtons::Ok, lw::PromptIcon::Warning);
    if (m_window) {
        if (QTreeWidgetItem* failed = m_window->entry(firstFailed)) {
            m_window->tvwConfigs->setCurrentItem(failed);
            onSelection(failed);
        }
    }
}

void frmConfigMan::UnloadPages() {
    for (const auto& entry : Pages().entries()) {
        const LWTypeLibrary::IConfigurationPtr page = entry.item;
        ignoringErrors([&] { page->Unload(); });
    }
}

} // namespace LWSnipeManager
