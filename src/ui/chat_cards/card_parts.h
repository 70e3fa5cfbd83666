#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/selectable_text_source.h"
#include "ui/kit/turning_chevron.h"
#include "ui/style/app_theme.h"

#include <optional>

class KitAnimation;
class KitIconView;
class KitLabel;
class QBoxLayout;

// Small parts the chat cards are built from.
namespace card_parts {

// A plain-text label (never markup) in the kit's text face.
KitLabel* label(const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines = 0,
    QWidget* parent = nullptr);
KitIconView* glyph(char32_t codePoint, qreal size, const KitInk& colour, QWidget* parent = nullptr);
// A vertical or horizontal box without margins.
QBoxLayout* column(QWidget* owner, int spacing = 0);
QBoxLayout* row(QWidget* owner, int spacing = 0);
// After a part was shown or hidden: drops the cached layouts from `changed`
// up to the window so heights are asked again (also while not on screen).
void relayout(QWidget* changed);

} // namespace card_parts

struct PressableStyle {
    qreal radius = 6;
    KitInk fill = {}; // none: transparent
    KitInk border = {}; // none: no border
    qreal borderWidth = 0.5;
    // Hover tint (AppTheme::subtleOverlay) while hovered and at rest.
    qreal hoverTint = 0.04;
    qreal restTint = 0.0;
    bool clickable = true;
    // When above 0 the surface is clipped to its parent's rounded rect of
    // this radius (a band at the top of a rounded card).
    qreal parentClipRadius = 0;
};

// A container that paints a rounded fill, a border and a hover tint, and
// emits activated() on click, Enter or Space.
class CardPressable : public KitWidget {
    Q_OBJECT
public:
    explicit CardPressable(const PressableStyle& style = {}, QWidget* parent = nullptr);
    void setPressableStyle(const PressableStyle& style);
    void setBorderInk(const KitInk& border);
    void setClickEnabled(bool enabled);

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    PressableStyle _style;
};

// One line of link text, optionally underlined in its colour at 30 %
// alpha; clickable when it has a target (activated()), inert otherwise.
class CardLinkText : public KitWidget, public SelectableTextSource {
    Q_OBJECT
public:
    CardLinkText(const QString& text, const TextSpec& spec, const KitInk& colour, bool underlined,
        bool clickable, QWidget* parent = nullptr);
    QString text() const { return _text; }
    bool isUnderlined() const { return _underlined; }
    QList<Text> selectableTexts() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    QString _text;
    TextSpec _spec;
    KitInk _ink;
    bool _underlined;
};
