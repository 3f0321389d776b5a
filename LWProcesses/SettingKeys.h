#pragma once

#include "LWTypeLibrary/SettingKey.h"

// The standard processes' settings, of section "GenProcesses" (their settings page).
namespace LWProcesses::Keys {

using LWTypeLibrary::SettingKey;

inline const QString Section = QStringLiteral("GenProcesses");
inline constexpr int DefaultWarningMinutes = 3;
inline constexpr int MaxWarningMinutes = 30;

// The minutes before a send time from which the connection is watched (0 to 30).
inline const SettingKey SnipeMinutesWarning{Section, QStringLiteral("SnipeMinutesWarning"),
                                            QString::number(DefaultWarningMinutes)};
// Dial when no connection is found while a snipe is near ("True"/"False").
inline const SettingKey AutoConnect{Section, QStringLiteral("AutoConnect"), QStringLiteral("FALSE")};

} // namespace LWProcesses::Keys
