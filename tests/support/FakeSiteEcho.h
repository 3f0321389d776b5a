#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lw::test {

// How a bid answer may echo what the bid carried, each made as a site's own code would:
//   typed              the password as typed
//   percent            percent-encoded (UTF-8)
//   percent3           percent-encoded three times
//   windows-1252       percent-encoded from its Windows-1252 bytes ("%80" for the euro sign)
//   base64-percent     Base64 of the percent-encoded password
//   base64-query       Base64 of the request's query as it was sent (a return address)
//   base64-in-address  Base64 of "user:" and the password, percent-encoded in an address
//                      (its "+" and "/" written "%2B" and "%2F")
//   form               "pass=" and the password as a form sends it (a blank written "+")
//   form-in-address    that, percent-encoded in a return address ("pass%3D%2B...")
//   base64-form        Base64 of a form's fields, the password as the form sends it
QStringList EchoFormNames();
// The echo of `form` for a bid that carried `pass` in `query`; empty for an unknown form.
QString EchoedPassword(const QString& form, const QString& pass, const QString& query);
// A bid answer's echo that shows each of `forms` in brackets, for FakeAuction::echo.
std::function<QString(const QString& pass, const QString& query)> EchoOf(const QStringList& forms);

} // namespace lw::test
