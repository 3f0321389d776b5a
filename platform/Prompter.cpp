#include "platform/Prompter.h"

#include <QDebug>
#include <atomic>

namespace lw {

namespace {

// Used when no prompter is installed (a program before start-up, a test that forgot to
// install one): answers at once so nothing waits for a window that is not there.
class NonBlockingPrompter final : public Prompter {
public:
    PromptAnswer message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon) override {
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
    static void log(const char* kind, const QString& title, const QString& text) {
        qWarning().noquote() << "No prompter installed; dismissed" << kind << title << text;
    }
};

NonBlockingPrompter g_default;
std::atomic<Prompter*> g_installed{nullptr};

} // namespace

Prompter& Prompter::instance() {
    Prompter* p = g_installed.load();
    return p ? *p : g_default;
}

void Prompter::setInstance(Prompter* prompter) { g_installed.store(prompter); }

std::optional<FileDialogAnswer> Prompter::fileDialog(const FileDialogRequest& request) {
    const QString filter = request.filters.join(QStringLiteral(";;"));
    const std::optional<QString> path = request.mode == FileDialogRequest::Save
                                            ? saveFile(request.title, request.dir, filter)
                                            : openFile(request.title, request.dir, filter);
    if (!path)
        return std::nullopt;
    return FileDialogAnswer{*path, request.selectedFilter};
}

PromptAnswer Prompter::cancelAnswer(PromptButtons buttons) {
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
    return false;
}

} // namespace lw
