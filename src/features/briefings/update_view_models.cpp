#include "features/briefings/update_view_models.h"

#include "base/async.h"
#include "data/core/format_utils.h"
#include "data/insights/content_service.h"
#include "features/briefings/update_formats.h"
#include "platform/preferences_store.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

const std::chrono::milliseconds UpdateByIdViewModel::waits[3] = { 1s, 2s, 4s };

UpdateByIdViewModel::UpdateByIdViewModel(QString id, BriefingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _id(std::move(id))
    , _services(std::move(services))
{ }

UpdateByIdViewModel::Body UpdateByIdViewModel::body() const
{
    if (_state.loading())
        return Body::loading;
    if (_state.update.value())
        return Body::update;
    return _state.notFound ? Body::unavailable : Body::error;
}

QString UpdateByIdViewModel::title() const
{
    switch (body()) {
    case Body::loading:
        return QStringLiteral("Loading…");
    case Body::unavailable:
        return QStringLiteral("Update unavailable");
    case Body::error:
        return QStringLiteral("Couldn't load this update");
    case Body::update:
        return _state.update.value()->platformDisplayName();
    }
    return {};
}

void UpdateByIdViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> UpdateByIdViewModel::doLoad()
{
    QPointer<UpdateByIdViewModel> self(this);
    const LoadState::Ticket load = _state.update.begin();
    _state.notFound = false;
    Q_EMIT changed();
    const auto unavailable = [this] {
        _state.notFound = true;
        _state.update.fail(QStringLiteral("This update is no longer available."));
        Q_EMIT changed();
    };
    if (_id.isEmpty()) {
        unavailable();
        co_return;
    }
    DioClient* client = _services.http();
    const QString id = _id;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        bool missing = false;
        bool failed = false;
        std::optional<SocialUpdate> update;
        try {
            update = co_await ContentService::fetchUpdateById(id, client);
        } catch (const UpdateNotFoundException&) {
            missing = true;
        } catch (...) {
            failed = true;
        }
        if (!self || !_state.update.isCurrent(load))
            co_return;
        if (missing) {
            unavailable();
            co_return;
        }
        if (!failed) {
            _state.update.set(std::move(*update));
            Q_EMIT changed();
            co_return;
        }
        if (attempt == maxAttempts)
            break;
        const std::chrono::milliseconds pause = waits[attempt - 1];
        co_await _services.wait(pause);
        if (!self || !_state.update.isCurrent(load))
            co_return;
    }
    _state.update.fail(QStringLiteral("Couldn't load this update. Check your connection and try again."));
    Q_EMIT changed();
}

// --- Story timeline

