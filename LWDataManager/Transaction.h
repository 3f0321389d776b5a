#pragma once

#include "platform/ado/Connection.h"

namespace LWDataManager {

// A transaction on a connection that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(lw::ado::Connection& connection) : m_connection(connection) { m_connection.BeginTrans(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_connection.RollbackTrans();
            } catch (...) {
                // The failure that brought us here is the one worth passing on.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        m_connection.CommitTrans();
        m_done = true;
    }

private:
    lw::ado::Connection& m_connection;
    bool m_done = false;
};

} // namespace LWDataManager
