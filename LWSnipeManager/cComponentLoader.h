#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/ISharer.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace LWSnipeManager {

// Finds the plug-in components in the program folder's Components/ at every start, creates
// each one's entry object (see LWTypeLibrary/Plugin.h for what a plug-in exports), and
// carries out a plug-in removal the user asked for (setting Plugins/Remove).
//
// "Registering" a plug-in leaves the mark under HKEY_LOCAL_MACHINE, key
// Software\Lotwise\Components\<name>, value Name = <name>; there is no system registration
// to run beside it. The
// launcher clears the mark when it installs a new file, so the new file counts as new.
class cComponentLoader {
public:
    using FileRemover = std::function<bool(const QString& path)>;
    using Waiter = std::function<void(int ms)>;

    cComponentLoader();

    // The entry objects of the plug-ins in `folder`, in name order. Only the program
    // folder's Components/ is searched (any other folder gives nothing), and only files that
    // pass IsTrustedPlugin. A file that is not a plug-in is skipped without a message; one
    // whose entry names are not functions is skipped with its reason (Skipped).
    LWTypeLibrary::Collection<LWTypeLibrary::ISharer> GetSharers(const QString& folder);

    // The plug-ins skipped for a reason the user must hear of (also posted as notices): a
    // library whose entry names are not functions.
    QStringList Skipped;

    // True once a plug-in file marked for removal resisted deletion: the start-up then
    // asks for a restart and the file is deleted at the next start.
    bool RestartNeeded = false;

    // Seams for tests: how a file is deleted and how the loader waits between attempts.
    void SetFileRemover(FileRemover remover) { m_remove = std::move(remover); }
    void SetWaiter(Waiter waiter) { m_wait = std::move(waiter); }

    // Whether a plug-in file may be loaded: a plain file (not a link) owned by the user
    // running the program or by root, which neither its group nor others may write, in a
    // folder that neither its group nor others may write. `why` receives the refusal.
    static bool IsTrustedPlugin(const QString& path, QString* why = nullptr);

    // The registration mark of the library at `path` (a file name works too).
    static bool IsRegistered(const QString& path);
    static void MarkRegistered(const QString& path);
    static void UnmarkRegistered(const QString& path);
    static QString LibraryName(const QString& path); // file name without its extension
    static QString MarkKey(const QString& path);

    static constexpr int RemoveAttempts = 5;
    static constexpr int RemoveRetryMs = 500;

private:
    void LoadComponent(const QString& path);
    void RegisterComponent(const QString& path);
    void UnregisterComponent(const QString& path);
    void RemovePlugin(const QString& path);

    LWTypeLibrary::Collection<LWTypeLibrary::ISharer> m_result;
    QString m_removalPath;
    QString m_removeName;
    FileRemover m_remove;
    Waiter m_wait;
};

} // namespace LWSnipeManager
