#pragma once

#include "data/planning/strategy.h"
#include "features/planning/planning_services.h"
#include "ui/content/paginated_list_view.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ContextualListView;
class ElegantListControls;
class KitLabel;
class ListBarSlot;
class KitTextController;
class QVBoxLayout;
class StrategiesViewModel;

// The strategies page ("/strategies", optional "goalId").
class StrategiesPage : public QWidget {
    Q_OBJECT
public:
    explicit StrategiesPage(std::optional<QString> goalId = std::nullopt, PlanningServices services = {},
        QWidget* parent = nullptr);

    StrategiesViewModel* viewModel() const { return _vm; }
    PaginatedListView<Strategy>* list() const { return _list; }
    ElegantListControls* controls() const { return _controls; }
    KitLabel* noMatchLabel() const { return _noMatch; }
    KitTextController* searchController() const { return _search; }

private:
    void rebuildList();
    void render();
    QWidget* buildEmpty();

    StrategiesViewModel* _vm;
    QVBoxLayout* _column; // the widgets above the list
    QWidget* _head = nullptr;
    QVBoxLayout* _listSlot = nullptr;
    KitTextController* _search;
    ListBarSlot* _controlsSlot = nullptr;
    ElegantListControls* _controls;
    KitLabel* _noMatch;
    ContextualListView* _context;
    QPointer<PaginatedListView<Strategy>> _list;
    bool _emptyForManager = false;
};
