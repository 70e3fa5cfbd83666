#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

class KitAnimation;

struct SwitchStyle {
    qreal height = 40;
    qreal trackWidth = 44;
    qreal trackHeight = 24;
    qreal thumb = 18;
    qreal thumbInset = 3;
    qreal labelGap = 12;
    qreal radius = 6; // of the whole tap target's highlight
    qreal offTrackAlpha = 0.10;
    int transitionMs = 160;
    TextSpec label = KitText::body;
    qreal disabledOpacity = KitOpacity::disabledSwitch;
};

namespace SwitchStyles {
inline constexpr SwitchStyle standard {};
} // namespace SwitchStyles

// An on/off switch with an optional label. It holds no state of its own
// choosing: a tap (or Enter/Space) emits toggled(!value) and the owner calls
// setValue. Track colour and thumb slide animate over 160 ms. Disabled: 50 %
// opacity and inert.
class ElegantSwitch : public KitWidget {
    Q_OBJECT
public:
    explicit ElegantSwitch(bool value = false, const QString& label = {}, QWidget* parent = nullptr,
        const SwitchStyle& style = SwitchStyles::standard);

    bool value() const { return _value; }
    void setValue(bool value);
    void setLabel(const QString& label);
    // 0 (off) .. 1 (on), animated.
    qreal position() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void toggled(bool requested);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    SwitchStyle _style;
    bool _value;
    QString _label;
    KitAnimation* _position;
};
