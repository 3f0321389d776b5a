/*
 * Reports a page getter's failure in three places: the status line, error.htm in the data folder
 * when reporting is on, and a support request address. ReportError masks every input first and
 * builds the request address. ItemData hands that address to the downloader, so ReportError must
 * run before the handler is queued. Error and Complete only tell the status line how the sending
 * went.
 */
#include "LWParseEngine/cErrHandler.h"

#include "LWParseEngine/SettingKeys.h"
#include "LWParseEngine/mMain.h"
#include "platform/Folders.h"
#include "platform/SaveFile.h"

#include <QUrl>

namespace LWParseEngine {
namespace {

// Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

// Without a context argument, the handler writes to the parse engine's own status line.
cErrHandler::cErrHandler() : cErrHandler(mMain::Context()) {}

cErrHandler::cErrHandler(const LWTypeLibrary::cComponentContext& context) : m_context(&context) {}

QString cErrHandler::ErrorFile() { return lw::dataPath(QStringLiteral("error.htm")); }

void cErrHandler::ReportError(long Number, const QString& Description, const QString& Source, const QString& Response,
                              const QString& URL) {
    // An address, a failure text or a page may carry a password as a query value.
    const QString url = mMain::Masked(URL);
    const QString description = mMain::Masked(Description);
    const QString source = mMain::Masked(Source);
    const QString response = mMain::Masked(Response);

    // These copies exist because QString::remove works in place. Only the request drops the
    // ampersands; the status line and the file keep the masked text as it is.
    QString noAmp = description;
    QString sourceNoAmp = source;
    // The address is built before the setting is checked, so ReportUrl is set even when reporting
    // is off.
    m_reportUrl = Keys::SupportSite.Get() + QStringLiteral("/cgi-sys/FormMail.cgi?recipient=") +
                  encoded(Keys::SupportAddress.Get()) + QStringLiteral("&subject=ERROR%20ALERT&Number=") +
                  QString::number(Number) + QStringLiteral("&Description=") + encoded(noAmp.remove(u'&')) +
                  QStringLiteral("&Source=") + encoded(sourceNoAmp.remove(u'&')) + QStringLiteral("&URL=") +
                  encoded(url);

    // The masked description is always shown, whether or not the details are saved.
    m_context->Status(description);
    if (!mMain::SettingIsTrue(Keys::ErrReporting))
        return;
    m_context->Status(QStringLiteral("Error information saved in ") + ErrorFile());
    const QString lines = QString::number(Number) + QStringLiteral("\r\n") + description + QStringLiteral("\r\n") +
                          source + QStringLiteral("\r\n") + url + QStringLiteral("\r\n") + response +
                          QStringLiteral("\r\n");
    // The line above has already said the file was saved: one that was not is said too, and
    // the previous report stays whole rather than cut short.
    QString why;
    // saveWhole fills why when it returns false, and that text is appended to the status line.
    if (!lw::saveWhole(ErrorFile(), lines.toUtf8(), &why))
        m_context->Status(QStringLiteral("Error information could not be saved in %1: %2").arg(ErrorFile(), why));
}

LWTypeLibrary::DownloadItemType cErrHandler::ItemData() const {
    LWTypeLibrary::DownloadItemType d;
    d.Description = QStringLiteral("ERROR REPORT");
    d.Key = QStringLiteral("ERROR REPORT");
    // The address comes from the last ReportError and is empty before the first one.
    d.Url = m_reportUrl;
    d.Priority = LWTypeLibrary::eDownloadPriorityNormal;
    return d;
}

// The downloader's description is ignored; the user is pointed to the support contact instead.
void cErrHandler::Error(const QString&) {
    m_context->Status(
        QStringLiteral("Problem sending Error Report.  Please send the Specific Error information file to ") +
        Keys::SupportName.Get());
}

// The downloaded answer is not read; the request having come back counts as sent.
void cErrHandler::Complete(const QString&) {
    m_context->Status(
        QStringLiteral("General Error Report Sent.  Please send the Specific Error information file to ") +
        Keys::SupportName.Get());
}

} // namespace LWParseEngine
