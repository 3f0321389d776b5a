/*
 * Checks that the libraries the main program needs are present and working, and describes each
 * missing one as a row for the prerequisites window. The probes load or locate their libraries at
 * run time, so a missing library shows up as a false result instead of a failed start.
 * missingPrerequisites runs one probe per prerequisite in a fixed order and turns every failure,
 * an exception included, into a row built by requiredComponent. The launcher's own settings are
 * read and saved here too, under the current user's registry key, and settingIsTrue reads their
 * true values.
 */
#include "launcher/Prerequisites.h"

#include "platform/Registry.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>

namespace lwlaunch {
namespace {

// Each row's manual install site is this page followed by the package name.
const QString kPackagePage = QStringLiteral("https://packages.debian.org/stable/");

// Declared and never defined: it only gives the function pointer types their own handle type.
struct sqlite3_handle;
using OpenFn = int (*)(const char*, sqlite3_handle**);
using ExecFn = int (*)(sqlite3_handle*, const char*, void*, void*, char**);
using CloseFn = int (*)(sqlite3_handle*);

// Opens an in-memory database and runs the kind of SQL the data layer relies on.
bool sqliteWorks() {
    // Version 0 makes QLibrary load the library with soname major 0, as the libsqlite3-0 package
    // installs it.
    QLibrary lib(QStringLiteral("sqlite3"), 0);
    if (!lib.load())
        return false;
    auto open = reinterpret_cast<OpenFn>(lib.resolve("sqlite3_open"));
    auto exec = reinterpret_cast<ExecFn>(lib.resolve("sqlite3_exec"));
    auto close = reinterpret_cast<CloseFn>(lib.resolve("sqlite3_close"));
    if (!open || !exec || !close)
        return false;
    sqlite3_handle* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, and that handle must still be
    // closed.
    if (open(":memory:", &db) != 0) {
        if (db)
            close(db);
        return false;
    }
    const int rc = exec(db,
                        "PRAGMA foreign_keys=ON;"
                        "CREATE TABLE t (k TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, v REAL);"
                        "INSERT INTO t VALUES ('a', 0.5);"
                        "SELECT ltrim(printf('%.2f', v), '0') FROM t;",
                        nullptr, nullptr, nullptr);
    close(db);
    // 0 is SQLITE_OK.
    return rc == 0;
}

// Loading Qt WebEngine would start its machinery inside the launcher, so its parts are
// looked for where Qt installs them instead.
bool webEngineInstalled() {
    const QString libs = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    const QString exes = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
    const QString data = QLibraryInfo::path(QLibraryInfo::DataPath);
    // When QTWEBENGINEPROCESS_PATH is set, the helper is looked for there; otherwise under the
    // library executables folder.
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty())
        helper = exes + QStringLiteral("/QtWebEngineProcess");
    // All four parts must be present, and the helper must also be executable.
    return QFileInfo(libs + QStringLiteral("/libQt6WebEngineWidgets.so.6")).isFile() &&
           QFileInfo(libs + QStringLiteral("/libQt6WebEngineCore.so.6")).isFile() && QFileInfo(helper).isExecutable() &&
           QFileInfo(data + QStringLiteral("/resources/qtwebengine_resources.pak")).isFile();
}

bool libzipLoads() {
    // Loads the library with soname major 4 and needs both the archive open call and the read by
    // index.
    QLibrary lib(QStringLiteral("zip"), 4);
    return lib.load() && lib.resolve("zip_open") && lib.resolve("zip_fopen_index");
}

// The passwords and the signatures of component updates depend on it.
bool sodiumWorks() {
    QLibrary lib(QStringLiteral("sodium"), 23);
    if (!lib.load())
        return false;
    auto init = reinterpret_cast<int (*)()>(lib.resolve("sodium_init"));
    // sodium_init returns 0 or 1 when ready and -1 on failure, hence >= 0; it runs last, only once
    // both other symbols resolved.
    return init && lib.resolve("crypto_sign_verify_detached") && lib.resolve("crypto_secretbox_easy") && init() >= 0;
}

// Every row starts as Not Detected and disabled, so the window can offer only the manual install
// site, e.g. the package page plus libzip4.
cReqComponent row(const char* key, const QString& name, const QString& package, const QString& what) {
    cReqComponent c;
    c.Key = QString::fromLatin1(key);
    c.Name = name;
    c.Status = QStringLiteral("Not Detected");
    c.Package = package;
    // %1 appears twice, and arg fills both places with the package name.
    c.Description = what + QStringLiteral("  It is provided by the Debian package %1: install it (as administrator: "
                                          "apt-get install %1), then start Lotwise again.")
                               .arg(package);
    c.Enabled = false;
    c.DisabledMessage = QStringLiteral("%1 cannot be installed from here.").arg(name);
    c.ManualInstallSite = kPackagePage + package;
    return c;
}

} // namespace

