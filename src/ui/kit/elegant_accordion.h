#pragma once

#include "ui/kit/kit_reveal_box.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>

class ElegantCard;
class KitAnimation;

struct AccordionStyle {
    KitInsets headerPadding = KitInsets::symmetric(16, 12);
    KitInsets bodyPadding = KitInsets::all(16);
    qreal gap = 12;
    qreal chevronGap = 8;
    qreal chevron = 18;
    qreal radius = 6;
    int durationMs = 220;
};

namespace AccordionStyles {
inline constexpr AccordionStyle standard {};
} // namespace AccordionStyles

// An expandable card: a header row (optional leading and trailing parts and a
// chevron that turns half a turn when open) and a body that grows from its
// top edge over 220 ms. Uncontrolled it flips itself on a header tap and
// emits expansionChanged(newState); controlled (setControlledExpanded with a
// value) a tap only emits expansionChanged(!current) and the owner decides.
class ElegantAccordion : public QWidget {
    Q_OBJECT
public:
    ElegantAccordion(QWidget* header, QWidget* body, std::optional<bool> expanded = std::nullopt,
        QWidget* parent = nullptr, const AccordionStyle& style = AccordionStyles::standard);

    void setLeading(QWidget* leading);
    void setTrailing(QWidget* trailing);
    void setAccentColour(std::optional<QColor> colour);
    // A value makes the accordion controlled (and animates to it when it
    // differs); nothing makes it uncontrolled again, keeping its state.
    void setControlledExpanded(std::optional<bool> expanded);

    bool isExpanded() const { return _open; }
    bool isControlled() const { return _controlled; }
    // Animation progress, 0 closed .. 1 open.
    qreal progress() const;
    // Chevron turn in half turns (0 .. 1).
    qreal chevronTurn() const;
    QWidget* headerArea() const;
    QWidget* bodyRegion() const { return _bodyRegion; }
    ElegantCard* card() const { return _card; }
    // Acts as a tap on the header.
    void toggle();

Q_SIGNALS:
    void expansionChanged(bool expanded);

private:
    void animateTo(bool open);
    void applyProgress();

    AccordionStyle _style;
    bool _open;
    bool _controlled;
    ElegantCard* _card;
    class AccordionHeader* _header;
    KitRevealBox* _bodyRegion;
    QWidget* _bodyContent;
    KitAnimation* _progress;
};
