#pragma once

#include "platform/Prompter.h"

#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace lw::test {

// One question put to the prompter.
struct PromptQuestion {
    enum Kind { Message, Input, OpenFile, SaveFile, ChooseFolder, ChooseColor, ChooseFont };
    Kind kind = Message;
    QString text; // message text or input prompt
    QString title;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    QString defaultText; // input default, dialog folder, initial font
    bool masked = false; // an input whose text is not shown
    QString filter;      // file dialogs (several filters joined by ";;")
    quint32 initialRgb = 0;
    QPointer<QObject> over; // the window the question stands over (lw::PromptOver), if any
};

// A prompter that answers from a script, in order, and records every question. A question
// with no scripted answer left, or one whose next answer is of the wrong kind (a button for
// a file dialog, a button the message does not offer), fails the running test and gets the
// cancel-like answer.
//
//   lw::test::ScopedPrompter p;
//   p.prompter.answer(lw::PromptAnswer::Yes).answerText("new name");
//   ...code under test...
//   EXPECT_EQ(p.prompter.asked().at(0).title, "Delete");
class ScriptedPrompter final : public Prompter {
public:
    // Next message answer.
    ScriptedPrompter& answer(PromptAnswer a);
    // Next input, file, folder or font answer; nullopt answers as a cancel.
    ScriptedPrompter& answerText(std::optional<QString> text);
    ScriptedPrompter& cancelText() { return answerText(std::nullopt); }
    // Next file-dialog answer with the filter (an index into the request's filters) the user
    // left selected; answerText answers a file dialog with its first selected filter.
    ScriptedPrompter& answerFile(const QString& path, int selectedFilter);
    // Next colour answer.
    ScriptedPrompter& answerColor(std::optional<quint32> rgb);
    // Called with every question as it is put, before it is answered: for a test whose world
    // changes at that moment (a disk that fills up once the user has confirmed).
    ScriptedPrompter& onQuestion(std::function<void(const PromptQuestion&)> hook);

    const std::vector<PromptQuestion>& asked() const { return m_asked; }
    const PromptQuestion& last() const { return m_asked.back(); }
    // Scripted answers not used yet.
    int pending() const { return static_cast<int>(m_script.size()); }
    void clear();

    PromptAnswer message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> inputSecret(const QString& prompt, const QString& title) override;
    std::optional<QString> openFile(const QString& title, const QString& dir, const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& dir, const QString& filter) override;
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& dir) override;
    std::optional<quint32> chooseColor(quint32 initialRgb) override;
    std::optional<QString> chooseFont(const QString& initialFontDescription) override;

private:
    struct Scripted {
        enum Kind { Button, Text, Color } kind;
        PromptAnswer button = PromptAnswer::Ok;
        std::optional<QString> text;
        std::optional<quint32> rgb;
        std::optional<int> filterIndex;
    };
    // Records `q` and takes the next answer, which must be of `kind`; null when there is none.
    const Scripted* next(PromptQuestion q, Scripted::Kind kind);
    std::optional<QString> textQuestion(PromptQuestion q);
    std::optional<QString> fileQuestion(PromptQuestion::Kind kind, const QString& title, const QString& dir,
                                        const QString& filter);

    std::deque<Scripted> m_script;
    Scripted m_current{Scripted::Button, PromptAnswer::Ok, {}, {}, {}};
    std::vector<PromptQuestion> m_asked;
    std::function<void(const PromptQuestion&)> m_onQuestion;
};

// Installs a ScriptedPrompter for its lifetime; fails the test if scripted answers are left.
class ScopedPrompter {
public:
    ScopedPrompter();
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;
    ScriptedPrompter prompter;
};

} // namespace lw::test
