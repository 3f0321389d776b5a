/*
 * Keeps web favorites as a persisted recordset file with two long-text columns, address and name.
 * Loading falls back to an empty recordset when the file is missing or unreadable, and marks only
 * the unreadable case in m_loadFailed. List trims both columns and drops empty and repeated
 * addresses. Saving writes a temporary file beside the target, moves an unreadable current file
 * aside under a free name so it is kept, then renames the new file over the target.
 */
#include "LWSnipeManager/cFavorites.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <cstdio>

namespace LWSnipeManager {
namespace {

const QString kUrl = QStringLiteral("Fav_Url");
const QString kName = QStringLiteral("Fav_Name");

// A free name beside the file for keeping an unreadable one.
QString AsideName(const QString& fileName) {
    QString name = fileName + QStringLiteral(".unreadable");
    // If "x.unreadable" exists, "x.unreadable-2", "-3" and so on are tried until one is free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = fileName + QStringLiteral(".unreadable-") + QString::number(n);
    return name;
}

} // namespace

cFavorites::cFavorites(QString fileName) : m_fileName(std::move(fileName)) {}

QString cFavorites::DefaultFileName() { return lw::dataPath(QStringLiteral("webfavorites.xml")); }

lw::ado::RecordsetPtr cFavorites::NewRecordset() {
    auto rs = lw::ado::Recordset::create();
    // Text without a length limit: an older file's fixed widths cut long addresses.
    rs->Fields().Append(kUrl, lw::ado::adLongVarWChar);
    rs->Fields().Append(kName, lw::ado::adLongVarWChar);
    rs->Open();
    return rs;
}

lw::ado::RecordsetPtr cFavorites::rstFavorites() {
    // Reset on each call so that LoadFailed describes only the last load.
    m_loadFailed = false;
    if (!QFileInfo::exists(m_fileName))
        return NewRecordset();
    try {
        auto rs = lw::ado::Recordset::create();
        rs->Open(m_fileName);
        // A file that opens but lacks either column is treated as unreadable.
        if (rs->Fields().indexOf(kUrl) < 0 || rs->Fields().indexOf(kName) < 0)
            throw lw::Error(13, QStringLiteral("Not a favorites file."));
        return rs;
    } catch (...) {
        // The file itself is left untouched; the caller gets an empty list.
        m_loadFailed = true;
        return NewRecordset();
    }
}

QList<Favorite> cFavorites::List() {
    QList<Favorite> out;
    QSet<QString> seen;
    auto rs = rstFavorites();
    for (; !rs->Eof(); rs->MoveNext()) {
        const Favorite f{rs->Collect(kUrl).toString().trimmed(), rs->Collect(kName).toString().trimmed()};
        // The first entry for an address wins, with its name. Addresses are compared after
        // trimming and with case counted.
        if (f.Url.isEmpty() || seen.contains(f.Url))
            continue;
        seen.insert(f.Url);
        out << f;
    }
    return out;
}

void cFavorites::Save(const QList<Favorite>& favorites) {
    auto rs = NewRecordset();
    for (const Favorite& f : favorites) {
        rs->AddNew();
        rs->setCollect(kUrl, f.Url);
        rs->setCollect(kName, f.Name);
        rs->Update();
    }
    Save(rs);
}

void cFavorites::Save(const lw::ado::RecordsetPtr& rs) {
    m_keptAside.clear();
    const QFileInfo target(m_fileName);
    if (!QDir().mkpath(target.absolutePath()))
        throw lw::Error(75, QStringLiteral("Path/File access error"), m_fileName);
    // Saved beside the file under a free name, then renamed over it in one step.
    QString temp;
    {
        // The block only reserves a unique name: the file is removed when `reserve` leaves scope.
        QTemporaryFile reserve(m_fileName + QStringLiteral(".XXXXXX"));
        if (!reserve.open())
            throw lw::Error(75, QStringLiteral("Path/File access error"), m_fileName);
        temp = reserve.fileName();
    }
    QFile::remove(temp); // the recordset writes only to a new file
    try {
        rs->Save(temp, lw::ado::adPersistADTG);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // The current file is judged by loading it through a second instance, whose failure flag is
    // then read.
    if (target.exists()) {
        cFavorites current(m_fileName);
        current.rstFavorites();
        if (current.LoadFailed()) {
            const QString aside = AsideName(m_fileName);
            // If the move aside fails, the new data is discarded and the current file stays where
            // it is.
            if (!QFile::rename(m_fileName, aside)) {
                QFile::remove(temp);
                throw lw::Error(75, QStringLiteral("Path/File access error"), m_fileName);
            }
            m_keptAside = aside;
        }
    }
    // The rename replaces the file in one step, so a reader sees either the old file or the new
    // one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_fileName).constData()) != 0) {
        QFile::remove(temp);
        throw lw::Error(75, QStringLiteral("Path/File access error"), m_fileName);
    }
}

} // namespace LWSnipeManager
