/*
 * Answers the program's prompts from a queue of scripted answers and records every question put to
 * it. Each public question method builds a PromptQuestion and passes it to next. next records the
 * question, runs the hook, and pops the front answer only when its kind matches; otherwise the
 * test fails and the caller returns its cancel-like value. The answer builders only append to the
 * queue, so answers must be scripted in the order the code under test asks. fileDialog also acts
 * as the dialog itself would: it adds a default suffix and asks an overwrite question, which uses
 * up a scripted button answer of its own.
 */
#include "tests/support/ScriptedPrompter.h"

#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace lw::test {

namespace {

// These names appear only in failure messages; the final return covers a value outside the
// enumerators, since the switch has no default.
const char* kindName(PromptQuestion::Kind k) {
    switch (k) {
    case PromptQuestion::Message:
        return "message";
    case PromptQuestion::Input:
        return "input";
    case PromptQuestion::OpenFile:
        return "open-file dialog";
    case PromptQuestion::SaveFile:
        return "save-file dialog";
    case PromptQuestion::ChooseFolder:
        return "folder dialog";
    case PromptQuestion::ChooseColor:
        return "colour dialog";
    case PromptQuestion::ChooseFont:
        return "font dialog";
    }
    return "question";
}

// Produces text such as: message titled "Delete": "Remove it?"
std::string describe(const PromptQuestion& q) {
    return std::string(kindName(q.kind)) + " titled \"" + q.title.toStdString() + "\": \"" + q.text.toStdString() +
           "\"";
}

} // namespace

