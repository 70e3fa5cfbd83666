#include "features/trackers/trackers_view_models.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/insights/sm_account_service.h"
#include "data/insights/tracking_service.h"
#include "net/dio_client.h"
#include "net/error_translator.h"

#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A present member of the item in text form; none when missing or null.
std::optional<QString> memberText(const Json& item, const char* key)
{
    const Json* value = item.is_object() ? json::find(item, key) : nullptr;
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

QString quoted(const QString& name)
{
    return u"\""_s + name + u"\""_s;
}

} // namespace

// ---- the list ----

TrackerListViewModel::TrackerListViewModel(QString type, TrackersServices services, QObject* parent)
    : StateViewModel(parent)
    , _type(tracker_types::forKey(type))
    , _services(std::move(services))
{
    // A tracker of this type added on the form: the list reads page 1 again.
    ChangeFeed::current().subscribe(this, { ChangeKind::tracker }, [this](const ChangeBatch& batch) {
        if (!batch.touches(ChangeKind::tracker, _type.key))
            return;
        ++_state.refresh;
        Q_EMIT changed();
    });
}

bool TrackerListViewModel::opensDetail() const
{
    return _type.key == u"facebook"_s || _type.key == u"instagram"_s;
}

QCoro::Task<PaginatedResponse<Json>> TrackerListViewModel::fetchPage(int page, int limit) const
{
    TrackingService service(_services.http());
    const PaginationParams params { page, limit };
    const QString type = _type.key;
    co_return co_await service.getTrackedItems(params, type);
}

QString TrackerListViewModel::itemId(const Json& item)
{
    if (std::optional<QString> id = memberText(item, "id"))
        return *id;
    return memberText(item, "_id").value_or(QString());
}

QString TrackerListViewModel::itemName(const Json& item)
{
    for (const char* key : { "name", "screen_name", "title", "feedName" }) {
        if (std::optional<QString> name = memberText(item, key))
            return *name;
    }
    return u"this item"_s;
}

void TrackerListViewModel::open(const Json& item)
{
    if (opensDetail() && _services.openTrackedPage)
        _services.openTrackedPage(_type.key, item);
}

void TrackerListViewModel::remove(const Json& item)
{
    runDetached(doRemove(item));
}

QCoro::Task<> TrackerListViewModel::doRemove(Json item)
{
    QPointer<TrackerListViewModel> self(this);
    const TrackersServices services = _services;
    const QString name = itemName(item);
    FeaturePresenter::Confirm question;
    question.title = u"Remove tracker"_s;
    question.body = u"Remove "_s + quoted(name) + u" from tracking?"_s;
    question.confirmLabel = u"Remove"_s;
    question.destructive = true;
    const std::optional<bool> answer = co_await services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    try {
        TrackingService service(services.http());
        const QString id = itemId(item);
        const QString type = self->_type.key;
        co_await service.deleteTrackedItem(id, type);
        if (!self)
            co_return;
        services.presenter.success(u"Removed "_s + quoted(name) + u" from tracking"_s);
        ++self->_state.refresh;
        Q_EMIT self->changed();
        // The profile hub's counts under this page follow.
        ChangeFeed::current().publish(ChangeKind::tracker, type, ChangeWhat::deleted, self);
    } catch (const std::exception& e) {
        if (self)
            services.presenter.error(u"Failed to remove "_s + quoted(name), friendlyErrorMessage(e));
    }
}

void TrackerListViewModel::add()
{
    runDetached(doAdd());
}

QCoro::Task<> TrackerListViewModel::doAdd()
{
    // An add there reaches this page through the change feed.
    const TrackersServices services = _services;
    const QString location = u"/profile/track/"_s + _type.key + u"/add"_s;
    co_await services.open(location);
}

// ---- the form ----

TrackerFormViewModel::TrackerFormViewModel(QString type, TrackersServices services, QObject* parent)
    : StateViewModel(parent)
    , _type(tracker_types::forKey(type))
    , _services(std::move(services))
{ }

bool TrackerFormViewModel::hasUnsavedChanges() const
{
    return !_state.name.isEmpty() || !_state.url.isEmpty() || !_state.description.isEmpty();
}

bool TrackerFormViewModel::validate()
{
    _state.nameError.clear();
    _state.urlError.clear();
    if (_state.name.trimmed().isEmpty())
        _state.nameError = u"Name is required"_s;
    if (_state.url.trimmed().isEmpty())
        _state.urlError = _expanded ? u"URL is required"_s : _type.urlLabel + u" is required"_s;
    else if (!tracker_types::isTrackableUrl(_state.url))
        _state.urlError = u"Please enter a valid URL"_s;
    Q_EMIT changed();
    return _state.nameError.isEmpty() && _state.urlError.isEmpty();
}

