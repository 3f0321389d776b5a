#include "LWDataManager/cDataManager.h"

#include "LWDataManager/Schema.h"
#include "LWDataManager/ViewLists.h"
#include "LWDataManager/cDataRoutines.h"
#include "LWDataManager/cInterfaces.h"

#include "LWDataManager/Transaction.h"
#include "platform/Error.h"
#include "platform/Secrets.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Procedures.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace LWDataManager {

namespace {

const QString kCoreTables = QStringLiteral("CoreTables");

void flushFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file and the folder entry that names it.
void flushToDisk(const QString& path) {
    flushFile(path);
    flushFile(QFileInfo(path).absolutePath());
}

// A file that holds tables but none of this program's is another program's database:
// building ours into it would change a file that is not ours to change.
bool isForeignDatabase(lw::ado::Connection& connection) {
    const auto rs = connection.Execute(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"),
        {}, nullptr, lw::ado::adCmdText);
    bool anyTable = false;
    for (; !rs->Eof(); rs->MoveNext()) {
        anyTable = true;
        const QString name = rs->Collect(0).toString();
        if (name.compare(QLatin1String(lw::ado::procedures::kTable), Qt::CaseInsensitive) == 0)
            return false;
        for (const auto& table : schema::tables())
            if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0)
                return false;
    }
    return anyTable;
}

// A database that opens but cannot be written would let the program start and say it runs
// while no snipe's outcome, nor the mark of one being sent, could be recorded.
void probeWritable(lw::ado::Connection& connection, const QString& path) {
    connection.BeginTrans();
    try {
        connection.Execute(QStringLiteral("CREATE TABLE LW_WriteProbe (Probe INTEGER)"), {}, nullptr,
                           lw::ado::adCmdText);
    } catch (const lw::Error& e) {
        try {
            connection.RollbackTrans();
        } catch (...) {
        }
        connection.Close();
        throw lw::Error(cDataManager::UnwritableDatabaseError,
                        QStringLiteral("Lotwise cannot write to its database %1 (%2), so it could neither send snipes "
                                       "nor record them. Make the file and its folder writable, then start Lotwise "
                                       "again.")
                            .arg(path, e.description()),
                        QStringLiteral("LWDataManager.cDataManager"));
    }
    connection.RollbackTrans();
}

} // namespace

void cDataManager::ProtectPlainPasswords(const LWTypeLibrary::ConnectionPtr& connection) {
    // Passwords an earlier version stored in clear: all protected together or none.
    QList<std::pair<QString, QString>> plain;
    const auto rs = connection->Execute(QStringLiteral("SELECT Usr_UserName, Usr_Password FROM Users"), {}, nullptr,
                                        lw::ado::adCmdText);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString password = rs->Collect(1).toString();
        if (!password.isEmpty() && !lw::isProtectedSecret(password))
            plain.append({rs->Collect(0).toString(), password});
    }
    rs->Close();
    if (plain.isEmpty())
        return;
    Transaction transaction(*connection);
    for (const auto& [user, password] : plain)
        connection->Execute(
            QStringLiteral("UPDATE Users SET Usr_Password = ? WHERE Usr_UserName = ? AND Usr_Password = ?"),
            {lw::protectSecret(password), user, password}, nullptr, lw::ado::adCmdText);
    transaction.commit();
}

cDataManager::cDataManager(SchemaReporter reporter, QObject* parent)
    : QObject(parent), m_reporter(std::move(reporter)) {}

cDataManager::~cDataManager() = default;

void cDataManager::ReportStatus(const QString& text) { emit StatusChange(text); }

LWTypeLibrary::ConnectionPtr cDataManager::getConnection(const QString& sDataBase) {
    // The catalog serves the structure steps of this call only.
    struct CatalogScope {
        cDataManager& owner;
        CatalogScope(cDataManager& o, const LWTypeLibrary::ConnectionPtr& c) : owner(o) {
            owner.m_catalogConnection = c;
            owner.m_catalog = std::make_unique<lw::ado::Catalog>(*c);
        }
        ~CatalogScope() {
            owner.m_catalog.reset();
            owner.m_catalogConnection.reset();
        }
    };

    auto connection = lw::ado::Connection::create();
    if (!QFileInfo(sDataBase).isFile()) {
        ReportStatus(QStringLiteral("Creating new Database..."));
        connection->Create(sDataBase);
        // A new file holds nothing to lose until it is built, so the build skips the flush
        // of every step and the finished file is flushed once.
        connection->Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        {
            CatalogScope scope(*this, connection);
            UpdateDatabaseStructure(connection);
        }
        connection->Close();
        flushToDisk(sDataBase);
        ReportStatus(QStringLiteral("Data Structure Confirmed.  Opening Database..."));
        connection->Open(sDataBase);
    } else {
        ReportStatus(QStringLiteral("Verifying Database Structure..."));
        connection->Open(sDataBase);
        if (isForeignDatabase(*connection)) {
            connection->Close();
            throw lw::Error(ForeignDatabaseError,
                            QStringLiteral("The file %1 holds another program's tables, not Lotwise's, and was left as "
                                           "it is. Move it away (Lotwise then makes a new database) or restore a "
                                           "Lotwise backup in its place.")
                                .arg(sDataBase),
                            QStringLiteral("LWDataManager.cDataManager"));
        }
        probeWritable(*connection, sDataBase);
        if (cDataRoutines::LWGetMetaVersion(kCoreTables, connection) < schema::kCoreTablesVersion) {
            CatalogScope scope(*this, connection);
            UpdateDatabaseStructure(connection);
        }
    }
    ReportStatus(QStringLiteral("Database Opened."));
    try {
        ProtectPlainPasswords(connection);
    } catch (const std::exception& e) {
        // They stay as they were and are tried again at the next opening.
        reportProcedureFailure(e, "ProtectPlainPasswords");
    }

    ReportStatus(QStringLiteral("Updating Interfaces..."));
    cInterfaces().UpdateInterfaces(connection);

    refreshViewLists([this](const QString& status) { ReportStatus(status); });
    return connection;
}

bool cDataManager::UpdateDatabaseStructure(const LWTypeLibrary::ConnectionPtr& connection) {
    // Every step runs whatever the one before it did; the version is recorded only when all
    // of them succeeded, so that a failed step is tried again at the next opening.
    bool ok = true;
    ReportStatus(QStringLiteral("Updating Database Tables..."));
    ok = CreateTables() && ok;
    ReportStatus(QStringLiteral("Removing Relationships..."));
    ok = DeleteRelationships() && ok;
    ReportStatus(QStringLiteral("Updating Database Indexes..."));
    ok = CreateIndexes() && ok;
    ReportStatus(QStringLiteral("Creating Latest Relationships..."));
    ok = CreateKeys() && ok;
    ReportStatus(QStringLiteral("Adding Core Records..."));
    ok = AddCoreRecords() && ok;
    ReportStatus(QStringLiteral("Updating Database Metadata..."));
    if (ok)
        ok = cDataRoutines::LWSetMetaVersion(kCoreTables, schema::kCoreTablesVersion, connection);
    return ok;
}

std::shared_ptr<lw::ado::Recordset> cDataManager::getXMLFile(const QString& sXMLKey) {
    return LWDataManager::getXMLFile(sXMLKey);
}

void cDataManager::setXMLFile(const QString& sXMLKey, const std::shared_ptr<lw::ado::Recordset>& rstRecords) {
    LWDataManager::setXMLFile(sXMLKey, rstRecords);
}

} // namespace LWDataManager
