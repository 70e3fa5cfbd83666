#include "features/profile/profile_hub_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "features/profile/profile_store.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ProfileHubViewModel::ProfileHubViewModel(ProfileServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    // A tracker added on its form: the hub's counts are read again.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::tracker }, [this](const ChangeBatch&) { runDetached(load()); });
}

void ProfileHubViewModel::markLoading()
{
    const bool settled = _state.load.isSettled();
    _state.load.begin();
    if (settled)
        Q_EMIT changed();
}

QCoro::Task<> ProfileHubViewModel::load()
{
    QPointer<ProfileHubViewModel> self(this);
    markLoading();
    const ProfileServices services = _services;
    Json profile;
    try {
        profile = co_await services.profile();
    } catch (const std::exception& e) {
        debugPrint(u"Profile page error: "_s + QString::fromUtf8(e.what()));
        if (self && !self->_state.load.isSettled()) {
            self->_state.load.fail(u"Failed to load profile data"_s);
            Q_EMIT self->changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    QMap<QString, QString> prompts = co_await profile_store::loadPrompts(services);
    if (!self)
        co_return;
    QList<Decision> decisions = co_await profile_store::loadDecisions(services);
    if (!self)
        co_return;
    _state.profile = std::move(profile);
    _state.prompts = std::move(prompts);
    _state.decisions = std::move(decisions);
    _state.load.set({});
    Q_EMIT changed();
}

QCoro::Task<> ProfileHubViewModel::refresh()
{
    QPointer<ProfileHubViewModel> self(this);
    markLoading();
    try {
        _services.clear(u"profile"_s);
        _services.clear(u"user_prompts"_s);
    } catch (const std::exception& e) {
        debugPrint(u"Cache clear failed: "_s + QString::fromUtf8(e.what()));
    }
    if (_reloadCompetitors)
        _reloadCompetitors();
    co_await load();
}

QCoro::Task<> ProfileHubViewModel::editPrompt(QString key, QString title)
{
    return profile_store::editPrompt(
        this, _services, key, title, [this, key] { return _state.prompts.value(key); },
        [this, key](const QString& text) {
            _state.prompts.insert(key, text);
            Q_EMIT changed();
        });
}

QCoro::Task<> ProfileHubViewModel::openResearchContext()
{
    QPointer<ProfileHubViewModel> self(this);
    const ProfileServices services = _services;
    const QString text = profile_store::researchContext(_state.profile);
    if (services.editResearchContext)
        co_await services.editResearchContext(text);
    else
        co_await services.open(u"/profile/research-context"_s);
    if (self)
        co_await refresh();
}

QCoro::Task<> ProfileHubViewModel::addTracker(QString type)
{
    const ProfileServices services = _services;
    const QString location = u"/profile/track/"_s + url_utils::pathSegment(type) + u"/add"_s;
    // An add there reaches this page through the change feed.
    co_await services.open(location);
}

QString ProfileHubViewModel::decisionsLink(bool expanded) const
{
    return _state.decisions.size() > shownDecisions(expanded) ? u"View all decisions"_s
                                                              : u"Manage decisions"_s;
}
