// The shell opens its database through the data manager, which creates or upgrades it and
// rebuilds the view-definition lists on the way.
#include "LWSnipeManager/mMain.h"

#include "platform/Error.h"

#if __has_include("LWDataManager/cDataManager.h")
#include "LWDataManager/cDataManager.h"
#define LW_HAVE_DATA_MANAGER 1
#endif

namespace LWSnipeManager {

LWTypeLibrary::ConnectionPtr OpenWithDataManager(const QString& path, const StatusSink& status) {
#ifdef LW_HAVE_DATA_MANAGER
    LWDataManager::cDataManager dataManager;
    if (status)
        QObject::connect(&dataManager, &LWDataManager::cDataManager::StatusChange, &dataManager,
                         [&status](const QString& text) { status(text); });
    return dataManager.getConnection(path);
#else
    (void)path;
    (void)status;
    throw lw::Error(429, QStringLiteral("ActiveX component can't create object: LWDataManager.cDataManager"),
                    ProjectName);
#endif
}

} // namespace LWSnipeManager
