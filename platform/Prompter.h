#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lw {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// A file dialog that offers several filters and reports which one the user left selected.
struct FileDialogRequest {
    enum Mode { Open, Save };
    Mode mode = Open;
    QString title;
    QString dir;
    QStringList filters;         // each in Qt's form: "Access Database (*.mdb)"
    int selectedFilter = 0;      // index into `filters` selected at first
    bool overwritePrompt = true; // Save: ask before an existing file is replaced
    QString defaultSuffix;       // added to a name typed without one, before that question
};
struct FileDialogAnswer {
    QString path;
    int selectedFilter = 0; // index into the request's filters
};

// The one way code asks the user something or tells the user something and waits: message
// boxes, questions, input boxes, file, folder, colour and font dialogs. Programs install
// the widget implementation (lw::WidgetPrompter, LWPlatformUi) at start; tests install a
// scripted one; with none installed nothing blocks: every question gets its cancel-like
// answer and is logged to stderr.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer message(const QString& text, const QString& title, PromptButtons buttons = PromptButtons::Ok,
                                 PromptIcon icon = PromptIcon::Information) = 0;
    // A question about something that may pass while it is open (a bid's answer that comes):
    // nullopt when `stillAsked` says it has passed; the question is then to be put anew, if at
    // all. A box on screen closes by itself once it has passed; by default the question is put
    // as a message, and one that passed meanwhile counts as not answered.
    virtual std::optional<PromptAnswer> messageWhile(const QString& text, const QString& title, PromptButtons buttons,
                                                     PromptIcon icon, const std::function<bool()>& stillAsked);
    // What questions asked with messageWhile are about may have changed (an answer was saved):
    // those open look again at once, not at their next look. It asks nothing itself, so it may
    // be called from any work of the window's thread.
    virtual void lookAgain() {}
    // The text entered, or nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // An input whose text is not shown as it is typed (a password).
    virtual std::optional<QString> inputSecret(const QString& prompt, const QString& title) {
        return input(prompt, title, QString());
    }
    // `filter` in Qt's form: "Text files (*.txt);;All files (*)".
    virtual std::optional<QString> openFile(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& dir, const QString& filter) = 0;
    // Open (an existing file) or Save; by default asked as openFile or saveFile with the
    // filters joined, the selected filter reported unchanged.
    virtual std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request);
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& dir) = 0;
    // Colours as 0xRRGGBB.
    virtual std::optional<quint32> chooseColor(quint32 initialRgb) = 0;
    // Fonts as QFont::toString() descriptions.
    virtual std::optional<QString> chooseFont(const QString& initialFontDescription) = 0;

    // The installed prompter, or the non-blocking default.
    static Prompter& instance();
    // Installs `prompter` (not owned); nullptr restores the default.
    static void setInstance(Prompter* prompter);

    // The answer a question gets when it is dismissed: Cancel, No, Abort or Ok.
    static PromptAnswer cancelAnswer(PromptButtons buttons);
    // Whether `answer` is one of the buttons offered.
    static bool offers(PromptButtons buttons, PromptAnswer answer);
};

// The window the questions asked while it lives are about: their boxes stand over it, not over
// whichever window happens to be active (a question asked at a command given in another window
// would stand over that one, away from what it asks about). Scopes nest; the innermost holds.
class PromptOver {
public:
    explicit PromptOver(QObject* window);
    ~PromptOver();
    PromptOver(const PromptOver&) = delete;
    PromptOver& operator=(const PromptOver&) = delete;
    // The window of the innermost scope alive; null outside every scope.
    static QObject* window();

private:
    QPointer<QObject> m_before;
};

} // namespace lw
