#pragma once

#include "data/pending_actions/pending_action_wording.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantToneChip;
class KitLabel;
class QLayout;
class QVBoxLayout;

// A rounded box painted in a fill and an optional border, holding a column.
// Colours are given as theme roles or fixed values, so they follow the theme.
// A tappable panel takes a click anywhere outside its buttons (and Enter or
// Space) and emits activated() once the click has been handled.
class ReviewPanel : public KitWidget {
    Q_OBJECT
public:
    struct Look {
        KitInk fill = ink(&AppTheme::bgSecondary);
        KitInk border = ink(&AppTheme::bdrLight);
        qreal radius = 6;
        KitInsets padding = KitInsets::all(12);
    };
    explicit ReviewPanel(const Look& look, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }
    void add(QWidget* child);
    void setLook(const Look& look);
    void setTappable(bool tappable);

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    Look _look;
    QVBoxLayout* _column;
};

// The pieces every review of the detail page is built from.
namespace review_parts {

ElegantTone toKitTone(PendingTone tone);
KitLabel* text(const QString& value, const TextSpec& spec, const KitInk& colour = ink(&AppTheme::txtPrimary));
KitLabel* secondary(const QString& value, const TextSpec& spec);
KitLabel* caption(const QString& value); // a section label
ElegantToneChip* chip(const PendingChip& chip, bool solid = false);
// A vertical stack with `spacing` logical pixels between children.
QWidget* stack(const QList<QWidget*>& children, int spacing = 12);
// The framed card of the reviews (radius 16) around a stack of children.
QWidget* card(const QList<QWidget*>& children, int spacing = 12, qreal radius = 16);
// Text in a box on the secondary surface with a light border (radius 6).
QWidget* boxed(const QString& value, const KitInk& colour = ink(&AppTheme::txtPrimary));
// "What I'd send" over the text in a box.
QWidget* draftMessageBlock(const QString& value);
// A label in a column `labelWidth` wide and the value beside it.
QWidget* keyValue(const QString& label, const QString& value, int labelWidth = 88);
QWidget* bullet(const QString& value);
QWidget* iconLine(KitIcon icon, const QString& value, const KitInk& colour = ink(&AppTheme::txtSecondary));
// Right-aligned buttons, 12 apart, wrapping when narrow.
QWidget* buttonRow(const QList<QWidget*>& buttons, bool wrap = false);
// The header card: an indigo icon tile, the title, the subtitle upper-cased
// and the badge pill.
QWidget* headerCard(const QString& title, KitIcon icon, const QString& subtitle, const QString& badge);
// "This action has been approved" / "was declined" / "has expired".
QWidget* processedCard(const QString& status);
// The list a review is shown in: padding 16 on top and sides, `bottom`
// below the last child, 16 between children.
QWidget* reviewColumn(const QList<QWidget*>& children, int bottom = 140);
// Sets the room below the last child of a reviewColumn().
void setColumnBottom(QWidget* column, int bottom);

} // namespace review_parts
