// The page commands of the browser over Qt WebEngine: saving, page setup, printing and its
// preview with Qt's own dialogs, copying, selecting and finding on the page, and the page's
// text for the commands on the browsed auction.
#include "LWSnipeManager/ui/WebEngineBrowser.h"

#include "platform/Prompter.h"

#include <QApplication>
#include <QEventLoop>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

namespace LWSnipeManager {

void WebEngineBrowser::ExecWB(PageCommand command) {
    switch (command) {
    case PageCommand::SaveAs:
        saveAs();
        break;
    case PageCommand::PageSetup: {
        QPrinter printer;
        if (m_pageLayout)
            printer.setPageLayout(*m_pageLayout);
        QPageSetupDialog dialog(&printer, m_view);
        if (dialog.exec() == QDialog::Accepted)
            m_pageLayout = std::make_unique<QPageLayout>(printer.pageLayout());
        break;
    }
    case PageCommand::Print:
        print(false);
        break;
    case PageCommand::PrintPreview:
        print(true);
        break;
    case PageCommand::Copy:
        m_view->triggerPageAction(QWebEnginePage::Copy);
        break;
    case PageCommand::SelectAll:
        m_view->triggerPageAction(QWebEnginePage::SelectAll);
        break;
    case PageCommand::Find:
        findOnPage();
        break;
    }
}

void WebEngineBrowser::saveAs() {
    lw::FileDialogRequest request;
    request.mode = lw::FileDialogRequest::Save;
    request.title = QStringLiteral("Save As");
    request.filters = {QStringLiteral("Web Page, complete (*.html *.htm)"), QStringLiteral("All Files (*)")};
    const auto answer = lw::Prompter::instance().fileDialog(request);
    if (!answer || answer->path.isEmpty())
        return;
    m_view->page()->save(answer->path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
}

// The view prints in the background; the dialogs wait here until it has finished, with the
// window's events still running.
void WebEngineBrowser::print(bool preview) {
    QPrinter printer(QPrinter::HighResolution);
    if (m_pageLayout)
        printer.setPageLayout(*m_pageLayout);
    const auto printAndWait = [this](QPrinter* target) {
        QEventLoop loop;
        QPointer<QWebEngineView> view(m_view);
        const auto done = QObject::connect(m_view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        m_view->print(target);
        loop.exec();
        QObject::disconnect(done);
    };
    if (preview) {
        // The page takes seconds to lay out for the preview: the busy cursor shows meanwhile,
        // until the first pages are drawn (or the dialog goes without them).
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool busy = true;
        const auto ready = [&busy] {
            if (std::exchange(busy, false))
                QApplication::restoreOverrideCursor();
        };
        QPrintPreviewDialog dialog(&printer, m_view);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
            printAndWait(target);
            ready();
        });
        dialog.exec();
        ready();
        return;
    }
    QPrintDialog dialog(&printer, m_view);
    if (dialog.exec() == QDialog::Accepted)
        printAndWait(&printer);
}

void WebEngineBrowser::findOnPage() {
    const auto text = lw::Prompter::instance().input(QStringLiteral("Find what:"), QStringLiteral("Find"), QString());
    if (text)
        m_view->findText(*text);
}

void WebEngineBrowser::PageText(std::function<void(const QString& text)> done) {
    m_view->page()->runJavaScript(QStringLiteral("document.title + (document.body ? document.body.innerHTML : '')"),
                                  [done = std::move(done)](const QVariant& result) { done(result.toString()); });
}

} // namespace LWSnipeManager
