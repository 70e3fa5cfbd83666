#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"

#include <functional>

// A compact round icon button of the overlays (close controls, calendar
// steps): the icon drawn at `iconSize` in the secondary text colour inside a
// round touch area of `touchSize`, with a hover and press tint.
class OverlayIconButton : public KitWidget {
    Q_OBJECT
public:
    OverlayIconButton(KitIcon icon, int iconSize, int touchSize, const QString& tooltip,
        std::function<void()> onPressed, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    KitIcon _icon;
    int _iconSize;
    int _touchSize;
    std::function<void()> _onPressed;
};
