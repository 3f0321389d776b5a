/*
 * Computes the layout of the block progress bar and the two-block activity bar as plain
 * arithmetic. CalcBlocks sizes and counts blocks for a surface, TrimToWholeBlocks may then drop
 * the last one and give the width to narrow to, and FilledBlocks counts the lit blocks. Park must
 * run before Tick so that the wrap points exist.
 */
#include "LWSnipeManager/ProgressBlocks.h"

#include "LWSnipeManager/SettingValues.h"
#include "platform/Error.h"

#include <QString>

namespace LWSnipeManager {

namespace {
int rounded(double value) { return static_cast<int>(RoundHalfEven(value)); }
} // namespace

BlockGeometry CalcBlocks(double innerWidth, double innerHeight) {
    BlockGeometry b;
    // Inner 100 by 20: height 16, width round(10.67) = 11, step 14, count 100 / 14 + 1 = 8.
    b.height = rounded(innerHeight - 2 * BlockGeometry::Margin);
    b.width = rounded(2.0 / 3.0 * b.height);
    // A surface lower than its margins has no room for a block; a negative step would turn
    // the count around.
    const int step = b.width > 0 ? b.step() : BlockGeometry::Gap;
    b.count = rounded(innerWidth) / step + 1;
    if (b.count < 1)
        b.count = 1;
    return b;
}

BlockGeometry TrimToWholeBlocks(BlockGeometry blocks, double width) {
    const int w = rounded(width);
    const int total = blocks.total();
    // This is the last block's room past its left edge. In that example at width 100, room -1 is
    // within the overshoot 115 - 100, so count becomes 7.
    const int roomForLast = w - (total - blocks.width - BlockGeometry::Gap);
    if (roomForLast <= total - w && blocks.count > 0)
        --blocks.count;
    return blocks;
}

int FilledBlocks(int value, int min, int max, int count) {
    if (max <= min)
        return 0;
    const double share = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
    // Halves go to even: 25 of 0..100 over 10 blocks is 2.5, so 2.
    return rounded(share * count);
}

void ProgressRange::SetValue(int value) { m_value = value > m_max ? m_max : value < m_min ? m_min : value; }

void ProgressRange::SetMin(int min) {
    // Compared with the current Max, so moving 0..100 to 200..300 needs SetMax first.
    if (min >= m_max)
        throw lw::Error(lw::objectError(2), QStringLiteral("Min property must be less than Max."),
                        QStringLiteral("CProgressBar.Min"));
    m_min = min;
}

void ProgressRange::SetMax(int max) {
    if (max <= m_min)
        throw lw::Error(lw::objectError(3), QStringLiteral("Max property must be greater than Min."),
                        QStringLiteral("CProgressBar.Max"));
    m_max = max;
}

void ActivitySlide::Park(int barLeft, int barWidth, int leftBlockWidth) {
    m_left = m_leftStart = barLeft - leftBlockWidth;
    m_right = m_rightStart = barLeft + barWidth;
}

void ActivitySlide::Tick(int increment) {
    // Bar 0 to 1000 with a left block 200 wide and increment 200: -200, 0, ..., 1000, then back to
    // -200.
    m_left = m_left < m_rightStart ? m_left + increment : m_leftStart;
    m_right = m_right > m_leftStart ? m_right - increment : m_rightStart;
}

} // namespace LWSnipeManager
