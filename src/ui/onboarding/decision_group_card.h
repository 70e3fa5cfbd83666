#pragma once

#include "data/onboarding/plan_clients.h"
#include "data/planning/mandate_proposal.h"
#include "ui/kit/kit_widget.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class DecisionRowDetails;
class DecisionRowView;
class ElegantCard;
class ElegantToneChip;
class KitAnimation;
class KitLabel;
class PlanCheckBox;
class QMouseEvent;
class QVBoxLayout;
class RowEditAffordance;
class TextActionButton;

// The rule rows of a list, kept by their identity so that a row's widgets
// (an open rewrite among them) survive a new list: each row's view inside
// its edit affordance, and the divider above it. The owner makes a new row's
// widgets, parented to itself.
class DecisionRowSlots {
public:
    struct Slot {
        RowEditAffordance* affordance = nullptr;
        DecisionRowView* view = nullptr;
        QWidget* divider = nullptr;
    };

    // Deletes the rows whose identity is not in `order`; the others keep
    // their widgets.
    void keepOnly(const QList<QString>& order);
    // The row of `id`; an empty slot when it has none yet.
    Slot& operator[](const QString& id) { return _slots[id]; }
    // Takes `order` as the rows' order and, when it changed, lays the rows
    // out again in `rows`: a divider between two rows, the first one's hidden.
    void arrange(QVBoxLayout* rows, const QList<QString>& order);

    const QList<QString>& order() const { return _order; }
    int indexOf(const QString& id) const { return int(_order.indexOf(id)); }
    // The row at `row` in the order; none outside it.
    DecisionRowView* view(int row) const;
    RowEditAffordance* affordance(int row) const;

private:
    QHash<QString, Slot> _slots;
    QList<QString> _order;
};

// The review card of one group of proposed standing rules: the title with
// how many rules are ticked, one row per rule (a tick box, the condition
// with its importance chip, the actions, the sources unless the group is a
// source's own), "These look right" to tick the whole group and a link to
// the rows beyond the first ten. The card owns no plan data: its caller
// changes the rows through the callbacks and hands the group back with
// setGroup, which updates the rows in place, keyed by their row key, so an
// open rewrite and the expansion survive.
class DecisionGroupCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int collapsedRows = 10;

    struct Callbacks {
        Callbacks() { }
        std::function<void(int row)> onToggleRow;
        std::function<void(int row, const RowPatchResult& result)> onRowPatched;
        std::function<void()> onBulkRatify;
        std::function<void()> onReload;
        // The rewrite client of the rows (unset: a rewrite fails).
        std::optional<OnboardingRowPatchApi> api;
    };

    DecisionGroupCard(
        const DecisionGroupDto& group, bool locked, Callbacks callbacks, QWidget* parent = nullptr);

    void setGroup(const DecisionGroupDto& group, bool locked);
    const QString& key() const { return _key; }

    bool isExpanded() const { return _expanded; }
    void expand();
    int shownRows() const;
    // "3 of 5".
    QString countText() const;
    // "2 more rules"; empty when every row is shown.
    QString moreText() const;
    bool offersBulkRatify() const;
    bool showsEmptyText() const;
    DecisionRowView* rowView(int row) const;
    RowEditAffordance* rowAffordance(int row) const;
    TextActionButton* bulkButton() const { return _bulk; }
    TextActionButton* moreButton() const { return _more; }

private:
    void render();
    QString rowIdentity(int index) const;

    DecisionGroupDto _group;
    bool _locked = false;
    QString _key;
    Callbacks _callbacks;
    bool _expanded = false;
    KitLabel* _title = nullptr;
    KitLabel* _count = nullptr;
    TextActionButton* _bulk = nullptr;
    KitLabel* _empty = nullptr;
    QVBoxLayout* _rows = nullptr;
    TextActionButton* _more = nullptr;
    DecisionRowSlots _rowSlots;
};

// One rule of the card: the tick, the condition and its importance chip,
// the actions and the source chips, tinted while ticked.
class DecisionRowView : public QWidget {
    Q_OBJECT
public:
    DecisionRowView(std::function<void()> onToggle, QWidget* parent = nullptr);

    void setRow(const DecisionRowDto& row, bool locked, bool showStreams);
    // The skip rules of the rules plan show no importance chip.
    void setShowsImportance(bool shows);
    bool isTicked() const { return _ticked; }
    QString condition() const;
    QString importance() const;
    QStringList actionLines() const;
    QStringList streamChips() const;
    PlanCheckBox* checkBox() const { return _box; }
    // Only a tap counts: nothing while locked.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _onToggle;
    PlanCheckBox* _box;
    KitLabel* _condition;
    ElegantToneChip* _chip;
    DecisionRowDetails* _details;
    KitAnimation* _tint;
    QStringList _actionTexts;
    QStringList _streamTexts;
    bool _ticked = false;
    bool _locked = false;
};

// A rule's action lines and its source chips, laid out and painted by one
// widget: neither has a focus or a click of its own.
class DecisionRowDetails : public KitWidget {
    Q_OBJECT
public:
    explicit DecisionRowDetails(QWidget* parent = nullptr);

    void setContent(const QStringList& actions, const QStringList& sources);
    const QStringList& actions() const { return _actions; }
    const QStringList& sources() const { return _sources; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void zoomChanged() override;

private:
    static constexpr int actionGap = 2; // between two action lines
    static constexpr int sourcesGap = 4; // from the actions to the sources
    static constexpr int chipGap = 4; // between chips, across and down

    QSize chipSize(const QString& text) const;
    // Lays the lines and chips out at `width`: the height, and the chips' places.
    int layOut(int width, QList<QRect>* chips) const;

    QStringList _actions;
    QStringList _sources;
    struct Measured {
        int width = -1;
        int height = 0;
    };
    mutable Measured _measured;
};
