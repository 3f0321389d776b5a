/*
 * Scans the program's Components folder for shared libraries and keeps only files that pass the
 * ownership and permission checks in IsTrustedPlugin. Each kept file is loaded with dlopen and
 * asked for its entry object through two exported functions: an ABI version and a factory. Each
 * file also gets a registration mark in the settings registry, and a library lacking either entry
 * has its mark rewritten and gets one more try. GetSharers drives the run: it clears the per-call
 * state, reads Plugins/Remove, calls LoadComponent on each file in name order, and only after the
 * loop deletes the file whose entry object reported the name to remove.
 */
#include "LWSnipeManager/cComponentLoader.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/Plugin.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cRegistry.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LWSnipeManager {

namespace {

const QString PluginsSection = QStringLiteral("Plugins");
// The value Plugins/Remove holds when no removal is asked for; it is also the default read when
// the setting is absent.
const QString NoneValue = QStringLiteral("NONE");

// Created: an entry object exists. ClassMissing: the library loaded but lacks the version or
// factory entry, or reports another ABI version, so the caller may retry. Failed: dlopen, an entry
// check or the factory failed.
enum class Creation { Created, ClassMissing, Failed };

// The address of the function the library itself exports as `name`; null, with the reason,
// when it exports none by that name or the name stands for something else (data): calling
// that would crash the program.
void* entryFunction(void* handle, const char* name, QString* why) {
    void* address = ::dlsym(handle, name);
    if (!address)
        return nullptr; // not a plug-in: no entry of that name
    // dladdr1 with RTLD_DL_SYMENT fills `entry` with the symbol-table record behind the address,
    // and dlinfo gives the link map of this handle.
    Dl_info info{};
    void* entry = nullptr; // the symbol's table entry
    link_map* library = nullptr;
    const bool found = ::dladdr1(address, &info, &entry, RTLD_DL_SYMENT) != 0 && entry &&
                       ::dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library;
    // dlsym also searches the library's dependencies, so a name found in another object has
    // another base address and is refused here, as is an address whose nearest symbol carries
    // another name.
    if (!found || info.dli_sname == nullptr || qstrcmp(info.dli_sname, name) != 0 ||
        reinterpret_cast<ElfW(Addr)>(info.dli_fbase) != library->l_addr) {
        *why = QStringLiteral("its entry %1 is not its own").arg(QLatin1String(name));
        return nullptr;
    }
    // STT_GNU_IFUNC is accepted beside STT_FUNC because an indirect function also resolves to
    // code.
    const int type = ELF64_ST_TYPE(static_cast<const ElfW(Sym)*>(entry)->st_info);
    if (type != STT_FUNC && type != STT_GNU_IFUNC) {
        *why = QStringLiteral("its entry %1 is not a function").arg(QLatin1String(name));
        return nullptr;
    }
    return address;
}

// Loads the library and asks it for its entry object. The library stays loaded for the
// rest of the run: objects it created may be alive anywhere in the program.
Creation createSharer(const QString& path, LWTypeLibrary::ISharerPtr& sharer, QString* why) {
    // RTLD_NOW resolves every undefined symbol at load, so a missing one fails here rather than in
    // a later call; RTLD_LOCAL keeps the library's symbols from resolving libraries loaded after
    // it.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Creation::Failed;
    auto abi = reinterpret_cast<LWTypeLibrary::PluginAbiVersionFn>(
        entryFunction(handle, LWTypeLibrary::PluginAbiVersionSymbol, why));
    // The factory is looked up only when the version entry passed, so `why` holds at most one
    // refusal.
    auto factory = reinterpret_cast<LWTypeLibrary::PluginFactoryFn>(
        abi ? entryFunction(handle, LWTypeLibrary::PluginFactorySymbol, why) : nullptr);
    // `why` must come in empty, since any text makes the result Failed. A non-empty reason means
    // an entry exists but is unusable; a plainly absent entry falls through to ClassMissing
    // instead.
    if (!why->isEmpty())
        return Creation::Failed;
    // abi() is called only after both entries passed; a different version is treated like a
    // missing entry.
    if (!abi || !factory || abi() != LW_PLUGIN_ABI_VERSION)
        return Creation::ClassMissing;
    LWTypeLibrary::ISharer* raw = factory();
    if (!raw)
        return Creation::Failed;
    // The smart pointer takes ownership of the object the factory returned.
    sharer.reset(raw);
    return Creation::Created;
}

// Either the effective user of the process or root (uid 0) counts as owner.
bool trustedOwner(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// Only the group and other write bits count; the owner's own write bit is allowed.
bool writableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// An accessor for the string value Name under HKEY_LOCAL_MACHINE\MarkKey(path); callers read,
// write or delete through it.
LWTypeLibrary::cRegistry markRegistry(const QString& path) {
    LWTypeLibrary::cRegistry registry;
    registry.SetClassKey(LWTypeLibrary::HKEY_LOCAL_MACHINE);
    registry.SetSectionKey(cComponentLoader::MarkKey(path));
    registry.SetValueKey(QStringLiteral("Name"));
    registry.SetValueType(LWTypeLibrary::REG_SZ);
    return registry;
}

} // namespace

// The default seams really delete the file and block the thread while waiting; tests replace both
// through SetFileRemover and SetWaiter.
cComponentLoader::cComponentLoader()
    : m_remove([](const QString& path) { return QFile::remove(path); }),
      m_wait([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }) {}

QString cComponentLoader::LibraryName(const QString& path) { return StripExtension(FileNameOf(path)); }

QString cComponentLoader::MarkKey(const QString& path) {
    return QStringLiteral("Software\\Lotwise\\Components\\") + LibraryName(path);
}

bool cComponentLoader::IsTrustedPlugin(const QString& path, QString* why) {
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    struct stat st {};
    // lstat, not stat, so a symbolic link is seen as a link and fails S_ISREG; a missing file is
    // refused the same way.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse(QStringLiteral("not a plain file"));
    if (!trustedOwner(st))
        return refuse(QStringLiteral("owned by another user"));
    if (writableByOthers(st))
        return refuse(QStringLiteral("writable by others"));
    struct stat folder {};
    const QString dir = QFileInfo(path).absolutePath();
    // The folder is read with stat, so a folder reached through a link is judged by what it points
    // to.
    if (::stat(QFile::encodeName(dir).constData(), &folder) != 0 || !trustedOwner(folder))
        return refuse(QStringLiteral("folder owned by another user"));
    if (writableByOthers(folder))
        return refuse(QStringLiteral("folder writable by others"));
    return true;
}

LWTypeLibrary::Collection<LWTypeLibrary::ISharer> cComponentLoader::GetSharers(const QString& folder) {
    // State from an earlier call is cleared so that it cannot carry into this one.
    m_result.Clear();
    m_removalPath.clear();
    // canonicalFilePath resolves links and dots and is empty for a missing folder, so a missing
    // folder gives nothing even if ComponentsFolder() is missing too.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString components = QFileInfo(ComponentsFolder()).canonicalFilePath();
    if (canonical.isEmpty() || canonical != components)
        return {};
    m_removeName = LWTypeLibrary::LWGetSetting(PluginsSection, QStringLiteral("Remove"), NoneValue);
    const QDir dir(canonical);
    // QDir::System also lists entries such as broken links, which IsTrustedPlugin then refuses;
    // QDir::Name gives the name order the result keeps.
    const QStringList files = dir.entryList({QStringLiteral("*.so")}, QDir::Files | QDir::System, QDir::Name);
    for (const QString& file : files) {
        try {
            LoadComponent(dir.filePath(file));
        } catch (...) {
            // A plug-in that fails to load is skipped; the others still load.
        }
    }
    // The file is deleted only after the loop, once no other file depends on the run's state.
    if (!m_removalPath.isEmpty())
        RemovePlugin(m_removalPath);
    // std::exchange hands back the collection and leaves m_result empty for the next call.
    return std::exchange(m_result, {});
}

void cComponentLoader::LoadComponent(const QString& path) {
    if (!IsTrustedPlugin(path))
        return;
    // A write failure while marking is swallowed by RegisterComponent, and loading goes on
    // regardless.
    if (!IsRegistered(path))
        RegisterComponent(path);
    LWTypeLibrary::ISharerPtr sharer;
    QString why;
    const Creation first = createSharer(path, sharer, &why);
    // For example, a version entry that is data gives "The plug-in x.so was not loaded: its entry
    // … is not a function."
    if (!why.isEmpty()) {
        const QString text = QStringLiteral("The plug-in %1 was not loaded: %2.").arg(FileNameOf(path), why);
        Skipped << text;
        lw::postNotice(text);
        return;
    }
    if (first == Creation::Created) {
        // The plug-in asked for removal is not handed out. If several match, the last file in name
        // order is the one kept for removal.
        if (sharer->Name() == m_removeName) {
            m_removalPath = path;
            return;
        }
        m_result.Add(sharer);
        return;
    }
    // A Failed load ends here without a message.
    if (first != Creation::ClassMissing)
        return;
    // The mark may be stale: record the file afresh and try once more.
    RegisterComponent(path);
    // `why` is still empty here, because a non-empty reason returned earlier.
    if (createSharer(path, sharer, &why) == Creation::Created)
        m_result.Add(sharer);
}

bool cComponentLoader::IsRegistered(const QString& path) {
    LWTypeLibrary::cRegistry registry = markRegistry(path);
    registry.SetDefault(QString());
    // The default empty string makes an absent value compare unequal, so only a stored Name equal
    // to the library name counts.
    return registry.Value().toString() == LibraryName(path);
}

void cComponentLoader::MarkRegistered(const QString& path) { markRegistry(path).SetValue(LibraryName(path)); }

void cComponentLoader::UnmarkRegistered(const QString& path) { markRegistry(path).DeleteKey(); }

void cComponentLoader::RegisterComponent(const QString& path) {
    try {
        MarkRegistered(path);
    } catch (...) {
        // The file is registered again at the next start.
    }
}

void cComponentLoader::UnregisterComponent(const QString& path) {
    try {
        UnmarkRegistered(path);
    } catch (...) {
    }
}

void cComponentLoader::RemovePlugin(const QString& path) {
    // The request is cleared first, so that a removal that fails for good does not come back
    // at every start.
    try {
        LWTypeLibrary::LWSetSetting(PluginsSection, QStringLiteral("Remove"), NoneValue);
    } catch (...) {
    }
    UnregisterComponent(path);
    // A file that resists is tried RemoveAttempts (5) times. Failures 1 to 4 each wait
    // RemoveRetryMs (500 ms), about 2 s in all, and the fifth failure leads to the prompt.
    for (int failures = 0; !m_remove(path);) {
        if (++failures < RemoveAttempts) {
            m_wait(RemoveRetryMs);
            continue;
        }
        lw::Prompter::instance().message(
            QStringLiteral("A Component to be deleted refused to let go.  Lotwise will restart and force the "
                           "component to free itself from memory."),
            QStringLiteral("Component won't let go"), lw::PromptButtons::Ok, lw::PromptIcon::Critical);
        try {
            // The path is left in Plugins/RemoveFile for the next start.
            LWTypeLibrary::LWSetSetting(PluginsSection, QStringLiteral("RemoveFile"), path);
        } catch (...) {
        }
        RestartNeeded = true;
        break;
    }
}

} // namespace LWSnipeManager
