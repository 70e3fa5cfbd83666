#pragma once

#include "ui/kit/kit_widget.h"

// The schedule chip of a goal's review row: a rounded pill on the secondary
// background holding a clock glyph, the schedule's words and a small
// disclosure glyph that says a tap opens the choices. A tap (or Enter and
// Space once it has the focus) emits activated().
class ReviewScheduleChip : public KitWidget {
    Q_OBJECT
public:
    explicit ReviewScheduleChip(const QString& label, QWidget* parent = nullptr);

    QString label() const { return _label; }
    // Where the disclosure glyph is drawn, in the chip's coordinates.
    QRect disclosureRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
};
