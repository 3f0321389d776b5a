#pragma once

#include "LWTypeLibrary/SettingKey.h"

// The parse engine's settings. Most are of section "ProcessManager", which its settings
// page shares with the process manager's.
namespace LWParseEngine::Keys {

using LWTypeLibrary::SettingKey;

inline const QString ProcessManagerSection = QStringLiteral("ProcessManager");

// The site clock's offset in seconds, kept between runs.
inline const SettingKey ClockVariance{QStringLiteral("eBayClock"), QStringLiteral("Variance"), QStringLiteral("0")};

// Error reports of the page getters.
inline const SettingKey ErrReporting{ProcessManagerSection, QStringLiteral("ErrReporting"), QStringLiteral("True")};
inline const SettingKey SupportSite{ProcessManagerSection, QStringLiteral("SupportSite"),
                                    QStringLiteral("http://www.lotwise.org")};
inline const SettingKey SupportAddress{ProcessManagerSection, QStringLiteral("SupportAddress"),
                                       QStringLiteral("support@lotwise.org")};
inline const SettingKey SupportName{ProcessManagerSection, QStringLiteral("SupportName"),
                                    QStringLiteral("Lotwise Support")};

// The connection check.
inline const SettingKey AlwaysConnected{ProcessManagerSection, QStringLiteral("AlwaysConnected"),
                                        QStringLiteral("False")};
// Addresses separated by blanks; empty: the built-in ones.
inline const SettingKey ConnectionTestSites{ProcessManagerSection, QStringLiteral("ConnectionTestSites"), QString()};
inline const SettingKey AutoConnect{ProcessManagerSection, QStringLiteral("AutoConnect"), QStringLiteral("True")};

// The seven hosts of the auction site, each a host name with an optional ":port"; with
// "http://" in front the host is asked over plain HTTP (see mMain::SiteBase).
inline const SettingKey ItemHost{ProcessManagerSection, QStringLiteral("ItemHost"), QStringLiteral("cgi.ebay.com")};
inline const SettingKey ListingsHost{ProcessManagerSection, QStringLiteral("ListingsHost"),
                                     QStringLiteral("cgi6.ebay.com")};
inline const SettingKey SignInHost{ProcessManagerSection, QStringLiteral("SignInHost"),
                                   QStringLiteral("signin.ebay.com")};
inline const SettingKey BidderItemsHost{ProcessManagerSection, QStringLiteral("BidderItemsHost"),
                                        QStringLiteral("cgi1.ebay.com")};
inline const SettingKey RelistingHost{ProcessManagerSection, QStringLiteral("RelistingHost"),
                                      QStringLiteral("cgi5.ebay.com")};
inline const SettingKey FeedbackHost{ProcessManagerSection, QStringLiteral("FeedbackHost"),
                                     QStringLiteral("feedback.ebay.com")};
inline const SettingKey ContactHost{ProcessManagerSection, QStringLiteral("ContactHost"),
                                    QStringLiteral("contact.ebay.com")};

} // namespace LWParseEngine::Keys
