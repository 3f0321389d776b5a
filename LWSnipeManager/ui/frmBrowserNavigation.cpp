// The main window's browser side: the browser's events, the address bar, the navigation
// buttons and the site clock in the status bar.
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWSnipeManager/ui/cProgressBar.h"
#include "LWSnipeManager/ui/dBar.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/ShownDate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <limits>

namespace LWSnipeManager {

namespace {

// Takes the address bar's Enter key, which runs the address bar's command.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_onEnter();
        return true;
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

void frmBrowser::connectBrowser() {
    connect(m_browser.get(), &WebBrowser::StatusTextChange, m_statusText, &QLabel::setText);
    connect(m_browser.get(), &WebBrowser::ProgressChange, this,
            [this](int progress, int progressMax) { onProgressChange(progress, progressMax); });
    connect(m_browser.get(), &WebBrowser::DocumentComplete, this,
            [this](const QString& url) { onDocumentComplete(url); });
    connect(m_browser.get(), &WebBrowser::DownloadBegin, m_dBar, &dBar::BeginDisplay);
    connect(m_browser.get(), &WebBrowser::DownloadComplete, m_dBar, &dBar::EndDisplay);

    const auto navigateToText = [this] { m_browser->Navigate(m_navigateBar->currentText()); };
    connect(m_go, &QPushButton::clicked, this, navigateToText);
    connect(m_navigateBar, &QComboBox::activated, this, navigateToText);
    // The keyboard's Enter reaches the combo box, which hands it on to its line edit
    // directly; a key sent to the line edit itself arrives there. Either way it is taken
    // before the combo box can also treat it as choosing an entry of its list.
    auto* enter = new EnterKeyFilter(m_navigateBar, [this] {
        const QString text = m_navigateBar->currentText();
        if (m_relay)
            m_relay->RunAddressBarCommand(text);
        else
            m_browser->Navigate(text);
    });
    m_navigateBar->installEventFilter(enter);
    m_navigateBar->lineEdit()->installEventFilter(enter);
}

void frmBrowser::onDocumentComplete(const QString& url) {
    if (url.size() > 10) {
        const QSignalBlocker quiet(m_navigateBar);
        m_navigateBar->addItem(url);
    }
    m_addAuction->setEnabled(url.contains(QLatin1String("ViewItem&item="), Qt::CaseInsensitive));
    m_navigateBar->setEditText(m_browser->LocationURL());
}

void frmBrowser::onProgressChange(int progress, int progressMax) {
    int percent = 0;
    const qint64 scaled = static_cast<qint64>(progress) * 100;
    if (progressMax != 0 && scaled <= std::numeric_limits<qint32>::max() &&
        scaled >= std::numeric_limits<qint32>::min())
        percent = static_cast<int>(std::nearbyint(static_cast<double>(scaled) / progressMax));
    if (!m_progressBar) {
        m_progressBar = std::make_unique<cProgressBar>();
        m_progressBar->SetClient(m_picProgress);
        m_progressBar->SetHost(m_statusBar);
        m_progressBar->SetPanelKey(m_progressPanel->objectName());
        m_progressBar->ResizeEx();
    }
    if (percent != 0) {
        // A download that ends reports a negative progress: nothing changes.
        if (percent < 1 || percent > 100)
            return;
        m_progressBar->SetTextOnly(false);
        m_progressPanel->setVisible(true);
    } else {
        m_progressPanel->setVisible(false);
    }
    m_progressPanel->setText(QStringLiteral("%1%").arg(percent));
    m_progressBar->SetValue(percent);
}

void frmBrowser::onClockTick() {
    if (m_parts.clock)
        m_clockPanel->setText(LWTypeLibrary::ShownDateTime(m_parts.clock->Time()));
}

} // namespace LWSnipeManager
