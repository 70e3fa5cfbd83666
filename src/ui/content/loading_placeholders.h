#pragma once

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_widget.h"

// The list placeholders and spinners of paged lists.

// A list row skeleton: a card holding a 48 px circle, a title bar (60 % of
// the window width) and `lineCount` text bars (70 %, the last 40 %).
class ShimmerListItem : public ElegantCard {
    Q_OBJECT
public:
    explicit ShimmerListItem(int lineCount = 2, QWidget* parent = nullptr);
    int lineCount() const { return _lines; }
    // Width fraction of the window of bar `bar` (0 = title).
    qreal barFraction(int bar) const;

private:
    int _lines;
};

// The tracker row skeleton: a 40 px circle and four bars.
class TrackerItemSkeleton : public ElegantCard {
    Q_OBJECT
public:
    explicit TrackerItemSkeleton(QWidget* parent = nullptr);
};

// A 32 × 32 spinner: a 3 px indigo arc over a faint track.
class LoadingIndicator : public KitWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(QWidget* parent = nullptr);
    // Paints the spinner at the current time into `box`.
    static void paint(QPainter& painter, const QRectF& box, const QWidget* context);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* _tick;
};

// A LoadingIndicator with 16 px around it: the last row of a list while the
// next page loads.
class PaginationLoadingIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    explicit PaginationLoadingIndicator(QWidget* parent = nullptr);
};
