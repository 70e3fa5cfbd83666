#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/decision.h"
#include "data/planning/rule_filters.h"
#include "features/rules/rules_services.h"
#include "net/error_translator.h"
#include "ui/composer/contextual_list_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// What one load of the rules gave.
struct DecisionList {
    QList<Decision> rules; // in server order
    bool capped = false; // the load stopped at the most it shows
};

struct DecisionsState {
    // The last successful load; a failure keeps it and words itself for
    // "your decisions".
    Loadable<DecisionList> list;
    // The failure's heading and way on, beside the message in `list`.
    QString failureTitle;
    FriendlyErrorCta failureAction = FriendlyErrorCta::retry;
    int rulesGeneration = 0; // counts the loads that replaced the rules
    std::optional<QString> statusFilter; // sent to the server
    std::optional<QString> scopeFilter; // applied here
    bool autoSendOnly = false;
    QString search;
    bool mayManage = false; // "mandates_management"
};

// The standing rules list ("/decisions"): loads pages of 100 up to 500
// rules (the newest load wins), filters them in memory and groups them by
// kind.
class DecisionsViewModel : public StateViewModel<DecisionsState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 100;
    static constexpr int maxRules = 500;

    struct Group {
        int rank = 0;
        QString name;
        QList<Decision> rules;
    };
    struct Counts {
        int actForYou = 0;
        int keepWatch = 0;
        int filterOut = 0;
        int paused = 0; // every status but ACTIVE
    };

    DecisionsViewModel(std::optional<QString> routeScope, RulesServices services, QObject* parent = nullptr);

    const RulesServices& services() const { return _services; }

    void load();
    QCoro::Task<> reload();
    // Reads the permission again (when the page builds and on team changes).
    void refreshPermissions();

    void setSearch(const QString& text);
    void setStatusFilter(const std::optional<QString>& status); // loads again
    void setScopeFilter(const std::optional<QString>& key);
    void setAutoSendOnly(bool on);
    void clearFilters();
    void addRule(); // seeds the composer
    void openRule(const QString& id);

    // The rules of the last successful load, in server order.
    const QList<Decision>& rules() const;
    // Whether the last successful load had any rule.
    bool lastLoadHadRules() const { return !rules().isEmpty(); }

    bool filterSet() const;
    bool controlsVisible() const;
    QList<Decision> filtered() const;
    QList<Group> groups() const;
    Counts counts() const;
    // "Nothing matches your search."... or empty.
    QString noMatchText() const;
    QString emptyTitle() const;
    QString emptyText() const;
    bool emptyOffersAdd() const;
    // "Showing your first 500 rules" or empty.
    QString capNotice() const;
    ContextualListContent snapshotContent() const;

private:
    QCoro::Task<> doLoad();

    RulesServices _services;
    // The last filtered list and what it was filtered from and by: a render
    // asks for it several times.
    struct FilteredCache {
        int rulesGeneration = -1;
        QString search;
        std::optional<QString> scopeFilter;
        bool autoSendOnly = false;
        QList<Decision> rules;
    };
    mutable FilteredCache _filtered;
};
