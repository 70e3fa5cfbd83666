#pragma once

#include "features/rules/world_view_model.h"
#include "ui/kit/elegant_list_controls.h"

#include <QPointer>
#include <QWidget>

class KitFlowLayout;
class QStackedWidget;
class QVBoxLayout;
class SetupListPage;
class KitTextController;

// "/rest-of-the-world": one card per outside platform, paused or resumed as
// a whole, each opening its detail (what is watched there and its rules).
class WorldPage : public QWidget {
    Q_OBJECT
public:
    explicit WorldPage(RulesServices services = {}, QWidget* parent = nullptr);

    WorldViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _page; }

private:
    void render();
    QWidget* buildGrid();
    QWidget* buildCard(const WorldPlatformCard& card);
    void openDetail(const WorldPlatformCard& card);

    WorldViewModel* _vm = nullptr;
    SetupListPage* _page = nullptr;
};

// One platform: "What I'm watching" (the sources page narrowed to it) and
// "Rules" (the rules bound to it when the detail opened).
class WorldPlatformDetailPage : public QWidget {
    Q_OBJECT
public:
    WorldPlatformDetailPage(WorldPlatformCard card, RulesServices services, QWidget* parent = nullptr);

    void showTab(int tab); // 0 watching, 1 rules
    int tab() const { return _tab; }
    QWidget* currentBody() const { return _current; }
    // The rules tab's filter and search.
    void setRuleFilter(WorldViewModel::RuleFilter filter);
    KitTextController* ruleSearch() const { return _search; }
    QList<BoundDecisionSummary> shownRules() const;

    // The rules tab's bar (none without bound rules).
    ElegantListControls* rulesBar() const { return _rulesBar; }

private:
    QWidget* buildRules();
    ListControlsDropdown ruleFilterDropdown();
    // The rows under the rules tab's bar, for its filter and search.
    void fillRules();
    void rebuild();

    WorldPlatformCard _card;
    RulesServices _services;
    int _tab = 0;
    WorldViewModel::RuleFilter _filter = WorldViewModel::RuleFilter::all;
    KitTextController* _search = nullptr;
    QVBoxLayout* _body = nullptr;
    QPointer<QWidget> _current;
    QPointer<ElegantListControls> _rulesBar;
    QPointer<QWidget> _rulesRows;
};
