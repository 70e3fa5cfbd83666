#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/social_update.h"
#include "features/briefings/briefings_services.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <chrono>
#include <optional>

struct UpdateByIdState {
    Loadable<SocialUpdate> update;
    bool notFound = false; // the failure is a missing update, not tried again

    // Until the first answer and while a load runs.
    bool loading() const { return !update.isSettled(); }
    // The failure's sentence; none unless failed.
    std::optional<QString> message() const { return update.failure(); }
};

// "/updates/:id": loads the update, up to 4 attempts with waits of 1, 2
// and 4 s between them; a missing update is not tried again.
class UpdateByIdViewModel : public StateViewModel<UpdateByIdState> {
    Q_OBJECT
public:
    static constexpr int maxAttempts = 4;
    static const std::chrono::milliseconds waits[3];

    UpdateByIdViewModel(QString id, BriefingsServices services = {}, QObject* parent = nullptr);

    const QString& id() const { return _id; }
    const BriefingsServices& services() const { return _services; }
    enum class Body { loading, update, unavailable, error };
    Body body() const;
    // "Loading…", "Update unavailable", "Couldn't load this update".
    QString title() const;

    void load();

private:
    QCoro::Task<> doLoad();

    QString _id;
    BriefingsServices _services;
};

// One development row of the story timeline.
struct DevelopmentRowState {
    bool open = false;
    Loadable<SocialUpdate> load; // asked for the first time the row opens

    bool loading() const { return load.isLoading(); }
    bool failed() const { return load.hasFailed(); }
    const std::optional<SocialUpdate>& item() const { return load.value(); }
};

struct StoryTimelineState {
    bool newestFirst = true;
    bool showAll = false;
    std::optional<QList<StoryDevelopment>> fetchedSiblings;
    std::optional<qint64> fetchedSiblingCount;
    // The update fetched again for its siblings: idle when they came with it
    // or none are needed; failed: the section says the story is unavailable.
    LoadOnly refetch;
};

// "How this developed": the developments of the story around an update,
// newest or oldest first (remembered under "story_timeline_sort_newest_first"),
// at most 10 until "Show all"; each row fetches its item the first time it
// opens and keeps it. Without siblings but with more than one development,
// the update is fetched again, once.
class StoryTimelineViewModel : public StateViewModel<StoryTimelineState> {
    Q_OBJECT
public:
    static constexpr int shortListLength = 10;
    static inline const QString sortKey = QStringLiteral("story_timeline_sort_newest_first");

    StoryTimelineViewModel(
        const SocialUpdate& update, BriefingsServices services = {}, QObject* parent = nullptr);

    // Whether the update page shows the section at all.
    static bool appliesTo(const SocialUpdate& update);

    const QList<StoryDevelopment>& siblings() const;
    qint64 siblingCount() const;
    // The siblings in the chosen order, then cut to 10 unless all are shown.
    QList<StoryDevelopment> ordered() const;
    QList<StoryDevelopment> shown() const;
    // "15 earlier items on this story".
    QString countLine() const;
    // "Show all 11", or empty when there is no such button.
    QString showAllLabel() const;
    // "4 earlier items not shown", or empty.
    QString notShownLine() const;
    bool isNewer(const StoryDevelopment& development) const;
    // "3h ago  ·  Article", "Undated  ·  ..." (without the "newer" tag).
    QString rowHeader(const StoryDevelopment& development) const;
    const DevelopmentRowState& row(const QString& developmentId) const;
    // The body of an open row: "Opening this one…", the failure text, the
    // summary or story, or "Nothing more was captured for this one.".
    QString rowText(const QString& developmentId) const;

    // Reads the stored order and, when needed, fetches the update again.
    void start();
    void setSort(bool newestFirst);
    void showAll();
    void setRowOpen(const QString& developmentId, bool open);

    // The body text of a loaded item, per its summaries.
    static QString itemText(const SocialUpdate& item);

private:
    QCoro::Task<> fetchTimeline();
    QCoro::Task<> fetchRow(QString developmentId);

    QString _updateId;
    QList<StoryDevelopment> _given;
    qint64 _givenCount = 0;
    qint64 _developmentCount = 1;
    QDateTime _publishedAt;
    BriefingsServices _services;
    QHash<QString, DevelopmentRowState> _rows;
    bool _refetchStarted = false;
};
