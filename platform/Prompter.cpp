/*
 * Every question goes through Prompter::instance(), which picks the ending prompter once
 * endWithoutAsking has been called, then the installed prompter, then a default that answers at
 * once. Both fallbacks are NonBlockingPrompter objects that log the question as a warning and
 * return the cancel-like answer or nothing. The ending flag, the dismisser and the PromptOver
 * window are process-wide state kept here. The default messageWhile and fileDialog are built on
 * the pure virtual message, openFile and saveFile.
 */
#include "platform/Prompter.h"

#include "platform/PromptEnding.h"

#include <QDebug>
#include <atomic>

namespace lw {

namespace {

// Used when no prompter is installed (a program before start-up, a test that forgot to
// install one): answers at once so nothing waits for a window that is not there.
class NonBlockingPrompter final : public Prompter {
public:
    // The text is not copied; both instances below pass string literals, which last as long as the
    // program.
    explicit NonBlockingPrompter(const char* why) : m_why(why) {}

    PromptAnswer message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon) override {
        // With YesNo this is No, so a caller waiting for Yes goes on as if the user had declined.
        const PromptAnswer answer = cancelAnswer(buttons);
        log("message", title, text);
        return answer;
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString&) override {
        log("input", title, prompt);
        return std::nullopt;
    }
    std::optional<QString> openFile(const QString& title, const QString&, const QString&) override {
        log("open file", title, {});
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString& title, const QString&, const QString&) override {
        log("save file", title, {});
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString& title, const QString&) override {
        log("choose folder", title, {});
        return std::nullopt;
    }
    std::optional<quint32> chooseColor(quint32) override {
        log("choose colour", {}, {});
        return std::nullopt;
    }
    std::optional<QString> chooseFont(const QString&) override {
        log("choose font", {}, {});
        return std::nullopt;
    }

private:
    void log(const char* kind, const QString& title, const QString& text) const {
        qWarning().noquote() << m_why << kind << title << text;
    }
    const char* m_why;
};

NonBlockingPrompter g_default("No prompter installed; dismissed");
NonBlockingPrompter g_ending("Lotwise is ending; not asked:");
std::atomic<Prompter*> g_installed{nullptr};
// Once set, instance() passes over the installed prompter until resetEnding clears it.
std::atomic<bool> g_endingWithoutAsking{false};

} // namespace

namespace {
QPointer<QObject>& promptedOver() {
    // The static is created on first use, so its start-up order against other files' statics does
    // not matter. The QPointer turns null if the window is destroyed while a scope still names it.
    static QPointer<QObject> window;
    return window;
}
} // namespace

// The scope keeps the window it replaces and puts it back in its destructor. Scopes must therefore
// end in the reverse order they began, as stack objects do.
PromptOver::PromptOver(QObject* window) : m_before(promptedOver()) { promptedOver() = window; }

PromptOver::~PromptOver() { promptedOver() = m_before; }

QObject* PromptOver::window() { return promptedOver(); }

Prompter& Prompter::instance() {
    // This is checked before the installed prompter, so a widget prompter stays installed yet is
    // no longer asked.
    if (g_endingWithoutAsking.load())
        return g_ending;
    Prompter* p = g_installed.load();
    return p ? *p : g_default;
}

namespace {
std::function<void()>& dismisser() {
    static std::function<void()> d;
    return d;
}
} // namespace

void endWithoutAsking() {
    // The flag is set before the dismisser runs. A caller whose box is closed and which then asks
    // again reaches g_ending, not a new box.
    g_endingWithoutAsking.store(true);
    if (dismisser())
        dismisser()();
}

bool endingWithoutAsking() { return g_endingWithoutAsking.load(); }

void resetEnding() { g_endingWithoutAsking.store(false); }

void setOpenPromptsDismisser(std::function<void()> dismiss) { dismisser() = std::move(dismiss); }

void Prompter::setInstance(Prompter* prompter) { g_installed.store(prompter); }

std::optional<PromptAnswer> Prompter::messageWhile(const QString& text, const QString& title, PromptButtons buttons,
                                                   PromptIcon icon, const std::function<bool()>& stillAsked) {
    const PromptAnswer answer = message(text, title, buttons, icon);
    // stillAsked is read only after the message returns, so this default never closes a box early.
    // A null stillAsked always keeps the answer.
    if (stillAsked && !stillAsked())
        return std::nullopt;
    return answer;
}

std::optional<FileDialogAnswer> Prompter::fileDialog(const FileDialogRequest& request) {
    // Filters {"A (*.a)", "B (*.b)"} become "A (*.a);;B (*.b)". overwritePrompt and defaultSuffix
    // are not used here, and selectedFilter comes back as it was given.
    const QString filter = request.filters.join(QStringLiteral(";;"));
    const std::optional<QString> path = request.mode == FileDialogRequest::Save
                                            ? saveFile(request.title, request.dir, filter)
                                            : openFile(request.title, request.dir, filter);
    if (!path)
        return std::nullopt;
    return FileDialogAnswer{*path, request.selectedFilter};
}

PromptAnswer Prompter::cancelAnswer(PromptButtons buttons) {
    // Ok answers Ok because it is the only button. AbortRetryIgnore answers Abort because it has
    // no Cancel.
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    case PromptButtons::AbortRetryIgnore:
        return PromptAnswer::Abort;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel:
        break;
    }
    return PromptAnswer::Cancel;
}

bool Prompter::offers(PromptButtons buttons, PromptAnswer answer) {
    using A = PromptAnswer;
    switch (buttons) {
    case PromptButtons::Ok:
        return answer == A::Ok;
    case PromptButtons::OkCancel:
        return answer == A::Ok || answer == A::Cancel;
    case PromptButtons::YesNo:
        return answer == A::Yes || answer == A::No;
    case PromptButtons::YesNoCancel:
        return answer == A::Yes || answer == A::No || answer == A::Cancel;
    case PromptButtons::RetryCancel:
        return answer == A::Retry || answer == A::Cancel;
    case PromptButtons::AbortRetryIgnore:
        return answer == A::Abort || answer == A::Retry || answer == A::Ignore;
    }
    // This is reached only for a value outside the six enumerators.
    return false;
}

} // namespace lw
