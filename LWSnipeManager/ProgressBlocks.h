#pragma once

// The arithmetic of the block progress bar in a status-bar panel and of the sliding activity
// bar: pure functions and small value types, so that the drawing controls stay thin.
namespace LWSnipeManager {

// How the blocks of a progress bar lie on a surface (pixels).
struct BlockGeometry {
    static constexpr int Margin = 2;
    static constexpr int Gap = 3;
    int height = 0; // of a block
    int width = 0;  // of a block: two thirds of its height
    int count = 0;
    int step() const { return width + Gap; }
    // The width of `count` blocks with a gap after each and one before the first.
    int total() const { return count * step() + Gap; }
};

// The blocks that fit a surface of `innerWidth` by `innerHeight` pixels; at least one block
// is counted even on a surface too narrow for it.
BlockGeometry CalcBlocks(double innerWidth, double innerHeight);

// Drops the last block when the room left for it on a surface `width` pixels wide is no
// larger than what it overshoots the surface by; the result's total() is the width the
// surface should be narrowed to.
BlockGeometry TrimToWholeBlocks(BlockGeometry blocks, double width);

// How many of `count` blocks `value` fills in min..max (halves to even); 0 when the range is
// empty.
int FilledBlocks(int value, int min, int max, int count);

// Value, Min and Max of a progress bar: the value is kept inside the range, and a range that
// would be empty is refused with lw::Error (the previous range stays).
class ProgressRange {
public:
    int Value() const { return m_value; }
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // Clamps to Min..Max.
    void SetValue(int value);
    // The value is not re-clamped to a new range; it is clamped when it is next set.
    void SetMin(int min);
    void SetMax(int max);

private:
    int m_value = 0;
    int m_min = 0;
    int m_max = 100;
};

// The two blocks of the activity bar (twips): one slides from its parking place left of the
// bar to the right, the other from right of the bar to the left; each jumps back to its own
// parking place once it has passed the other's.
class ActivitySlide {
public:
    static constexpr int DefaultInterval = 50;   // ms
    static constexpr int DefaultIncrement = 200; // twips

    // Parks both blocks outside a bar at `barLeft`, `barWidth` wide; `leftBlockWidth` is the
    // width of the block that moves right.
    void Park(int barLeft, int barWidth, int leftBlockWidth);
    // Moves both blocks by `increment`.
    void Tick(int increment);

    int LeftBlock() const { return m_left; }
    int RightBlock() const { return m_right; }
    int LeftStart() const { return m_leftStart; }
    int RightStart() const { return m_rightStart; }

private:
    int m_left = 0, m_right = 0, m_leftStart = 0, m_rightStart = 0;
};

} // namespace LWSnipeManager
