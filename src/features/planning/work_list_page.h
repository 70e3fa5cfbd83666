#pragma once

#include "features/planning/planning_services.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/page_intro_card.h"

#include <QWidget>

#include <functional>

class KitTextController;
class SetupListPage;
class WorkListSource;

// The simple work lists, one page each.
enum class WorkListKind {
    checkins, // "/routines"
    followUpPlans, // "/sequences"
    projects, // "/projects"
};

// What sets one work list apart: where its rows come from and its texts.
struct WorkListConfig {
    QString title;
    PageIntroContent intro;
    QString searchHint;
    QString errorTitle; // over a failed load
    QString emptyTitle;
    QString emptyBody;
    KitIcon emptyIcon = KitIcon::none;
    // The empty state's action and the bar's "Browse library" open the
    // list's library; blank: the list has none.
    QString emptyAction;
    std::function<WorkListSource*(PlanningServices services, QObject* parent)> makeSource;
};

// A list of work items in a SetupListPage with a search bar. The rows are
// keyed by what they show: a reload or a search keeps the widget of every row
// that still looks the same (and so the focus in it and the scroll position)
// and builds only rows that changed or came into view.
class WorkListPage : public QWidget {
    Q_OBJECT
public:
    explicit WorkListPage(WorkListKind kind, PlanningServices services = {}, QWidget* parent = nullptr);

    static WorkListConfig config(WorkListKind kind);

    WorkListSource* source() const { return _source; }
    SetupListPage* listPage() const { return _page; }
    KitTextController* searchController() const { return _search; }

private:
    void render();
    QWidget* emptyState() const;

    WorkListConfig _config;
    WorkListSource* _source;
    SetupListPage* _page;
    KitTextController* _search;
};
