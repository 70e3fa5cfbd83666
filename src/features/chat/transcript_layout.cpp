#include "features/chat/transcript_layout.h"

#include <algorithm>

void TranscriptLayout::reset(const std::vector<QString>& ids, const std::vector<int>& heights)
{
    _ids = ids;
    _heights = heights;
    _heights.resize(_ids.size(), 0);
    _measured.assign(_ids.size(), false);
    _index.clear();
    _index.reserve(qsizetype(_ids.size()));
    for (size_t i = 0; i < _ids.size(); ++i)
        _index.insert(_ids[i], int(i));
    _tops.assign(_ids.size() + 1, 0);
    _validTops = 0;
    _recomputed = 0;
}

bool TranscriptLayout::setHeight(int index, int height, bool measured)
{
    if (index < 0 || index >= count())
        return false;
    _measured[size_t(index)] = measured;
    height = std::max(0, height);
    if (_heights[size_t(index)] == height)
        return false;
    _heights[size_t(index)] = height;
    _validTops = std::min(_validTops, index);
    return true;
}

void TranscriptLayout::invalidateMeasurements()
{
    std::fill(_measured.begin(), _measured.end(), false);
}

void TranscriptLayout::ensureTops(int upTo) const
{
    upTo = std::clamp(upTo, 0, count());
    while (_validTops < upTo) {
        _tops[size_t(_validTops) + 1] = _tops[size_t(_validTops)] + _heights[size_t(_validTops)];
        ++_validTops;
        ++_recomputed;
    }
}

int TranscriptLayout::top(int index) const
{
    if (index <= 0)
        return 0;
    index = std::min(index, count());
    ensureTops(index);
    return _tops[size_t(index)];
}

int TranscriptLayout::totalHeight() const
{
    return top(count());
}

int TranscriptLayout::rowAt(int y) const
{
    if (_ids.empty())
        return -1;
    ensureTops(count());
    if (y <= 0)
        return 0;
    // The last row whose top is at or above y.
    auto it = std::upper_bound(_tops.begin(), _tops.begin() + count(), y);
    int row = int(it - _tops.begin()) - 1;
    // Skip rows of no height that share the top of the next row.
    while (row + 1 < count() && _tops[size_t(row) + 1] <= y)
        ++row;
    return std::clamp(row, 0, count() - 1);
}

TranscriptLayout::Anchor TranscriptLayout::anchorAt(int y) const
{
    const int row = rowAt(y);
    if (row < 0)
        return {};
    return { _ids[size_t(row)], y - top(row) };
}

int TranscriptLayout::positionOf(const Anchor& anchor, int fallback) const
{
    const int row = anchor.isValid() ? indexOf(anchor.id) : -1;
    if (row < 0)
        return fallback;
    return top(row) + std::min(anchor.offset, std::max(0, heightAt(row)));
}
