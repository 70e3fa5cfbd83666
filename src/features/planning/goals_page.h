#pragma once

#include "data/planning/goal.h"
#include "features/planning/planning_services.h"
#include "shell/screen_context_registrar.h"
#include "ui/content/paginated_list_view.h"

#include <QPointer>
#include <QWidget>

class ElegantCommandDeck;
class GoalsViewModel;
class KitLabel;
class KitTextController;
class QVBoxLayout;

// The goals page ("/goals"): command deck, the paged goal rows and the
// empty state; the screen context "goals.list" / "goals.empty".
class GoalsPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit GoalsPage(PlanningServices services = {}, QWidget* parent = nullptr);

    GoalsViewModel* viewModel() const { return _vm; }
    PaginatedListView<Goal>* list() const { return _list; }
    ElegantCommandDeck* deck() const { return _deck; }
    KitLabel* noMatchLabel() const { return _noMatch; }
    // The row's tap areas, in the list viewport's coordinates.
    QRect rowRect(int index) const;
    // The tooltip at `at` in the list viewport: the goal's attainment
    // rationale over its progress ring, else none.
    std::optional<QString> toolTipAt(const QPoint& at) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;

private:
    void rebuildList();
    void render();
    void openMenu(const Goal& goal, const QRect& at);

    GoalsViewModel* _vm;
    QVBoxLayout* _column; // the widgets above the list
    QWidget* _head = nullptr;
    QVBoxLayout* _listSlot = nullptr;
    KitTextController* _search;
    ElegantCommandDeck* _deck = nullptr;
    KitLabel* _noMatch;
    QPointer<PaginatedListView<Goal>> _list;
    QPointer<QWidget> _rowAnchor;
};
