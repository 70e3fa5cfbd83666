#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/tracker_types.h"
#include "features/trackers/trackers_services.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

struct TrackerListState {
    int refresh = 0; // the list's identity: a change reloads page 1
};

// "/profile/track/:type": the tracked sources of one type, 20 a page.
class TrackerListViewModel : public StateViewModel<TrackerListState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 20;
    static constexpr double nextPageAt = 0.8;

    TrackerListViewModel(QString type, TrackersServices services, QObject* parent = nullptr);

    const TrackerType& type() const { return _type; }
    QString title() const { return _type.listTitle(); }
    QString addTooltip() const { return QStringLiteral("Add ") + _type.key; }
    QString emptyTitle() const { return QStringLiteral("No ") + _type.key + QStringLiteral(" tracked"); }
    QString emptyBody() const
    {
        return QStringLiteral("Start tracking ") + _type.key + QStringLiteral(" accounts to see them here");
    }
    bool opensDetail() const;

    QCoro::Task<PaginatedResponse<Json>> fetchPage(int page, int limit) const;
    static QString itemId(const Json& item); // "id", else "_id"
    static QString itemName(const Json& item); // "name", "screen_name", "title", "feedName", or "this item"

    void open(const Json& item);
    void remove(const Json& item);
    // Opens the form and restarts the list when it reports an add.
    void add();

private:
    QCoro::Task<> doRemove(Json item);
    QCoro::Task<> doAdd();
    TrackerType _type;
    TrackersServices _services;
};

struct TrackerFormState {
    QString name;
    QString url;
    QString description;
    // The submission on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    bool fieldFocused = false;
    // Shown under the fields after a submit; empty: none.
    QString nameError;
    QString urlError;
};

// "/profile/track/:type/add": adds one tracked source of the type.
class TrackerFormViewModel : public StateViewModel<TrackerFormState> {
    Q_OBJECT
public:
    TrackerFormViewModel(QString type, TrackersServices services, QObject* parent = nullptr);

    const TrackerType& type() const { return _type; }
    QString title() const { return _type.formTitle(); }
    QString heading() const { return QStringLiteral("Track ") + _type.key + QStringLiteral(" content"); }
    QString subheading() const
    {
        return QStringLiteral("Add a ") + _type.key
            + QStringLiteral(" source to track for relevant content and updates.");
    }

    void setName(const QString& text) { update(&TrackerFormState::name, text); }
    void setUrl(const QString& text) { update(&TrackerFormState::url, text); }
    void setDescription(const QString& text) { update(&TrackerFormState::description, text); }
    void setFieldFocused(bool focused) { update(&TrackerFormState::fieldFocused, focused); }
    void setExpanded(bool expanded) { _expanded = expanded; }

    // Untrimmed: blanks alone count as a change.
    bool hasUnsavedChanges() const;
    // Sets the field messages; true when the form may be sent.
    bool validate();
    // Validates and posts; true when the tracker was added (the page then
    // leaves with true).
    QCoro::Task<bool> submit();
    void submitAndLeave();
    // The back step: asks about unsaved text, saves, discards or stays.
    void leave();

private:
    QCoro::Task<> doSubmitAndLeave();
    QCoro::Task<> doLeave();
    TrackerType _type;
    TrackersServices _services;
    bool _expanded = true;
};

struct TrackedPageState {
    // The posts of the last load that gave them; a failed refresh keeps them.
    Loadable<QList<Json>> posts;
};

// A tracked Facebook page or Instagram account with its public posts.
class TrackedPageViewModel : public StateViewModel<TrackedPageState> {
    Q_OBJECT
public:
    TrackedPageViewModel(QString platform, Json item, TrackersServices services, QObject* parent = nullptr);

    const QString& platform() const { return _platform; }
    const Json& item() const { return _item; }
    bool isFacebook() const { return _platform == QStringLiteral("facebook"); }
    bool isInstagram() const { return _platform == QStringLiteral("instagram"); }
    QString title() const;
    Json snapshotContent() const;
    static int sidePadding(int width); // half of what exceeds 800, at least 24
    // The loaded posts; none before a load gave them.
    QList<Json> posts() const { return _state.posts.valueOr(); }

    void load(); // the first fetch
    void refresh(); // back to loading, then fetch again

private:
    QCoro::Task<> doLoad(LoadRun how);
    QString _platform;
    Json _item;
    TrackersServices _services;
};
