#pragma once

#include "LWDataManager/SchemaReporter.h"

#include "LWTypeLibrary/ISharer.h"

#include <QObject>
#include <QString>

#include <memory>

namespace lw::ado {
class Catalog;
class Recordset;
} // namespace lw::ado

namespace LWDataManager {

// The one way the program obtains its database connection, and the keeper of the
// view-definition lists.
//
// getConnection creates the database when the file is missing or opens it, brings its
// structure to the current version (tables, primary keys, relationships, core rows), makes
// sure that the interface views stand, refreshes the view-definition lists, and hands back
// the open connection, which then belongs to the caller. Progress is told through
// StatusChange, synchronously, one text per step.
class cDataManager : public QObject {
    Q_OBJECT
public:
    // Failures of single schema steps go to `reporter`; by default they are shown through
    // the prompt seam.
    explicit cDataManager(SchemaReporter reporter = promptReporter(), QObject* parent = nullptr);
    ~cDataManager() override;

    // `sDataBase` is the full path of the database file. Errors of opening or creating the
    // file, and of the view lists, pass to the caller as lw::Error; schema steps that fail
    // are reported and tried again at the next opening.
    //
    // A file that holds tables but none of Lotwise's is refused (ForeignDatabaseError) and
    // left unchanged. Passwords stored in clear by an earlier version are protected at the
    // opening, all in one transaction.
    LWTypeLibrary::ConnectionPtr getConnection(const QString& sDataBase);
    // A database that cannot be written is refused too (UnwritableDatabaseError); one that
    // another program holds in a write transaction fails with the data layer's busy error
    // (lw::ado::isBusy), so that its caller may wait for it.
    static constexpr long ForeignDatabaseError = 3343;    // Jet's "Unrecognized database format"
    static constexpr long UnwritableDatabaseError = 3027; // Jet's "Database or object is read-only"

    // Protects every password of table Users that is stored in clear, in one transaction.
    static void ProtectPlainPasswords(const LWTypeLibrary::ConnectionPtr& connection);

    // The list kept under "VIEWTABLELIST", "VIEWCOLLIST", "RECORDVIEWLIST" or "ALERTLIST"
    // (exact case); null for any other key.
    std::shared_ptr<lw::ado::Recordset> getXMLFile(const QString& sXMLKey);
    // Stores a list under its key; any other key writes nothing.
    void setXMLFile(const QString& sXMLKey, const std::shared_ptr<lw::ado::Recordset>& rstRecords);

signals:
    void StatusChange(const QString& sStatus);

private:
    void ReportStatus(const QString& text);
    // Each step answers whether everything in it succeeded; the version is recorded only then.
    bool UpdateDatabaseStructure(const LWTypeLibrary::ConnectionPtr& connection);
    bool CreateTables();
    bool DeleteRelationships();
    bool CreateIndexes();
    bool CreateKeys();
    bool AddCoreRecords();
    // A failure that ended a whole step, shown with its caption.
    void reportStepFailure(const std::exception& e, const QString& title);
    // A failure inside one of this class's procedures.
    void reportProcedureFailure(const std::exception& e, const char* procedure);

    SchemaReporter m_reporter;
    std::unique_ptr<lw::ado::Catalog> m_catalog;
    LWTypeLibrary::ConnectionPtr m_catalogConnection;
};

} // namespace LWDataManager
