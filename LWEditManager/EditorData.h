#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace LWEditManager {

// Error number of an account password that cannot be read.
inline constexpr long kPasswordError = 31010;

// The site password of account `userName`, as it was typed. Raises lw::Error when there is
// no such account, its password is empty or it cannot be unprotected: an empty text must
// never reach a bid.
QString GetUserPassword(const QString& userName);

// One entry of a list whose entries carry a record index.
struct IndexItem {
    QString text;
    long itemData = 0;
};

// The entries of an index list: one per row of `sql` whose text field is not Null, with the
// index field's number (0 when Null). Failures raise lw::Error.
std::vector<IndexItem> IndexItems(const QString& sql, const QString& indexField, const QString& textField);
// The texts of `field` of every row of `sql` where it is not Null. Failures raise lw::Error.
QStringList TextItems(const QString& sql, const QString& field);

} // namespace LWEditManager
