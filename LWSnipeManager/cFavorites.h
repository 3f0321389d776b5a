#pragma once

#include "platform/ado/Types.h"

#include <QList>
#include <QString>

namespace LWSnipeManager {

// One favorite web address and its description.
struct Favorite {
    QString Url;
    QString Name;
    bool operator==(const Favorite&) const = default;
};

// The user's favorite web addresses, kept in webfavorites.xml in the data folder: a
// recordset in the binary persistence form, one row per favorite (Fav_Url, Fav_Name) in the
// order the user keeps them. Addresses and names are stored whole, however long; values
// an older file padded with blanks are trimmed.
//
// The file is replaced atomically. A file that exists but cannot be read gives an empty
// list (so a menu built from it still works) and is never overwritten: the next Save keeps
// it aside first, as webfavorites.xml.unreadable (or .unreadable-2, ...).
class cFavorites {
public:
    explicit cFavorites(QString fileName = DefaultFileName());
    static QString DefaultFileName();
    const QString& FileName() const { return m_fileName; }

    // The favorites recordset read from the file; an open, empty one with the two columns
    // when there is no file or it cannot be read (then LoadFailed()).
    lw::ado::RecordsetPtr rstFavorites();
    // Whether the last read found a file it could not read.
    bool LoadFailed() const { return m_loadFailed; }

    // The favorites in file order, trimmed; a row without an address, or with one listed
    // before, is left out.
    QList<Favorite> List();

    // Writes the recordset (or the list) to the file. Raises lw::Error when it cannot be
    // written; the earlier file then stays as it was.
    void Save(const lw::ado::RecordsetPtr& rs);
    void Save(const QList<Favorite>& favorites);
    // Where the last Save kept an unreadable file; empty when it kept none.
    const QString& KeptAside() const { return m_keptAside; }

    // An empty, open favorites recordset with the two columns.
    static lw::ado::RecordsetPtr NewRecordset();

private:
    QString m_fileName;
    bool m_loadFailed = false;
    QString m_keptAside;
};

} // namespace LWSnipeManager
