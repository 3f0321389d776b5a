#pragma once

#include "platform/Prompter.h"

#include <vector>

class QMessageBox;
class QWidget;

namespace lw {

// The prompt seam shown with Qt's standard dialogs. Programs install one at start:
//   static lw::WidgetPrompter prompter; lw::Prompter::setInstance(&prompter);
class WidgetPrompter final : public Prompter {
public:
    // Dialogs stand over the window of the innermost lw::PromptOver, else over `parent` when
    // given, else over the active window.
    // While it lives it is also what closes the open dialogs when the program ends without
    // asking (lw::endWithoutAsking): every modal dialog is rejected, as its Cancel would.
    explicit WidgetPrompter(QWidget* parent = nullptr);
    ~WidgetPrompter() override;

    PromptAnswer message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon) override;
    // Looks again at each lookAgain, and every RecheckMs of the program's clock (a subject that
    // passes with time).
    std::optional<PromptAnswer> messageWhile(const QString& text, const QString& title, PromptButtons buttons,
                                             PromptIcon icon, const std::function<bool()>& stillAsked) override;
    static constexpr int RecheckMs = 500;
    // Once the work that called it has returned to the event loop, which may be an open box's.
    void lookAgain() override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> inputSecret(const QString& prompt, const QString& title) override;
    std::optional<QString> openFile(const QString& title, const QString& dir, const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& dir, const QString& filter) override;
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& dir) override;
    std::optional<quint32> chooseColor(quint32 initialRgb) override;
    std::optional<QString> chooseFont(const QString& initialFontDescription) override;

private:
    QWidget* parent() const;
    QWidget* m_parent;
    // The boxes of messageWhile open now, innermost last, each with its look.
    struct Open {
        QMessageBox* box;
        std::function<void()> look;
    };
    std::vector<Open> m_open;
};

} // namespace lw
