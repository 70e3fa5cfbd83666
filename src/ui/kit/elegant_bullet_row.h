#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

// One bullet line: a 5-pixel dot in the primary text colour 7 pixels below
// the top and 8 pixels before the text (16 pixels, line height 1.4, wrapping).
class ElegantBulletRow : public KitWidget {
    Q_OBJECT
public:
    static constexpr TextSpec spec { 16, 400, 0.2, 1.4 };
    explicit ElegantBulletRow(const QString& text, QWidget* parent = nullptr);

    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textLeft() const;
    QString _text;
};
