#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/briefings/briefings_services.h"
#include "features/briefings/broadcast_formats.h"
#include "net/paged_loader.h"

#include <QCoro/QCoroTask>

#include <optional>

struct BroadcastActivityState {
    QString filter = QStringLiteral("ALL");
    // Loading until a first page came and while page 1 loads again; failed
    // ("Failed to load broadcasts") when a page failed, until the next load.
    LoadOnly load;
};

// "My Broadcasts": the runs, 20 a page, filtered by status. The next page is
// asked for when the spinner row at the end comes into view; a failed page
// (the first or a further one) is the error state. A late page of an older
// filter or load is dropped, never merged.
class BroadcastActivityViewModel : public StateViewModel<BroadcastActivityState> {
    Q_OBJECT
public:
    explicit BroadcastActivityViewModel(BriefingsServices services = {}, QObject* parent = nullptr);

    const BriefingsServices& services() const { return _services; }
    const QList<Json>& runs() const { return _loader->items(); }
    const PagedLoader<Json>& loader() const { return *_loader; }

    // Whether the list ends with the spinner row (pages remain).
    bool showsSpinnerRow() const;

    // Page 1 with the current filter ("Try Again", pull-to-refresh, start).
    void load();
    void setFilter(const QString& value);
    // The spinner row came into view (after a scroll or a load).
    void spinnerRowShown();
    void open(int run) const;

private:
    QCoro::Task<PaginatedResponse<Json>> fetch(int page, QString filter) const;
    void followLoader();

    BriefingsServices _services;
    PagedLoader<Json>* _loader;
};

struct BroadcastRunState {
    // The run of an accepted reply; none when it had no "data". A failed
    // reload keeps the earlier run.
    Loadable<std::optional<Json>> run;
};

// One broadcast run with its posts.
class BroadcastRunViewModel : public StateViewModel<BroadcastRunState> {
    Q_OBJECT
public:
    BroadcastRunViewModel(QString sagaId, std::optional<QString> conversationId,
        BriefingsServices services = {}, QObject* parent = nullptr);

    const QString& sagaId() const { return _sagaId; }
    const BriefingsServices& services() const { return _services; }

    // The loaded run; none before a load gave one or when it had no "data"
    // (the load's state is state().run).
    const std::optional<Json>& run() const;
    // The route parameter when given, else the run's "conversationId".
    std::optional<QString> conversationId() const;
    // "/conversation/{id}?from=broadcast", or empty without a conversation.
    QString conversationRoute() const;

    void load();
    void openConversation() const;
    bool openLivePost(const QString& address) const;

    // "id", then "status", "title", "message", "platform", "actionsCount"
    // when the run has them.
    static Json serialize(const QString& sagaId, const Json& run);

private:
    QCoro::Task<> doLoad();

    QString _sagaId;
    std::optional<QString> _conversationId;
    BriefingsServices _services;
};
