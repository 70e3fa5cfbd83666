#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/supporters/supporters_services.h"

#include <optional>

struct AssociatesState {
    bool botTab = true; // else the Supporters tab
    Loadable<bool> start; // the start-up wait
    int generation = 0; // moves on whenever the shown tab is built anew
};

// "/associates": the tab choice and the page's short start-up wait (it
// fetches nothing; each tab loads when it is built).
class AssociatesViewModel : public StateViewModel<AssociatesState> {
    Q_OBJECT
public:
    static constexpr int kStartWaitMs = 500;

    explicit AssociatesViewModel(SupportersServices services, QObject* parent = nullptr);

    void start(); // also the pull to refresh
    void selectBotTab(bool bot);

private:
    QCoro::Task<> doStart();

    SupportersServices _services;
};

// The Supporters tab's status chips.
enum class StatusFilter { all, confirmed, pending, suspended };

struct SupportersTabState {
    Loadable<QList<EnrichedSupporter>> supporters;
    StatusFilter filter = StatusFilter::all;
    QString search;
};

// The Supporters tab: the first 20 supporters, filtered on the device by
// status and search; removal ends the relation on the server.
class SupportersTabViewModel : public StateViewModel<SupportersTabState> {
    Q_OBJECT
public:
    explicit SupportersTabViewModel(SupportersServices services, QObject* parent = nullptr);

    QList<EnrichedSupporter> shown() const;
    // "No supporters match your filters" (a filter or search set) or "No supporters yet".
    QString emptyTitle() const;
    QString emptyBody() const;
    QDateTime now() const { return _services.currentTime(); }

    void load();
    void setFilter(StatusFilter filter);
    void setSearch(const QString& text);
    void remove(const EnrichedSupporter& supporter);
    void edit(const EnrichedSupporter& supporter);

    // "Level: Full (General)", "Skills: a, b" (empty without skills),
    // "Joined: 3 days ago" (from confirmedAt, else createdAt).
    static QString levelLine(const EnrichedSupporter& supporter);
    static QString skillsLine(const EnrichedSupporter& supporter);
    static QString joinedLine(const EnrichedSupporter& supporter, const QDateTime& now);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doRemove(EnrichedSupporter supporter);

    SupportersServices _services;
};