bool probePrerequisite(Prerequisite prerequisite) {
    switch (prerequisite) {
    case Prerequisite::SQLite:
        return sqliteWorks();
    case Prerequisite::WebEngine:
        return webEngineInstalled();
    case Prerequisite::LibZip:
        return libzipLoads();
    case Prerequisite::Sodium:
        return sodiumWorks();
    }
    // Reached only for a value outside the enum.
    return false;
}

cReqComponent requiredComponent(Prerequisite prerequisite) {
    switch (prerequisite) {
    case Prerequisite::SQLite:
        return row("SQLITE", QStringLiteral("SQLite 3"), QStringLiteral("libsqlite3-0"),
                   QStringLiteral("SQLite 3 is the database engine that keeps the Lotwise database."));
    case Prerequisite::WebEngine:
        return row("WEBENGINE", QStringLiteral("Qt WebEngine 6"), QStringLiteral("libqt6webenginewidgets6"),
                   QStringLiteral("Qt WebEngine is the web browser that Lotwise uses to interact with the Internet."));
    case Prerequisite::LibZip:
        return row("LIBZIP", QStringLiteral("libzip"), QStringLiteral("libzip4"),
                   QStringLiteral("libzip unpacks the component updates that Lotwise downloads."));
    case Prerequisite::Sodium:
        return row("SODIUM", QStringLiteral("libsodium"), QStringLiteral("libsodium23"),
                   QStringLiteral("libsodium protects the passwords of your accounts and checks that component "
                                  "updates come from their maker."));
    }
    // An empty row, likewise only for a value outside the enum.
    return {};
}

std::vector<cReqComponent> missingPrerequisites(const PrerequisiteProbe& probe) {
    std::vector<cReqComponent> rows;
    // Rows come out in this order, one per missing prerequisite; an empty result means all four
    // were found.
    for (Prerequisite p : {Prerequisite::SQLite, Prerequisite::WebEngine, Prerequisite::LibZip, Prerequisite::Sodium}) {
        bool found = false;
        try {
            found = probe(p);
        } catch (...) {
            // A probe that fails counts its prerequisite as missing.
        }
        if (!found)
            rows.push_back(requiredComponent(p));
    }
    return rows;
}

QString GetLauncherSetting(const QString& section, const QString& name, const QString& defaultValue) {
    const auto value =
        lw::Registry::value(lw::RegistryHive::CurrentUser, QStringLiteral("Software\\Lotwise\\") + section, name);
    // A missing value and an empty one both give the default, so empty text can never come back as
    // a setting.
    if (!value || value->text.isEmpty())
        return defaultValue;
    return value->text;
}

bool SaveLauncherSetting(const QString& section, const QString& name, const QString& value) {
    // Exceptions from the registry layer become false, like any other failure to save.
    try {
        return lw::Registry::setValue(lw::RegistryHive::CurrentUser, QStringLiteral("Software\\Lotwise\\") + section,
                                      name, lw::RegistryValue::string(value));
    } catch (const std::exception&) {
        return false;
    }
}

// True for "True" in any letter case after trimming, or for any number other than zero: " -1 " is
// true, while "0", "0.0", "yes" and an empty text are false.
bool settingIsTrue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double n = t.toDouble(&isNumber);
    return isNumber && n != 0;
}

} // namespace lwlaunch
