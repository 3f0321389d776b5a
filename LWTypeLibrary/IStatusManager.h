#pragma once

#include <QString>

namespace LWTypeLibrary {

// The status window's text: setting Status adds the newest line.
class IStatusManager {
public:
    virtual ~IStatusManager() = default;
    virtual QString Status() const = 0;
    virtual void SetStatus(const QString& status) = 0;
};

// Navigation of a browser; part of the contracts, unused by the program.
class IBrowser {
public:
    virtual ~IBrowser() = default;
    virtual void Navigate(const QString& url) = 0;
    virtual void NavigateText(const QString& html) = 0;
};

} // namespace LWTypeLibrary
