#include "features/social/account_detail_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/core/format_utils.h"
#include "features/social/social_wording.h"
#include "net/error_translator.h"

#include <QPointer>

#include <exception>

AccountDetailViewModel::AccountDetailViewModel(SocialServices services, QString platform,
    QString platformUserId, std::optional<QString> focusPostId, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _platform(std::move(platform))
    , _platformUserId(std::move(platformUserId))
    , _focus(focusPostId && !focusPostId->isEmpty() ? focusPostId : std::nullopt)
{ }

bool AccountDetailViewModel::isFacebook() const
{
    return _platform.toUpper() == QLatin1String("FACEBOOK");
}

bool AccountDetailViewModel::isSupported() const
{
    return isFacebook() || _platform.toUpper() == QLatin1String("INSTAGRAM");
}

QString AccountDetailViewModel::title() const
{
    return socialPlatformLabel(_platform);
}

QString AccountDetailViewModel::profileErrorText(const QString& error)
{
    if (error.size() <= 100)
        return QStringLiteral("Could not load profile: ") + error;
    return QStringLiteral("Could not load profile");
}

std::optional<AccountProfileView> AccountDetailViewModel::profileView() const
{
    AccountProfileView view;
    if (isFacebook() && _state.facebookProfile) {
        const FacebookProfile& p = *_state.facebookProfile;
        view.avatarUrl = p.profilePicture;
        view.name = p.name && !p.name->isEmpty() ? *p.name : QStringLiteral("Facebook Page");
        view.subtitle = p.bio;
        view.stats = { { QStringLiteral("Followers"), formatCount(p.followerCount.value_or(0)) },
            { QStringLiteral("Fans"), formatCount(p.fanCount.value_or(0)) } };
        return view;
    }
    if (!isFacebook() && isSupported() && _state.instagramProfile) {
        const InstagramProfile& p = *_state.instagramProfile;
        view.avatarUrl = p.profilePictureUrl;
        view.name = p.name ? *p.name : p.username ? *p.username : QStringLiteral("Instagram User");
        view.subtitle = p.biography;
        view.stats = { { QStringLiteral("Followers"), formatCount(p.followersCount.value_or(0)) },
            { QStringLiteral("Following"), formatCount(p.followsCount.value_or(0)) },
            { QStringLiteral("Posts"), formatCount(p.mediaCount.value_or(0)) } };
        return view;
    }
    return std::nullopt;
}

void AccountDetailViewModel::start()
{
    if (!isSupported())
        return;
    runDetached(loadProfile());
    runDetached(loadPosts());
}

QCoro::Task<> AccountDetailViewModel::refresh()
{
    if (!isSupported())
        co_return;
    // Both start at once and show as loading together; the refresh ends
    // when both have.
    auto profile = loadProfile();
    auto posts = loadPosts();
    Q_EMIT changed();
    co_await profile;
    co_await posts;
}

void AccountDetailViewModel::retryProfile()
{
    auto load = loadProfile();
    Q_EMIT changed();
    runDetached(std::move(load));
}

void AccountDetailViewModel::retryPosts()
{
    auto load = loadPosts();
    Q_EMIT changed();
    runDetached(std::move(load));
}

QCoro::Task<> AccountDetailViewModel::loadProfile()
{
    const LoadState::Ticket ticket = _state.profile.begin();
    QPointer<AccountDetailViewModel> self(this);
    const QString id = _platformUserId;
    const bool facebook = isFacebook();
    try {
        if (facebook) {
            FacebookProfile profile = co_await _services.loadFacebookProfile(id);
            if (!self || !_state.profile.isCurrent(ticket))
                co_return;
            _state.facebookProfile = std::move(profile);
        } else {
            InstagramProfile profile = co_await _services.loadInstagramProfile(id);
            if (!self || !_state.profile.isCurrent(ticket))
                co_return;
            _state.instagramProfile = std::move(profile);
        }
        _state.profile.set({});
    } catch (...) {
        const QString error = describeException(std::current_exception());
        debugPrint(QStringLiteral("[AccountDetail] Profile load error: ") + error);
        if (!self || !_state.profile.isCurrent(ticket))
            co_return;
        _state.profile.fail(profileErrorText(friendlyErrorMessage(std::current_exception())));
    }
    Q_EMIT changed();
}

QCoro::Task<> AccountDetailViewModel::loadPosts()
{
    const LoadState::Ticket ticket = _state.posts.begin();
    QPointer<AccountDetailViewModel> self(this);
    const QString id = _platformUserId;
    const bool facebook = isFacebook();
    try {
        if (facebook) {
            QList<FacebookPost> posts = co_await _services.loadFacebookPosts(id);
            if (!self || !_state.posts.isCurrent(ticket))
                co_return;
            _state.facebookPosts = std::move(posts);
        } else {
            QList<InstagramPost> posts = co_await _services.loadInstagramPosts(id);
            if (!self || !_state.posts.isCurrent(ticket))
                co_return;
            _state.instagramPosts = std::move(posts);
        }
        ++_state.postsVersion;
        _state.posts.set({});
    } catch (...) {
        debugPrint(QStringLiteral("[AccountDetail] Posts load error: ")
            + describeException(std::current_exception()));
        if (!self || !_state.posts.isCurrent(ticket))
            co_return;
        _state.posts.fail(QStringLiteral("Could not load posts"));
    }
    Q_EMIT changed();
}
