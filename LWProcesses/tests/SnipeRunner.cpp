// The program's snipe engine without its windows, for tests that end it as a crash would:
// the database the data manager opens in LOTWISE_HOME, the parse engine and the plug-in
// from the program's Components folder shared as the program shares them, the real
// scheduler and download manager, the real clock. It runs until it is killed, and prints
// "running" once its scheduler ticks.
#include "LWParseEngine/ui/cSharer.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/cComponentLoader.h"
#include "LWSnipeManager/cShareManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lw::setProgramFolderForTesting(QStringLiteral(LW_BIN_DIR));
    LWSnipeManager::cShareManager host;
    if (!host.Connection())
        return 2;
    LWProcessManager::DownloadManagerCore downloads(5);
    LWProcessManager::ProcessManagerCore scheduler;
    LWTypeLibrary::cLinker& linker = *host.Linker();
    LWProcessManager::RouteLinker(linker, &downloads, &scheduler);
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                     [](QString& s, short&) { QTextStream(stderr) << s << Qt::endl; });
    host.Share(std::make_shared<LWParseEngine::cSharer>());
    LWSnipeManager::cComponentLoader loader;
    for (const auto& plugin : loader.GetSharers(LWSnipeManager::ComponentsFolder()))
        host.Share(plugin);
    for (const auto& p : host.Processes())
        scheduler.Add(p);
    scheduler.RefreshRecords();
    for (const auto& sharer : host.Sharers())
        sharer->Execute();
    QTextStream(stdout) << "running" << Qt::endl;
    return app.exec();
}
