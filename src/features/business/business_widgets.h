#pragma once

#include "features/business/business_page_wording.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"

#include <QWidget>

#include <functional>

class CenteredListView;
class KitLabel;

// The pieces every business page is built from.
namespace business_ui {

// A plain line of outside text (never read as rich text).
KitLabel* label(const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines = 0);
KitInk toneInk(ElegantTone tone);
// Widgets side by side (stretch: equal widths), 8 pixels apart.
QWidget* row(const QList<QWidget*>& widgets, bool equalWidths = false);
// A vertical stack, `gap` pixels apart.
QWidget* column(const QList<QWidget*>& widgets, int gap = 6);

} // namespace business_ui

// A headline figure on a card: the value in bold (in its tone's colour, the
// primary colour without a tone, the tertiary colour when dim) above the
// label in small tertiary text of at most two lines, and the optional delta.
class BusinessStatTile : public ElegantCard {
    Q_OBJECT
public:
    explicit BusinessStatTile(const BusinessTile& tile, QWidget* parent = nullptr);
    KitLabel* valueLabel() const { return _value; }

private:
    KitLabel* _value;
};

// The tiles in one row of equal widths.
QWidget* businessTilesRow(const QList<BusinessTile>& tiles);

// A notice: a card with an accent border, a tone chip and a headline, an
// explanation and a text button (activated()).
class BusinessNoticeCard : public ElegantCard {
    Q_OBJECT
public:
    struct Content {
        QColor accent;
        QString chip;
        ElegantTone chipTone = ElegantTone::info;
        QString headline;
        QString explanation;
        QString button; // empty: none
    };
    explicit BusinessNoticeCard(const Content& content, QWidget* parent = nullptr);

Q_SIGNALS:
    void activated();
};

// The body of a business page, on the kit's load faces: the skeleton rows
// while loading, the error card with its title and "Try again", the empty
// face (the kit's empty state with an optional primary button, or a page's
// own card centred at most 1,280 wide), or the content list (built lazily,
// centred at most 1,280 wide). F5 and the page's refresh action ask for a
// reload.
class BusinessPageFrame : public QWidget {
    Q_OBJECT
public:
    explicit BusinessPageFrame(QWidget* parent = nullptr);

    // The placeholder rows the loading face shows.
    void setSkeletonRows(int rows);
    // The heading over a failed load's message.
    void setFailedTitle(const QString& title);
    // What the empty face says, with a primary button when `action` is not
    // empty; replaces a card given to setEmptyCard.
    void setEmpty(const ElegantEmptyState::Content& content, const QString& action = {});
    // A widget of its own as the empty face (centred like the list).
    void setEmptyCard(QWidget* widget);
    // Shows the page's load state: the skeleton until the newest load
    // settles, its failure, the empty face when `empty`, else the content.
    // True when the content shows (the page then gives the list's items).
    bool show(const LoadState& state, bool empty);
    using QWidget::show;
    void setItems(const QList<std::function<QWidget*()>>& items);

    LoadFaces::Phase phase() const { return _faces->phase(); }
    CenteredListView* list() const { return _list; }
    LoadFaces* faces() const { return _faces; }
    // The face shown, or the list in the content.
    QWidget* current() const;

Q_SIGNALS:
    void reloadRequested();
    void emptyActionRequested();

private:
    LoadFaces* _faces;
    CenteredListView* _list;
    bool _ownEmpty = false;
    bool _emptyActionSet = false;
    QString _emptyActionLabel;
};
