/*
 * Shows the program's prompts as Qt dialogs: message boxes, text and password input, file and
 * folder choosers, and colour and font pickers, each over the window that parent() picks.
 * messageWhile can end a box early. Given a stillAsked check, it starts a Clock timer that runs
 * the box's look and records the box in m_open, so lookAgain can queue the look onto the box. When
 * the check turns false, the box is rejected and the call returns no answer. The constructor
 * registers rejectOpenDialogs as the dismisser of open prompts, and the destructor clears it.
 */
#include "platform/ui/WidgetPrompter.h"

#include "platform/Clock.h"
#include "platform/PromptEnding.h"
#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>

namespace lw {

namespace {

// A value outside the enum falls back to Ok alone.
QMessageBox::StandardButtons standardButtons(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// A value outside the enum falls back to no icon.
QMessageBox::Icon standardIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box with a short text would be narrower than its title, which the desktop then cuts.
void widenForTitle(QMessageBox& box) {
    // The spacer fills a new bottom row across every column, so the box is at least as wide as its
    // title bar needs; nothing is added without a grid layout or when the width is 0.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int width = TitleBarWidth(&box);
    if (grid && width > 0)
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// Qt's file dialogs give an empty path on cancel, which becomes no answer.
std::optional<QString> chosen(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

namespace {

// Only visible modal dialogs among the top-level widgets are rejected.
void rejectOpenDialogs() {
    // Each one's exec returns as after Cancel, and its asker gets the cancel-like answer.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}

} // namespace

WidgetPrompter::WidgetPrompter(QWidget* parent) : m_parent(parent) { setOpenPromptsDismisser(rejectOpenDialogs); }

WidgetPrompter::~WidgetPrompter() { setOpenPromptsDismisser({}); }

// Prefers the window of the visible widget given by PromptOver::window(), then the constructor's
// parent, then the active window, which may be null.
QWidget* WidgetPrompter::parent() const {
    if (auto* over = qobject_cast<QWidget*>(PromptOver::window()); over && over->isVisible())
        return over->window();
    return m_parent ? m_parent : QApplication::activeWindow();
}

PromptAnswer WidgetPrompter::message(const QString& text, const QString& title, PromptButtons buttons,
                                     PromptIcon icon) {
    // Without a check, look is never set up, so passed stays false and messageWhile always returns
    // a value to dereference.
    return *messageWhile(text, title, buttons, icon, {});
}

std::optional<PromptAnswer> WidgetPrompter::messageWhile(const QString& text, const QString& title,
                                                         PromptButtons buttons, PromptIcon icon,
                                                         const std::function<bool()>& stillAsked) {
    QMessageBox box(standardIcon(icon), title, text, standardButtons(buttons), parent());
    widenForTitle(box);
    // Marks a close made by look rather than by a button, so the box's result code is then
    // ignored.
    bool passed = false;
    const auto look = [&] {
        // Once passed is set, later runs of look do nothing, so a queued look cannot reject the
        // box again.
        if (passed || stillAsked())
            return;
        passed = true;
        box.reject();
    };
    std::unique_ptr<Timer> recheck;
    if (stillAsked) {
        recheck = Clock::instance().createTimer(look);
        recheck->start(RecheckMs);
        m_open.push_back({&box, look});
    }
    // Declared after box, so it runs first on every exit and m_open never keeps the address of a
    // destroyed box.
    const auto closed = qScopeGuard([&] { std::erase_if(m_open, [&](const Open& open) { return open.box == &box; }); });
    const int result = box.exec();
    // A box ended by the check gives no answer, unlike Cancel, which gives the cancel-like answer.
    if (passed)
        return std::nullopt;
    switch (result) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Abort:
        return PromptAnswer::Abort;
    case QMessageBox::Ignore:
        return PromptAnswer::Ignore;
    default:
        // Closing the window is the cancel-like answer of the buttons shown.
        return cancelAnswer(buttons);
    }
}

void WidgetPrompter::lookAgain() {
    // Not inside the work that changed the subject (saving a bid's answer): the box's own turn
    // of the event loop runs the look. A call left for a box that has closed goes with it.
    for (const Open& open : m_open)
        QMetaObject::invokeMethod(open.box, open.look, Qt::QueuedConnection);
}

std::optional<QString> WidgetPrompter::input(const QString& prompt, const QString& title, const QString& defaultText) {
    bool ok = false;
    // ok is false only on cancel, so an accepted empty text still returns a value.
    const QString text = QInputDialog::getText(parent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> WidgetPrompter::inputSecret(const QString& prompt, const QString& title) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), title, prompt, QLineEdit::Password, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> WidgetPrompter::openFile(const QString& title, const QString& dir, const QString& filter) {
    return chosen(QFileDialog::getOpenFileName(parent(), title, dir, filter));
}

std::optional<QString> WidgetPrompter::saveFile(const QString& title, const QString& dir, const QString& filter) {
    return chosen(QFileDialog::getSaveFileName(parent(), title, dir, filter));
}

std::optional<FileDialogAnswer> WidgetPrompter::fileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(parent(), request.title, request.dir);
    const bool save = request.mode == FileDialogRequest::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwrite confirmation is turned off only for a save that asks for no prompt.
    if (save && !request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // An out-of-range selectedFilter leaves Qt's default filter selected.
        if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf gives -1 when the filter the user left is not among the request's, as with no
    // filters; the request's selectedFilter is then returned.
    const int chosenFilter = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()));
    return FileDialogAnswer{dialog.selectedFiles().constFirst(),
                            chosenFilter < 0 ? request.selectedFilter : chosenFilter};
}

std::optional<QString> WidgetPrompter::chooseFolder(const QString& title, const QString& dir) {
    return chosen(QFileDialog::getExistingDirectory(parent(), title, dir));
}

std::optional<quint32> WidgetPrompter::chooseColor(quint32 initialRgb) {
    // Only the low 24 bits are used both ways: 0xFF112233 opens as 0x112233, and the alpha of the
    // result is dropped.
    const QColor color = QColorDialog::getColor(QColor::fromRgb(initialRgb & 0xFFFFFF), parent());
    if (!color.isValid())
        return std::nullopt;
    return color.rgb() & 0xFFFFFF;
}

std::optional<QString> WidgetPrompter::chooseFont(const QString& initialFontDescription) {
    QFont initial;
    // An empty description leaves a default QFont as the starting font.
    if (!initialFontDescription.isEmpty())
        initial.fromString(initialFontDescription);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent());
    return ok ? std::optional<QString>(font.toString()) : std::nullopt;
}

} // namespace lw
