#pragma once

#include <QString>
#include <optional>

namespace LWViewManager {

// The colours of a data view's rows, Windows colour numbers (red in the lowest byte).
struct RowColors {
    std::optional<quint32> back;
    std::optional<quint32> fore;
};

// Colours the rows of a data view by the grid's record kind: auction grids in two stripes
// with the text coloured by the time left, snipe grids by the snipe's status, every other
// grid in two stripes. The colours are the settings of section ViewManager, read by Load,
// so a changed setting shows at the next refresh.
class cGridColorer {
public:
    enum class Scheme { Auction, Snipe, Striped };
    // By the kind's name, compared exactly.
    static Scheme SchemeFor(const QString& kind);

    // Reads the colours of `kind`'s scheme from the settings.
    void Load(const QString& kind);
    Scheme scheme() const { return m_scheme; }

    // The colours of record row `row` (1 is the first record) whose status cell reads
    // `status` and whose time-left cell reads `timeLeft`.
    RowColors ColorRow(int row, const QString& status, const QString& timeLeft) const;

private:
    Scheme m_scheme = Scheme::Striped;
    quint32 m_oddBack = 0, m_evenBack = 0;
    quint32 m_completed = 0, m_nearly = 0, m_today = 0, m_standard = 0;
    quint32 m_success = 0, m_cancel = 0, m_watch = 0, m_failed = 0;
};

} // namespace LWViewManager
