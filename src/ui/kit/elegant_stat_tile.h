#pragma once

#include "ui/kit/elegant_card.h"

class KitLabel;

// A headline figure on a standard card: the value in 28-pixel bold in the
// tone colour (the primary text colour for the neutral tone), 6 pixels, and
// the label in 14-pixel light secondary text.
class ElegantStatTile : public ElegantCard {
    Q_OBJECT
public:
    ElegantStatTile(const QString& value, const QString& label, ElegantTone tone = ElegantTone::neutral,
        QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setLabel(const QString& label);
    void setTone(ElegantTone tone);
    QColor valueColour() const;

private:
    KitLabel* _value;
    KitLabel* _label;
    ElegantTone _tone;
};

// Components side by side at equal widths with 8-pixel gaps.
class ElegantStatsRow : public QWidget {
    Q_OBJECT
public:
    explicit ElegantStatsRow(const QList<QWidget*>& items = {}, QWidget* parent = nullptr);
    void addItem(QWidget* item);
};