QCoro::Task<bool> TrackerFormViewModel::submit()
{
    if (_state.submitting() || !validate())
        co_return false;
    QPointer<TrackerFormViewModel> self(this);
    const TrackersServices services = _services;
    if (!_type.isKnown()) {
        // No endpoint for this type: nothing can be sent.
        services.presenter.error(u"Failed to add tracker"_s, u"Please try again."_s);
        co_return false;
    }
    _state.submission.begin();
    Q_EMIT changed();
    const Json body = _type.requestBody(_state.name, _state.url, _state.description);
    const QString path = _type.endpoint; // relative: the shared client's API host
    bool added = false;
    try {
        DioClient* client = services.http();
        const RequestBody payload(body);
        co_await client->post(path, payload);
        added = true;
    } catch (const std::exception& e) {
        debugPrint(u"[TrackerForm] add failed: "_s + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return false;
    self->_state.submission.set({});
    Q_EMIT self->changed();
    if (added)
        ChangeFeed::current().publish(ChangeKind::tracker, _type.key, ChangeWhat::created, self);
    if (added)
        services.presenter.success(u"Tracker added"_s,
            u"New content will appear after the next refresh — usually within the hour."_s);
    else
        services.presenter.error(u"Failed to add tracker"_s, u"Please try again."_s);
    co_return added;
}

void TrackerFormViewModel::submitAndLeave()
{
    runDetached(doSubmitAndLeave());
}

QCoro::Task<> TrackerFormViewModel::doSubmitAndLeave()
{
    QPointer<TrackerFormViewModel> self(this);
    const TrackersServices services = _services;
    const bool added = co_await submit();
    if (self && added)
        services.goBack(std::any());
}

void TrackerFormViewModel::leave()
{
    runDetached(doLeave());
}

QCoro::Task<> TrackerFormViewModel::doLeave()
{
    QPointer<TrackerFormViewModel> self(this);
    const TrackersServices services = _services;
    setFieldFocused(false);
    if (!hasUnsavedChanges()) {
        services.goBack();
        co_return;
    }
    const std::optional<UnsavedChangesChoice> choice = co_await services.askUnsaved(
        u"Unsaved Changes"_s, u"Do you want to save your changes before leaving?"_s);
    if (!self)
        co_return;
    if (choice == UnsavedChangesChoice::save)
        co_await self->doSubmitAndLeave();
    else if (choice == UnsavedChangesChoice::discard)
        services.goBack();
}

// ---- the tracked page ----

TrackedPageViewModel::TrackedPageViewModel(
    QString platform, Json item, TrackersServices services, QObject* parent)
    : StateViewModel(parent)
    , _platform(std::move(platform))
    , _item(std::move(item))
    , _services(std::move(services))
{ }

QString TrackedPageViewModel::title() const
{
    std::optional<QString> title = memberText(_item, "name");
    if (!title)
        title = memberText(_item, "username");
    if (title && !title->isEmpty())
        return *title;
    return isFacebook() ? u"Facebook Page"_s : u"Instagram Account"_s;
}

Json TrackedPageViewModel::snapshotContent() const
{
    QString id = memberText(_item, "id").value_or(QString());
    if (!memberText(_item, "id"))
        id = memberText(_item, "username").value_or(memberText(_item, "url").value_or(QString()));
    Json content { { "id", json::toStd(id) }, { "platform", json::toStd(_platform) } };
    for (const char* key : { "name", "username", "handle", "url", "followerCount" }) {
        if (_item.is_object() && _item.contains(key))
            content[key] = _item[key];
    }
    return content;
}

int TrackedPageViewModel::sidePadding(int width)
{
    return std::max(24, (width - 800) / 2);
}

void TrackedPageViewModel::load()
{
    // The first fetch: the page shows loading until it answers.
    runDetached(doLoad(LoadRun::quiet));
}

void TrackedPageViewModel::refresh()
{
    runDetached(doLoad(LoadRun::marked));
}

namespace {

QCoro::Task<QList<Json>> fetchPosts(SMAccountService service, bool facebook, Json item)
{
    if (facebook) {
        const QString url = memberText(item, "url").value_or(memberText(item, "pageUrl").value_or(QString()));
        if (url.isEmpty())
            throw std::runtime_error("No page URL available");
        co_return co_await service.getPublicFacebookPosts(url);
    }
    const QString handle
        = memberText(item, "username").value_or(memberText(item, "handle").value_or(QString()));
    if (handle.isEmpty())
        throw std::runtime_error("No handle available");
    co_return co_await service.getPublicInstagramPosts(handle);
}

QString postsFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        debugPrint(u"[TrackedPageDetail] Posts load error: "_s + QString::fromUtf8(e.what()));
    } catch (...) {
        debugPrint(u"[TrackedPageDetail] Posts load error"_s);
    }
    return u"Could not load posts"_s;
}

QCoro::Task<QList<Json>> noPosts()
{
    co_return QList<Json>();
}

} // namespace

QCoro::Task<> TrackedPageViewModel::doLoad(LoadRun how)
{
    SMAccountService service(_services.http(), [] { return QString(); });
    QCoro::Task<QList<Json>> task
        = isFacebook() || isInstagram() ? fetchPosts(service, isFacebook(), _item) : noPosts();
    const Loadable<QList<Json>>::Describe describe = postsFailureText;
    const Loadable<QList<Json>>::Changed changed = changedCallback();
    co_await _state.posts.run(this, std::move(task), describe, changed, how);
}
