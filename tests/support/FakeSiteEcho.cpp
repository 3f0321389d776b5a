/*
 * Builds the password echoes that a fake bid answer can carry. A fixed table pairs each form name
 * with a function that makes that form from the password, or from the request's query.
 * EchoFormNames lists the names in table order, EchoedPassword finds one by name and runs it, and
 * EchoOf binds a list of names into a FakeAuction::echo that brackets each result inside one
 * paragraph.
 */
#include "tests/support/FakeSiteEcho.h"

#include <QStringEncoder>
#include <QUrl>

#include <utility>
#include <vector>

namespace lw::test {
namespace {

// The text goes in as UTF-8 and leaves only unreserved characters as they are: "a b/" becomes
// "a%20b%2F".
QString percent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
QString base64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }
// As an HTML form sends a value (application/x-www-form-urlencoded): a blank is "+".
QString formEncoded(const QString& text) {
    // The blank is exempted from encoding and then swapped for "+", while a literal "+" was
    // already encoded to "%2B", so the two stay apart: "a b+" becomes "a+b%2B".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, " ")).replace(u' ', u'+');
}

using Maker = QString (*)(const QString& pass, const QString& query);

// A function-local static is built once on first use; its order is the order EchoFormNames
// reports.
const std::vector<std::pair<QString, Maker>>& forms() {
    static const std::vector<std::pair<QString, Maker>> all = {
        {QStringLiteral("typed"), [](const QString& p, const QString&) { return p; }},
        {QStringLiteral("percent"), [](const QString& p, const QString&) { return percent(p); }},
        {QStringLiteral("percent3"), [](const QString& p, const QString&) { return percent(percent(percent(p))); }},
        {QStringLiteral("windows-1252"),
         [](const QString& p, const QString&) {
             QStringEncoder windows1252("windows-1252");
             // It is the encoder's bytes that are percent-encoded, not its text, so each byte
             // above 0x7F is written as a single %XX.
             return QString::fromLatin1(QByteArray(windows1252.encode(p)).toPercentEncoding());
         }},
        {QStringLiteral("base64-percent"), [](const QString& p, const QString&) { return base64(percent(p)); }},
        {QStringLiteral("base64-query"), [](const QString&, const QString& q) { return base64(q); }},
        {QStringLiteral("base64-in-address"),
         [](const QString& p, const QString&) {
             // Base64 output may hold "+", "/" and "=", which the outer percent step writes as
             // %2B, %2F and %3D.
             return QStringLiteral("/signin?ret=") + percent(base64(QStringLiteral("user:") + p));
         }},
        {QStringLiteral("form"),
         [](const QString& p, const QString&) { return QStringLiteral("pass=") + formEncoded(p); }},
        {QStringLiteral("form-in-address"),
         [](const QString& p, const QString&) {
             // The "=" and the "+" standing for a blank are encoded again by the outer step, so a
             // blank in the password ends up as "%2B".
             return QStringLiteral("/signin?ret=") + percent(QStringLiteral("/bid?pass=") + formEncoded(p));
         }},
        {QStringLiteral("base64-form"),
         [](const QString& p, const QString&) {
             return base64(QStringLiteral("userid=bob&pass=") + formEncoded(p) + QStringLiteral("&x=1"));
         }},
    };
    return all;
}

} // namespace

QStringList EchoFormNames() {
    QStringList names;
    for (const auto& [name, make] : forms())
        names.append(name);
    return names;
}

// This is a linear search where the first name that matches wins. An unknown form gives an empty
// string, which EchoOf still prints as "[]".
QString EchoedPassword(const QString& form, const QString& pass, const QString& query) {
    for (const auto& [name, make] : forms())
        if (name == form)
            return make(pass, query);
    return {};
}

std::function<QString(const QString&, const QString&)> EchoOf(const QStringList& names) {
    // The names are copied into the closure, so the returned function does not depend on the
    // caller's list staying alive.
    return [names](const QString& pass, const QString& query) {
        QString echoed = QStringLiteral("<p>You signed in with:");
        for (const QString& name : names)
            echoed += QStringLiteral(" [") + EchoedPassword(name, pass, query) + u']';
        return echoed + QStringLiteral("</p>");
    };
}

} // namespace lw::test
