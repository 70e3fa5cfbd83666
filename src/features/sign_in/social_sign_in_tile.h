#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

// A 56 × 56 tile (with 4 px room around it for the shadow) of the outside-account row: an SVG picture (or a
// kit icon) on the card colour. A tile with an action carries the theme's shadow and emits activated();
// without one (setActionable(false)) it is inert and flat.
class SocialSignInTile : public KitWidget {
    Q_OBJECT
public:
    SocialSignInTile(QString svgAsset, qreal pictureHeight, QString fallbackText, QWidget* parent = nullptr);

    void setActionable(bool actionable);
    bool isActionable() const { return _actionable; }
    bool hasShadow() const { return _actionable; }

    QSize sizeHint() const override { return { px(64), px(64) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    BoxDecoration decoration() const;
    QRectF tileRect() const;

    QString _asset;
    qreal _pictureHeight;
    QString _fallback;
    bool _actionable = true;
};
