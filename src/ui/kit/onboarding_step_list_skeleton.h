#pragma once

#include <QList>
#include <QWidget>

class CleanContainer;
class ShimmerLoader;

// The loading placeholder of the onboarding summary's step list: `rows`
// placeholder rows (5 where the summary shows it) 12 pixels apart, each a
// clean card (the decoration's defaults, 16 pixels of padding) holding a
// row of shimmering blocks, vertically centred: a 40 x 40 square (radius 6),
// 12 pixels, a column of a 120 x 16 title line and, 4 pixels below, an
// 80 x 12 subtitle line (radius 4) that takes the remaining width, and a
// 24 x 24 square (radius 4) at the row's end. It does not scroll and is as
// tall as its rows.
class OnboardingStepListSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStepListSkeleton(int rows = 5, QWidget* parent = nullptr);

    int rowCount() const { return static_cast<int>(_rows.size()); }
    CleanContainer* row(int index) const { return _rows.value(index); }
    // The four blocks of a row: leading square, title, subtitle, trailing square.
    QList<ShimmerLoader*> blocksOf(int index) const;

private:
    QList<CleanContainer*> _rows;
};
