#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QVariant>

class KitAnimation;

// One segment.
struct ElegantSegmentedOption {
    QVariant value;
    QString label;
};

struct SegmentedStyle {
    qreal padding = 4;
    qreal height = 32.8;
    qreal segmentExtra = 40; // added to the widest label
    qreal trackAlpha = 0.10;
    TextSpec selected { 14, 600, 0.2, 1.4 };
    TextSpec unselected { 14, 500, 0.2, 1.4 };
    int slideMs = 240;
    int styleMs = 180;
};

namespace SegmentedStyles {
inline constexpr SegmentedStyle standard {};
} // namespace SegmentedStyles

// Equal-width segments on a rounded track with a pill under the selected one
// that slides to a new choice. Every segment is as wide as the widest label
// (measured in the selected face at zoom 1) plus 40. A click on a segment,
// or Left/Right, emits valueChosen(value), also for the current one. No
// option matching the selected value: no pill.
class ElegantSegmentedControl : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantSegmentedControl(const QList<ElegantSegmentedOption>& options = {},
        QWidget* parent = nullptr, const SegmentedStyle& style = SegmentedStyles::standard);

    void setOptions(const QList<ElegantSegmentedOption>& options);
    const QList<ElegantSegmentedOption>& options() const { return _options; }
    void setSelectedValue(const QVariant& value);
    QVariant selectedValue() const { return _selected; }
    int selectedIndex() const;
    // Segment width in logical pixels.
    qreal segmentWidth() const;
    bool hasPill() const { return selectedIndex() >= 0; }
    // Segment `index`'s place in the control.
    QRect segmentRect(int index) const;
    // Emits valueChosen for segment `index`, as a click on it does.
    void choose(int index);
    // The pill's left edge in segments (animated).
    qreal pillPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void valueChosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentAt(const QPointF& pos) const;

    SegmentedStyle _style;
    QList<ElegantSegmentedOption> _options;
    QVariant _selected;
    KitAnimation* _pill;
    KitAnimation* _emphasis; // 0..1 blend of the label styles towards the new selection
    int _previous = -1;
};
