// The main program, started by the launcher with "RUN" (or "SLEEP" for the tray).
#include "LWParseEngine/HiddenBrowser.h"
#include "LWParseEngine/ui/WebEngineHiddenBrowser.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/Program.h"
#include "LWSnipeManager/ui/SoundEffectPlayer.h"
#include "LWSnipeManager/ui/WebEngineBrowser.h"
#include "platform/Prompter.h"
#include "platform/WorkerPool.h"
#include "platform/ui/WidgetPrompter.h"

#include <QApplication>
#include <QWebEngineProfile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Qt WebEngine shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lotwise"));
    lw::WidgetPrompter prompter;
    lw::Prompter::setInstance(&prompter);
    LWSnipeManager::SoundEffectPlayer sounds;
    LWSnipeManager::SoundPlayer::setInstance(&sounds);

    // The parse engine's hidden browser works in the main browser's profile (the default one,
    // which the main browser's view uses), so it carries the user's signed-in session.
    LWParseEngine::SetHiddenBrowserFactory(
        [] { return std::make_unique<LWParseEngine::WebEngineHiddenBrowser>(QWebEngineProfile::defaultProfile()); });

    LWSnipeManager::ProgramParts parts;
    parts.browser = &LWSnipeManager::WebEngineBrowser::create;
    const int code = LWSnipeManager::RunMain(app, QApplication::arguments().mid(1), std::move(parts));
    LWParseEngine::ReleaseHiddenBrowser();

    LWSnipeManager::SoundPlayer::setInstance(nullptr);
    lw::Prompter::setInstance(nullptr);
    // A job that did not stop within the end's bound would run into what the exit destroys:
    // the program leaves without destroying anything then (its files are written already).
    if (lw::WorkEnding()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
