#pragma once

#include "data/planning/rule_wording.h"
#include "ui/kit/elegant_surface.h"

#include <QList>
#include <QSlider>
#include <QWidget>

class KitFlowLayout;

// Pieces the rule pages share.
namespace rule_parts {
ElegantTone tone(rule_wording::Tone tone);
// A wrap of small tone chips, 8 pixels apart both ways; none for no chips.
QWidget* chipWrap(const QList<rule_wording::Chip>& chips, QWidget* parent = nullptr);
QWidget* chipWrap(const QStringList& labels, QWidget* parent = nullptr);

// A horizontal slider over whole steps drawn in the accent colour: a thin
// track filled up to the handle, a dot at every step and a round handle
// (dimmed when disabled, ringed when focused). Input is QSlider's own.
class StepSlider : public QSlider {
public:
    StepSlider(int minimum, int maximum, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the handle's centre is drawn for the current position.
    QPointF handleCentre() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The wheel moves the value only once the slider has the focus: a page
    // scrolled past it keeps scrolling and the value stays.
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect handleRect() const;
};
} // namespace rule_parts
