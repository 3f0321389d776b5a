#include "LWParseEngine/mMain.h"

#include "LWParseEngine/cErrHandler.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace LWParseEngine::mMain {

LWTypeLibrary::cComponentContext& Context() {
    static LWTypeLibrary::cComponentContext context;
    return context;
}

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

QString SiteHostSetting(SiteHost host) {
    switch (host) {
    case SiteHost::Item:
        return QStringLiteral("ItemHost");
    case SiteHost::Listings:
        return QStringLiteral("ListingsHost");
    case SiteHost::SignIn:
        return QStringLiteral("SignInHost");
    case SiteHost::BidderItems:
        return QStringLiteral("BidderItemsHost");
    case SiteHost::Relisting:
        return QStringLiteral("RelistingHost");
    case SiteHost::Feedback:
        return QStringLiteral("FeedbackHost");
    case SiteHost::Contact:
        return QStringLiteral("ContactHost");
    }
    return {};
}

QString SiteHostName(SiteHost host) {
    QString fallback;
    switch (host) {
    case SiteHost::Item:
        fallback = QStringLiteral("cgi.ebay.com");
        break;
    case SiteHost::Listings:
        fallback = QStringLiteral("cgi6.ebay.com");
        break;
    case SiteHost::SignIn:
        fallback = QStringLiteral("signin.ebay.com");
        break;
    case SiteHost::BidderItems:
        fallback = QStringLiteral("cgi1.ebay.com");
        break;
    case SiteHost::Relisting:
        fallback = QStringLiteral("cgi5.ebay.com");
        break;
    case SiteHost::Feedback:
        fallback = QStringLiteral("feedback.ebay.com");
        break;
    case SiteHost::Contact:
        fallback = QStringLiteral("contact.ebay.com");
        break;
    }
    return LWTypeLibrary::LWGetSetting(QStringLiteral("ProcessManager"), SiteHostSetting(host), fallback).trimmed();
}

QString SiteUrl(SiteHost host, const QString& command, const QueryValues& values, const QString& path) {
    QString url = QStringLiteral("http://") + SiteHostName(host) + path + u'?' + command;
    for (const auto& [key, value] : values)
        url += u'&' + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return url;
}

QString WithoutPassword(const QString& text) {
    static const QRegularExpression pass(QStringLiteral("(pass=)[^&\\s\"'<>]*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    return out.replace(pass, QStringLiteral("\\1"));
}

QString WithoutSecret(const QString& text, const QString& secret) {
    if (secret.isEmpty())
        return text;
    QString out = text;
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
    out.replace(secret, QStringLiteral("********"));
    if (encoded != secret)
        out.replace(encoded, QStringLiteral("********"));
    return out;
}

QString ReadPageFile(const QString& fileName, const LWTypeLibrary::cComponentContext& context) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        context.Status(file.errorString());
        context.Status(QStringLiteral("Error Opening Web Response"));
        return {};
    }
    return PageTextFromBytes(file.readAll());
}

bool EnsureFolder(const QString& path) { return QDir().mkpath(path); }

QString ReportsFolder() { return lw::dataPath(QStringLiteral("Reports")); }

void WriteReportFile(const QString& text, const QString& fileName) {
    // The name comes from an item number: keep it a plain name inside Reports.
    QString name = QFileInfo(fileName).fileName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u'_');
    const QString folder = ReportsFolder();
    if (!EnsureFolder(folder))
        return;
    QSaveFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((text + QStringLiteral("\r\n")).toUtf8());
    file.commit();
}

void ReportPageError(long number, const QString& description, const QString& source, const QString& response,
                     const QString& url, const LWTypeLibrary::cComponentContext& context) {
    try {
        cErrHandler handler(context);
        handler.ReportError(number, description, source, response, url);
    } catch (...) {
        // Already reporting a failure: a report that cannot be made is lost, nothing more.
    }
}

} // namespace LWParseEngine::mMain