ScriptedPrompter& ScriptedPrompter::answer(PromptAnswer a) {
    m_script.push_back({Scripted::Button, a, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerText(std::optional<QString> text) {
    m_script.push_back({Scripted::Text, PromptAnswer::Ok, std::move(text), {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerColor(std::optional<quint32> rgb) {
    m_script.push_back({Scripted::Color, PromptAnswer::Ok, {}, rgb, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerFile(const QString& path, int selectedFilter) {
    // A file answer is queued as a Text answer, so an input or folder question also accepts it;
    // only fileDialog reads filterIndex.
    m_script.push_back({Scripted::Text, PromptAnswer::Ok, path, {}, selectedFilter});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::onQuestion(std::function<void(const PromptQuestion&)> hook) {
    m_onQuestion = std::move(hook);
    return *this;
}

// The onQuestion hook and m_current are left as they are.
void ScriptedPrompter::clear() {
    m_script.clear();
    m_asked.clear();
}

const ScriptedPrompter::Scripted* ScriptedPrompter::next(PromptQuestion q, Scripted::Kind kind) {
    // Stamps the question with the window it stands over at the moment it is asked; q is a copy,
    // so the caller's question is not changed.
    q.over = PromptOver::window();
    // The question is recorded before any check, so asked() also lists questions that failed the
    // test.
    m_asked.push_back(q);
    // The hook runs before the queue is checked, so an answer it scripts is used for this very
    // question.
    if (m_onQuestion)
        m_onQuestion(m_asked.back());
    if (m_script.empty()) {
        ADD_FAILURE() << "Unscripted " << describe(q);
        return nullptr;
    }
    // A mismatched answer stays at the front, so each later question meets it until one of its
    // kind is asked.
    if (m_script.front().kind != kind) {
        ADD_FAILURE() << "The next scripted answer is of another kind than the " << describe(q);
        return nullptr;
    }
    // The answer is moved into m_current so the returned pointer outlives pop_front. The next call
    // to next overwrites it, so callers must read it before asking anything else.
    m_current = std::move(m_script.front());
    m_script.pop_front();
    return &m_current;
}

PromptAnswer ScriptedPrompter::message(const QString& text, const QString& title, PromptButtons buttons,
                                       PromptIcon icon) {
    PromptQuestion q;
    q.kind = PromptQuestion::Message;
    q.text = text;
    q.title = title;
    q.buttons = buttons;
    q.icon = icon;
    const Scripted* s = next(q, Scripted::Button);
    if (!s)
        return cancelAnswer(buttons);
    // A button outside `buttons`, such as Yes for an Ok-only message, fails the test and cancels
    // instead.
    if (!offers(buttons, s->button)) {
        ADD_FAILURE() << "Scripted a button the " << describe(q) << " does not offer";
        return cancelAnswer(buttons);
    }
    return s->button;
}

// A Text answer whose text is nullopt reads as a cancel, the same as a missing or mismatched
// answer.
std::optional<QString> ScriptedPrompter::textQuestion(PromptQuestion q) {
    const Scripted* s = next(q, Scripted::Text);
    return s ? s->text : std::nullopt;
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title,
                                               const QString& defaultText) {
    PromptQuestion q;
    q.kind = PromptQuestion::Input;
    q.text = prompt;
    q.title = title;
    q.defaultText = defaultText;
    return textQuestion(q);
}

std::optional<QString> ScriptedPrompter::inputSecret(const QString& prompt, const QString& title) {
    PromptQuestion q;
    q.kind = PromptQuestion::Input;
    q.text = prompt;
    q.title = title;
    q.masked = true;
    return textQuestion(q);
}

std::optional<QString> ScriptedPrompter::fileQuestion(PromptQuestion::Kind kind, const QString& title,
                                                      const QString& dir, const QString& filter) {
    PromptQuestion q;
    q.kind = kind;
    q.title = title;
    q.defaultText = dir;
    q.filter = filter;
    return textQuestion(q);
}

std::optional<QString> ScriptedPrompter::openFile(const QString& title, const QString& dir, const QString& filter) {
    return fileQuestion(PromptQuestion::OpenFile, title, dir, filter);
}

std::optional<QString> ScriptedPrompter::saveFile(const QString& title, const QString& dir, const QString& filter) {
    return fileQuestion(PromptQuestion::SaveFile, title, dir, filter);
}

std::optional<FileDialogAnswer> ScriptedPrompter::fileDialog(const FileDialogRequest& request) {
    PromptQuestion q;
    // Any mode other than Save is recorded as an open-file question.
    q.kind = request.mode == FileDialogRequest::Save ? PromptQuestion::SaveFile : PromptQuestion::OpenFile;
    q.title = request.title;
    q.defaultText = request.dir;
    // For example, {"Text (*.txt)", "All (*)"} is recorded as "Text (*.txt);;All (*)".
    q.filter = request.filters.join(QStringLiteral(";;"));
    const Scripted* s = next(q, Scripted::Text);
    // A cancelled text answer ends the dialog before any filter check.
    if (!s || !s->text)
        return std::nullopt;
    // With no filters the bound is max(1, 0) = 1, so index 0 still passes. With two filters, index
    // 2 fails the test but is still returned.
    const int chosen = s->filterIndex.value_or(request.selectedFilter);
    if (chosen < 0 || chosen >= std::max<int>(1, static_cast<int>(request.filters.size())))
        ADD_FAILURE() << "Scripted filter " << chosen << " is not among the " << describe(q) << "'s filters";
    // As the file dialog does: the default suffix goes onto a name typed without one, and
    // a save onto an existing file asks first (a scripted message answer); No cancels.
    QString path = *s->text;
    // Only the name part is checked for a dot. With suffix "csv", "out" becomes "out.csv" and
    // "a.b/out" becomes "a.b/out.csv", while "out.txt" stays as it is.
    if (!request.defaultSuffix.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + request.defaultSuffix;
    // The replace question goes through message and needs its own scripted button after the file
    // answer. Any result but Yes, including the cancel given when none is scripted, returns
    // nullopt.
    if (request.mode == FileDialogRequest::Save && request.overwritePrompt && QFileInfo::exists(path) &&
        message(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                request.title, PromptButtons::YesNo, PromptIcon::Warning) != PromptAnswer::Yes)
        return std::nullopt;
    return FileDialogAnswer{path, chosen};
}

std::optional<QString> ScriptedPrompter::chooseFolder(const QString& title, const QString& dir) {
    return fileQuestion(PromptQuestion::ChooseFolder, title, dir, QString());
}

std::optional<quint32> ScriptedPrompter::chooseColor(quint32 initialRgb) {
    PromptQuestion q;
    q.kind = PromptQuestion::ChooseColor;
    q.initialRgb = initialRgb;
    const Scripted* s = next(q, Scripted::Color);
    // A colour answer scripted as nullopt cancels, the same as a missing one.
    return s ? s->rgb : std::nullopt;
}

std::optional<QString> ScriptedPrompter::chooseFont(const QString& initialFontDescription) {
    PromptQuestion q;
    q.kind = PromptQuestion::ChooseFont;
    q.defaultText = initialFontDescription;
    return textQuestion(q);
}

ScopedPrompter::ScopedPrompter() { Prompter::setInstance(&prompter); }

ScopedPrompter::~ScopedPrompter() {
    // The prompter is uninstalled before leftovers are counted. A mismatched answer left at the
    // front also counts as pending.
    Prompter::setInstance(nullptr);
    if (prompter.pending() > 0)
        ADD_FAILURE() << prompter.pending() << " scripted answer(s) were never asked for";
}

} // namespace lw::test
