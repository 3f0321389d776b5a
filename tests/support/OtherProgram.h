#pragma once

#include <QString>
#include <sqlite3.h>

namespace lw::test {

// Another program (a database browser, any SQLite tool) with the database open through a
// connection of its own, holding what it began until it lets go.
class OtherProgram {
public:
    // A read transaction, as a browser showing a table keeps one.
    static constexpr const char* Reads = "BEGIN; SELECT count(*) FROM Snipes;";
    // A write transaction, as a tool with unsaved changes keeps one.
    static constexpr const char* Writes = "BEGIN IMMEDIATE; UPDATE Users SET Usr_Password = Usr_Password;";

    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // True when `sql` ran.
    bool run(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Lets go without keeping anything.
    void end() { run("ROLLBACK;"); }
    // The first value `sql` gives as a number; -1 when it fails.
    long long number(const char* sql) {
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
};

// Other programs hold the database and the file of bids being sent beside it (at `marksFile`) in
// write transactions, so that nothing of a bid reaches either.
struct BothHeld {
    BothHeld(const QString& database, const QString& marksFile)
        : main(database), marks(marksFile),
          ok(main.run(OtherProgram::Writes) && marks.run("BEGIN IMMEDIATE; DELETE FROM Bids WHERE 0;")) {}
    OtherProgram main;
    OtherProgram marks;
    const bool ok;
};

} // namespace lw::test
