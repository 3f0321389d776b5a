/*
 * Reads what the record editors need from the database behind mMain::RequireConnection: one
 * account's stored password, and the entries of list controls from any query. The two list readers
 * walk their recordset from the first row to Eof and leave out rows whose wanted field is Null.
 * They let any lw::Error from the query pass. GetUserPassword instead turns every failure into one
 * kPasswordError that names the account.
 */
#include "LWEditManager/EditorData.h"

#include "LWEditManager/mMain.h"
#include "platform/Error.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <cmath>

namespace LWEditManager {

QString GetUserPassword(const QString& userName) {
    // Only builds the error and each caller throws it, so every refusal carries the same number,
    // source and account.
    auto refuse = [&](const QString& why) {
        return lw::Error(kPasswordError,
                         QStringLiteral("The password of account %1 could not be read: %2").arg(userName, why),
                         QStringLiteral("GetUserPassword"));
    };
    lw::ado::RecordsetPtr rs;
    try {
        rs = mMain::RequireConnection()->Execute(
            QStringLiteral("SELECT Usr_Password FROM Users WHERE Usr_UserName = ?"), {userName});
    } catch (const lw::Error& e) {
        throw refuse(e.description());
    }
    if (rs->Eof())
        throw refuse(QStringLiteral("there is no such account."));
    const QVariant stored = rs->Collect(0);
    // A Null and an empty text are refused alike.
    if (stored.isNull() || stored.toString().isEmpty())
        throw refuse(QStringLiteral("the account has no password."));
    try {
        return lw::unprotectSecret(stored.toString());
    } catch (const lw::Error&) {
        // The failure's own text may describe the stored value; it is not passed on.
        throw refuse(QStringLiteral("the stored password cannot be opened with this user's key."));
    }
}

std::vector<IndexItem> IndexItems(const QString& sql, const QString& indexField, const QString& textField) {
    std::vector<IndexItem> items;
    auto rs = mMain::RequireConnection()->Execute(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant text = rs->Collect(textField);
        if (text.isNull())
            continue;
        const QVariant index = rs->Collect(indexField);
        // The index is read as text and rounded: "3.6" gives 4, "2.5" gives 3, and a text that is
        // no number gives 0.
        items.push_back({text.toString(), index.isNull() ? 0 : std::lround(index.toString().toDouble())});
    }
    return items;
}

QStringList TextItems(const QString& sql, const QString& field) {
    QStringList items;
    auto rs = mMain::RequireConnection()->Execute(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant text = rs->Collect(field);
        if (!text.isNull())
            items << text.toString();
    }
    return items;
}

} // namespace LWEditManager
