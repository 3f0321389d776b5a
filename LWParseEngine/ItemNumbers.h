#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Which item a page or an address names. Pure functions.
namespace LWParseEngine {

// The digits of an item number without its leading zeros, at any length: two numbers are
// compared so, also those too large for any number type. "" when the text is not all digits
// (blanks around them aside), or only zeros.
QString ItemDigits(const QString& text);
// Whether `named` (ItemDigits of a page's or an address's number) is the item `asked`.
bool IsItem(const QString& asked, const QString& named);
// The first of `named` that is not the item `asked`; "" when all are (or there are none).
QString OtherItem(const QString& asked, const QStringList& named);
// The first of `named` that is not the item `asked`, where none of them is `asked`; "" else.
QString OnlyOtherItem(const QString& asked, const QStringList& named);

// The item numbers an address names, in every form the site writes: each value of a query
// key "item" (any case), and the number of an "/itm/" path ("/itm/1002",
// "/itm/Brass-lamp/1002"). Empty when it names none.
QStringList ItemsOfAddress(const QString& address);
// Whether two addresses are the same page (scheme, host, port, path and query alike): a
// request's own, and the one its answer came from, when no redirect came between.
bool SameAddress(const QString& a, const QString& b);

// The item numbers the words of a page's text name, in order: "item 1002", "Item #1002",
// "item number: 1002". Tags are not words: "ViewItem&item=1002" names none.
QStringList ItemsNamedIn(QStringView text);

// The item number (ItemDigits) the bid form names in its own fields: the value of the field
// named "item" in the form that holds the field named "key". `page` is the page as it came:
// its quotes and line breaks tell one attribute from the next. "" when that form has no such
// field, or the page no key field.
QString BidFormItem(const QString& page);

} // namespace LWParseEngine
