#pragma once

#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

struct ToneChipStyle {
    TextSpec label { 11, 700, 0.3, 1.3 };
    KitInsets padding = KitInsets::symmetric(8, 3);
    qreal radius = 4;
    qreal tintAlpha = 0.12;
    // A glyph before the text, in the text's colour (none by default).
    KitIcon icon = KitIcon::none;
    qreal iconSize = 11;
    qreal iconGap = 4;
    // A colour of the theme in place of the tone's (for the tint, the text
    // and the glyph); null: the tone's.
    KitInk colour {};
};

namespace ToneChipStyles {
inline constexpr ToneChipStyle standard {};
} // namespace ToneChipStyles

// A small label chip in a tone: the tone colour at 12 % with text in the
// tone colour, or (solid) the tone colour with white text. Made tappable
// (setTappable), it is an action: it emits activated() on a click or on
// Enter/Space, with the hover and press tint and the focus ring.
class ElegantToneChip : public KitWidget {
    Q_OBJECT
public:
    ElegantToneChip(const QString& text, ElegantTone tone, bool solid = false, QWidget* parent = nullptr,
        const ToneChipStyle& style = ToneChipStyles::standard);

    void setText(const QString& text);
    QString text() const { return _text; }
    void setTone(ElegantTone tone);
    void setTappable(bool tappable) { setClickable(tappable); }
    ElegantTone tone() const { return _tone; }
    QColor fillColour() const;
    QColor textColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    // The width the leading glyph and its gap take (0 without one).
    qreal iconRoom() const;
    QColor toneColour() const;

    ToneChipStyle _style;
    QString _text;
    ElegantTone _tone;
    bool _solid;
};
