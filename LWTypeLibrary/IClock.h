#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

namespace LWTypeLibrary {

// The auction site's clock. Times are wall-clock values in the form lw::Clock describes;
// a null QDateTime stands for "no date".
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Time() = 0;
    virtual QString TimeLeft(const QDateTime& endTime) = 0;
};
using IClockPtr = std::shared_ptr<IClock>;

// The time from `now` to `endTime` as days:hours:minutes:seconds (two digits at least each),
// "OVER" once it has passed, "ERROR" when the span cannot be counted in 32 bits.
// A null `endTime` counts as no time left.
QString TimeLeftText(const QDateTime& now, const QDateTime& endTime);

} // namespace LWTypeLibrary
