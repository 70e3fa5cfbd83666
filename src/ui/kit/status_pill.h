#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QColor>

// A small rounded status badge: an optional icon and a text in one colour
// over a light tint of it (12 %), with a thin border of it (35 %). Each
// page keeps its own table of statuses to text, colour and icon.
class StatusPill : public KitWidget {
    Q_OBJECT
public:
    StatusPill(
        const QString& text, const QColor& colour, KitIcon icon = KitIcon::none, QWidget* parent = nullptr);

    void set(const QString& text, const QColor& colour, KitIcon icon = KitIcon::none);
    QString text() const { return _text; }
    QColor colour() const { return _colour; }
    KitIcon icon() const { return _icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr TextSpec label { 11, 700, 0.4, 1.3 };
    QString _text;
    QColor _colour;
    KitIcon _icon;
};
