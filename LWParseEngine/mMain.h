#pragma once

#include "LWParseEngine/PageText.h"
#include "LWTypeLibrary/SettingKey.h"
#include "LWTypeLibrary/cComponentContext.h"

#include <QList>
#include <QString>
#include <utility>

// The parse engine's main module: its component context, the site addresses, and the file
// and report helpers every page getter uses.
namespace LWParseEngine::mMain {

// --- the component's context -------------------------------------------------------
// What the component "Parsing Engine" was handed. The engine's workers made by another
// component (a snipe's bid sender, say) are given that component's context instead.
LWTypeLibrary::cComponentContext& Context();

// A setting that holds a truth value: "True"/"False" in any case, or a number (0 false).
// Any other stored text cannot be read: raises lw::Error 13 "Type mismatch".
bool SettingIsTrue(const LWTypeLibrary::SettingKey& key);
bool SettingIsTrue(const QString& section, const QString& key, const QString& defaultValue);

// --- site addresses -----------------------------------------------------------------
// The seven hosts of the auction site, each a setting of section "ProcessManager" that
// holds a host name with an optional ":port" (Keys::ItemHost ...).
enum class SiteHost { Item, Listings, SignIn, BidderItems, Relisting, Feedback, Contact };
inline constexpr SiteHost AllSiteHosts[] = {SiteHost::Item,        SiteHost::Listings,  SiteHost::SignIn,
                                            SiteHost::BidderItems, SiteHost::Relisting, SiteHost::Feedback,
                                            SiteHost::Contact};
const LWTypeLibrary::SettingKey& SiteHostKey(SiteHost host);
QString SiteHostSetting(SiteHost host); // its name: "ItemHost", ...
QString SiteHostName(SiteHost host);
// "https://<host>" for a site host; "http://<host>" only where the setting names that scheme
// itself ("http://127.0.0.1:8080") or the host is this machine: the requests carry the
// account's password, which must not cross a network in clear.
QString SiteBase(SiteHost host);
using QueryValues = QList<std::pair<QString, QString>>;
// SiteBase + "<path>?<command>&key=value...", every value URL-encoded. The command is
// written as given ("ViewItem", "MfcISAPICommand=SignInWelcome").
QString SiteUrl(SiteHost host, const QString& command, const QueryValues& values = {},
                const QString& path = QStringLiteral("/aw-cgi/eBayISAPI.dll"));

// `text` with the value of every "pass=" query key removed (up to the next "&", blank,
// quote or tag), so an address can be shown or reported.
QString WithoutPassword(const QString& text);
// What may be shown, logged, reported or kept of a page or an address: WithoutPassword, and
// every occurrence of `secret` in any common encoding replaced (MaskSecret). Pages are
// parsed and judged as they came; only what leaves the engine goes through here.
QString Masked(const QString& text, const QString& secret = {});

// --- files ----------------------------------------------------------------------------
// The page file as one line of text (see PageTextFromBytes). A file that cannot be read
// gives two status lines, the failure and "Error Opening Web Response", and "".
QString ReadPageFile(const QString& fileName, const LWTypeLibrary::cComponentContext& context = Context());
// Creates the folder when missing; false when it is not there afterwards.
bool EnsureFolder(const QString& path);
// The folder pages that failed to parse are kept in: "Reports" in the data folder.
QString ReportsFolder();
// Reports/<fileName>, the name reduced to a plain file name.
QString ReportFilePath(const QString& fileName);
// Writes the text and a line end to `path`, replacing an earlier file. A file that cannot be
// written whole leaves the earlier one as it was; gives what to say of it (empty when it was
// written, or when the folder cannot be made). Safe on any thread; nothing raises.
QString KeepReport(const QString& text, const QString& path);
// KeepReport to ReportFilePath(fileName), what to say of a failure said in a status line to
// `context`.
void WriteReportFile(const QString& text, const QString& fileName,
                     const LWTypeLibrary::cComponentContext& context = Context());
// Reports a failure through a cErrHandler whose status lines go to `context`. Never raises.
void ReportPageError(long number, const QString& description, const QString& source, const QString& response,
                     const QString& url, const LWTypeLibrary::cComponentContext& context = Context());

} // namespace LWParseEngine::mMain
