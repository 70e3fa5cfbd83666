#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The vertical geometry of a transcript: one height per row (measured, or
// estimated until the row is first shown) and the rows' tops, kept as prefix
// sums that are brought up to date only from the first changed row, so a
// growing last row costs one addition.
//
// Scroll positions are kept as anchors (row id, offset into that row): once
// heights change, the anchor gives the scroll position at which the row the
// reader looks at stays where it was.
class TranscriptLayout {
public:
    struct Anchor {
        QString id;
        int offset = 0;
        bool isValid() const { return !id.isEmpty(); }
    };

    // Replaces the rows. `heights` are estimates unless marked measured.
    void reset(const std::vector<QString>& ids, const std::vector<int>& heights);
    int count() const { return int(_ids.size()); }
    const QString& idAt(int index) const { return _ids[size_t(index)]; }
    // -1 when no row has the id.
    int indexOf(const QString& id) const { return _index.value(id, -1); }

    int heightAt(int index) const { return _heights[size_t(index)]; }
    bool isMeasured(int index) const { return _measured[size_t(index)]; }
    // True when the height changed.
    bool setHeight(int index, int height, bool measured = true);
    void invalidateMeasurements();

    int top(int index) const;
    int bottom(int index) const { return top(index) + heightAt(index); }
    int totalHeight() const;
    // The row that covers content position `y` (the last row below the end,
    // the first above the start); -1 without rows.
    int rowAt(int y) const;

    Anchor anchorAt(int y) const;
    // The content position of `anchor`; `fallback` when its row is gone.
    int positionOf(const Anchor& anchor, int fallback) const;

    // Prefix sums recomputed since the last reset (diagnostics).
    int recomputedRows() const { return _recomputed; }

private:
    void ensureTops(int upTo) const;

    std::vector<QString> _ids;
    QHash<QString, int> _index;
    std::vector<int> _heights;
    std::vector<bool> _measured;
    mutable std::vector<int> _tops; // _tops[i]: top of row i; size count()+1
    mutable int _validTops = 0; // tops [0, _validTops] are right
    mutable int _recomputed = 0;
};