StoryTimelineViewModel::StoryTimelineViewModel(
    const SocialUpdate& update, BriefingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _updateId(update.id)
    , _given(update.siblings)
    , _givenCount(update.siblingCount)
    , _developmentCount(update.developmentCount)
    , _publishedAt(update.publishedAt)
    , _services(std::move(services))
{ }

bool StoryTimelineViewModel::appliesTo(const SocialUpdate& update)
{
    return !update.siblings.isEmpty() || update.developmentCount > 1;
}

const QList<StoryDevelopment>& StoryTimelineViewModel::siblings() const
{
    static const QList<StoryDevelopment> none;
    if (!_given.isEmpty())
        return _given;
    return _state.fetchedSiblings ? *_state.fetchedSiblings : none;
}

qint64 StoryTimelineViewModel::siblingCount() const
{
    if (!_given.isEmpty())
        return _givenCount;
    return _state.fetchedSiblingCount.value_or(0);
}

QList<StoryDevelopment> StoryTimelineViewModel::ordered() const
{
    QList<StoryDevelopment> list = siblings();
    if (!_state.newestFirst)
        std::reverse(list.begin(), list.end());
    return list;
}

QList<StoryDevelopment> StoryTimelineViewModel::shown() const
{
    QList<StoryDevelopment> list = ordered();
    if (!_state.showAll && list.size() > shortListLength)
        list = list.mid(0, shortListLength);
    return list;
}

namespace {

QString items(qint64 n)
{
    return n == 1 ? QStringLiteral("item") : QStringLiteral("items");
}

} // namespace

QString StoryTimelineViewModel::countLine() const
{
    const qint64 n = siblingCount();
    return QString::number(n) + QStringLiteral(" earlier ") + items(n) + QStringLiteral(" on this story");
}

QString StoryTimelineViewModel::showAllLabel() const
{
    const qsizetype n = siblings().size();
    if (_state.showAll || n <= shortListLength)
        return {};
    return QStringLiteral("Show all ") + QString::number(n);
}

QString StoryTimelineViewModel::notShownLine() const
{
    const qint64 missing = siblingCount() - siblings().size();
    if (missing <= 0)
        return {};
    return QString::number(missing) + QStringLiteral(" earlier ") + items(missing)
        + QStringLiteral(" not shown");
}

bool StoryTimelineViewModel::isNewer(const StoryDevelopment& development) const
{
    return development.publishedAt && development.publishedAt->isValid() && _publishedAt.isValid()
        && *development.publishedAt > _publishedAt;
}

QString StoryTimelineViewModel::rowHeader(const StoryDevelopment& development) const
{
    const QString when = development.publishedAt
        ? format_utils::formatRelativeTime(development.publishedAt, _services.currentTime())
        : QStringLiteral("Undated");
    return when + QStringLiteral("  ·  ") + development.platformLabel();
}

const DevelopmentRowState& StoryTimelineViewModel::row(const QString& developmentId) const
{
    static const DevelopmentRowState closed;
    const auto it = _rows.constFind(developmentId);
    return it == _rows.cend() ? closed : *it;
}

QString StoryTimelineViewModel::itemText(const SocialUpdate& item)
{
    QString text;
    if (const std::optional<QString> personal = item.cardPersonalSummary())
        text = *personal;
    else if (const std::optional<QString> brief = item.cardBriefSummary())
        text = *brief;
    else
        text = item.story;
    if (text.trimmed().isEmpty())
        return QStringLiteral("Nothing more was captured for this one.");
    return text;
}

QString StoryTimelineViewModel::rowText(const QString& developmentId) const
{
    const DevelopmentRowState& r = row(developmentId);
    if (r.loading())
        return QStringLiteral("Opening this one…");
    if (r.failed())
        return QStringLiteral("I couldn't load this one right now.");
    if (!r.item())
        return {};
    return itemText(*r.item());
}

void StoryTimelineViewModel::start()
{
    if (const std::optional<bool> stored = _services.prefs().getBool(sortKey)) {
        _state.newestFirst = *stored;
        Q_EMIT changed();
    }
    if (_given.isEmpty() && _developmentCount > 1 && !_refetchStarted) {
        _refetchStarted = true;
        runDetached(fetchTimeline());
    }
}

QCoro::Task<> StoryTimelineViewModel::fetchTimeline()
{
    QPointer<StoryTimelineViewModel> self(this);
    const LoadState::Ticket ticket = _state.refetch.begin();
    Q_EMIT changed();
    const QString id = _updateId;
    DioClient* client = _services.http();
    std::optional<SocialUpdate> update;
    try {
        update = co_await ContentService::fetchUpdateById(id, client);
    } catch (...) { }
    if (!self || !_state.refetch.isCurrent(ticket))
        co_return;
    if (update) {
        _state.fetchedSiblings = update->siblings;
        _state.fetchedSiblingCount = update->siblingCount;
        _state.refetch.set({});
    } else {
        _state.refetch.fail({});
    }
    Q_EMIT changed();
}

void StoryTimelineViewModel::setSort(bool newestFirst)
{
    update(&StoryTimelineState::newestFirst, newestFirst);
    _services.prefs().setBool(sortKey, newestFirst);
}

void StoryTimelineViewModel::showAll()
{
    update(&StoryTimelineState::showAll, true);
}

void StoryTimelineViewModel::setRowOpen(const QString& developmentId, bool open)
{
    DevelopmentRowState& r = _rows[developmentId];
    r.open = open;
    if (open && !r.item() && !r.loading())
        runDetached(fetchRow(developmentId));
    else
        Q_EMIT changed();
}

QCoro::Task<> StoryTimelineViewModel::fetchRow(QString developmentId)
{
    QPointer<StoryTimelineViewModel> self(this);
    const LoadState::Ticket ticket = _rows[developmentId].load.begin();
    Q_EMIT changed();
    DioClient* client = _services.http();
    std::optional<SocialUpdate> item;
    try {
        item = co_await ContentService::fetchUpdateById(developmentId, client);
    } catch (...) { }
    if (!self)
        co_return;
    DevelopmentRowState& r = _rows[developmentId];
    if (!r.load.isCurrent(ticket))
        co_return;
    if (item)
        r.load.set(std::move(*item));
    else
        r.load.fail({});
    Q_EMIT changed();
}
