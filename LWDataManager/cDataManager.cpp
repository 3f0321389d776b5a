#include "LWDataManager/cDataManager.h"

#include "LWDataManager/Schema.h"
#include "LWDataManager/ViewLists.h"
#include "LWDataManager/cDataRoutines.h"
#include "LWDataManager/cInterfaces.h"

#include "platform/ado/Catalog.h"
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

} // namespace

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
        if (cDataRoutines::LWGetMetaVersion(kCoreTables, connection) < schema::kCoreTablesVersion) {
            CatalogScope scope(*this, connection);
            UpdateDatabaseStructure(connection);
        }
    }
    ReportStatus(QStringLiteral("Database Opened."));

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
