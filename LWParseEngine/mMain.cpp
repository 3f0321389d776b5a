/*
 * Holds the parse engine's shared component context, reads truth-valued settings, builds the
 * auction site's addresses, strips passwords and secrets from text that leaves the engine, and
 * keeps page reports on disk. Addresses pass from SiteHostKey through SiteHostName and SiteBase to
 * SiteUrl, each step building on the one before. Reports go through WriteReportFile, which first
 * turns an item-based name into a plain path with ReportFilePath and then writes it all or nothing
 * with KeepReport. Every default context argument in these helpers is the one object that Context
 * returns.
 */
#include "LWParseEngine/mMain.h"

#include "LWParseEngine/SecretMask.h"
#include "LWParseEngine/SettingKeys.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace LWParseEngine::mMain {

LWTypeLibrary::cComponentContext& Context() {
    // Created on the first call and kept until the program ends, so every caller gets the same
    // object.
    static LWTypeLibrary::cComponentContext context;
    return context;
}

bool SettingIsTrue(const LWTypeLibrary::SettingKey& key) { return SettingIsTrue(key.Section, key.Name, key.Default); }

// Words are checked before numbers. For example, " true " trims to "true" and gives true, "0.0"
// reads as the number 0 and gives false, and "yes" matches neither and raises error 13.
bool SettingIsTrue(const QString& section, const QString& key, const QString& defaultValue) {
    const QString text = LWTypeLibrary::LWGetSetting(section, key, defaultValue).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double n = text.toDouble(&isNumber);
    if (isNumber)
        return n != 0;
    throw lw::Error(13, QStringLiteral("Type mismatch"), QStringLiteral("LWParseEngine"));
}

// Item breaks out of the switch to the final return, so it shares that fallback with any value
// outside the enum.
const LWTypeLibrary::SettingKey& SiteHostKey(SiteHost host) {
    switch (host) {
    case SiteHost::Item:
        break;
    case SiteHost::Listings:
        return Keys::ListingsHost;
    case SiteHost::SignIn:
        return Keys::SignInHost;
    case SiteHost::BidderItems:
        return Keys::BidderItemsHost;
    case SiteHost::Relisting:
        return Keys::RelistingHost;
    case SiteHost::Feedback:
        return Keys::FeedbackHost;
    case SiteHost::Contact:
        return Keys::ContactHost;
    }
    return Keys::ItemHost;
}

QString SiteHostSetting(SiteHost host) { return SiteHostKey(host).Name; }

QString SiteHostName(SiteHost host) { return SiteHostKey(host).Get().trimmed(); }

QString SiteBase(SiteHost host) {
    QString name = SiteHostName(host);
    const QUrl given(name, QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !given.host().isEmpty())
        return given
            .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString(QUrl::FullyEncoded);
    // A "user:password@" in front of the host would go into every address, and with it into
    // status lines and reports: the site's requests carry their own sign-in.
    name = name.mid(name.lastIndexOf(u'@') + 1);
    const QString hostName = QUrl(QStringLiteral("//") + name).host();
    const QHostAddress address(hostName);
    const bool loopback = hostName.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                          (!address.isNull() && address.isLoopback());
    return (loopback ? QStringLiteral("http://") : QStringLiteral("https://")) + name;
}

QString SiteUrl(SiteHost host, const QString& command, const QueryValues& values, const QString& path) {
    // The path, the command and every key go in as written; only values are percent-encoded. For
    // example, the value "pw&1 x" becomes "pw%261%20x".
    QString url = SiteBase(host) + path + u'?' + command;
    for (const auto& [key, value] : values)
        url += u'&' + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return url;
}

QString WithoutPassword(const QString& text) {
    // One for each thread: pages are masked on workers too.
    static thread_local const QRegularExpression pass(QStringLiteral("(pass=)[^&\\s\"'<>]*"),
                                                      QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    // Group 1 keeps "pass=" in any case and drops only its value, so "x?userid=bob&pass=abc&k=1"
    // becomes "x?userid=bob&pass=&k=1".
    return out.replace(pass, QStringLiteral("\\1"));
}

// The password is removed first, and MaskSecret then handles `secret`.
QString Masked(const QString& text, const QString& secret) { return MaskSecret(WithoutPassword(text), secret); }

QString ReadPageFile(const QString& fileName, const LWTypeLibrary::cComponentContext& context) {
    QFile file(fileName);
    // On failure the empty return looks the same as an empty file; only the two status lines tell
    // the two apart.
    if (!file.open(QIODevice::ReadOnly)) {
        context.Status(file.errorString());
        context.Status(QStringLiteral("Error Opening Web Response"));
        return {};
    }
    return PageTextFromBytes(file.readAll());
}

// mkpath also gives true when the folder already exists.
bool EnsureFolder(const QString& path) { return QDir().mkpath(path); }

QString ReportsFolder() { return lw::dataPath(QStringLiteral("Reports")); }

QString ReportFilePath(const QString& fileName) {
    // The name comes from an item number: keep it a plain name inside Reports.
    QString name = QFileInfo(fileName).fileName();
    // For example, "../12 34?.htm" reduces to "12 34?.htm" and then to "12_34_.htm", and ".x"
    // becomes "_.x".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'_');
    return ReportsFolder() + u'/' + name;
}

QString KeepReport(const QString& text, const QString& path) {
    if (!EnsureFolder(QFileInfo(path).absolutePath()))
        return {};
    // A page cut short would pass for the whole answer: the earlier report stays instead.
    QString why;
    // The text is sent as UTF-8 with CRLF appended; `why` receives saveWhole's reason when the
    // file is not replaced.
    if (!lw::saveWhole(path, (text + QStringLiteral("\r\n")).toUtf8(), &why))
        return QStringLiteral("The page could not be kept in %1: %2").arg(path, why);
    return {};
}

void WriteReportFile(const QString& text, const QString& fileName, const LWTypeLibrary::cComponentContext& context) {
    if (const QString notKept = KeepReport(text, ReportFilePath(fileName)); !notKept.isEmpty())
        context.Status(notKept);
}

void ReportPageError(long number, const QString& description, const QString& source, const QString& response,
                     const QString& url, const LWTypeLibrary::cComponentContext& context) {
    try {
        // The handler is built inside the try block, so an exception from its constructor is also
        // swallowed.
        cErrHandler handler(context);
        handler.ReportError(number, description, source, response, url);
    } catch (...) {
        // Already reporting a failure: a report that cannot be made is lost, nothing more.
    }
}

} // namespace LWParseEngine::mMain
