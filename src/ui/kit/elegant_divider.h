#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

// A horizontal rule 1 pixel high in black at the given opacity (black in
// both themes), inside optional insets; or, given an ink, in that ink.
class ElegantDivider : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantDivider(qreal opacity = 0.04, QWidget* parent = nullptr);

    void setOpacity(qreal opacity);
    qreal opacity() const { return _opacity; }
    void setInsets(const KitInsets& insets);
    // Draws the rule in `colour` (its own alpha) instead of the black at the
    // opacity; a null ink goes back to the black.
    void setInk(const KitInk& colour);
    QColor colour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _opacity;
    KitInsets _insets;
    KitInk _ink;
};
