#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

// A square glyph: a kit icon, or a tinted SVG asset (the SVG when both are
// given), in one ink. An SVG that cannot be read falls back to the icon.
class KitIconView : public KitWidget {
    Q_OBJECT
public:
    KitIconView(KitIcon icon, qreal logicalSize, const KitInk& colour, QWidget* parent = nullptr);

    void setIcon(KitIcon icon);
    KitIcon icon() const { return _icon; }
    void setSvg(const QString& assetPath);
    QString svg() const { return _svg; }
    void setInk(const KitInk& colour);
    QColor colour() const { return _ink.resolve(this); }
    void setIconSize(qreal logicalSize);

    QSize sizeHint() const override { return { px(_size), px(_size) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon _icon;
    QString _svg;
    qreal _size;
    KitInk _ink;
};
