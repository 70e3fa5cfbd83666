#include "features/social/account_detail_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/core/format_utils.h"
#include "features/social/social_wording.h"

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
    _state.profileLoading = true;
    _state.postsLoading = true;
    _state.profileError.reset();
    _state.postsError.reset();
    Q_EMIT changed();
    // Both start at once; the refresh ends when both have.
    auto profile = loadProfile();
    auto posts = loadPosts();
    co_await profile;
    co_await posts;
}

void AccountDetailViewModel::retryProfile()
{
    _state.profileLoading = true;
    _state.profileError.reset();
    Q_EMIT changed();
    runDetached(loadProfile());
}

void AccountDetailViewModel::retryPosts()
{
    _state.postsLoading = true;
    _state.postsError.reset();
    Q_EMIT changed();
    runDetached(loadPosts());
}

QCoro::Task<> AccountDetailViewModel::loadProfile()
{
    QPointer<AccountDetailViewModel> self(this);
    const QString id = _platformUserId;
    const bool facebook = isFacebook();
    try {
        if (facebook) {
            FacebookProfile profile = co_await _services.loadFacebookProfile(id);
            if (!self)
                co_return;
            _state.facebookProfile = std::move(profile);
        } else {
            InstagramProfile profile = co_await _services.loadInstagramProfile(id);
            if (!self)
                co_return;
            _state.instagramProfile = std::move(profile);
        }
    } catch (...) {
        const QString error = describeException(std::current_exception());
        debugPrint(QStringLiteral("[AccountDetail] Profile load error: ") + error);
        if (!self)
            co_return;
        _state.profileError = profileErrorText(error);
    }
    if (!self)
        co_return;
    _state.profileLoading = false;
    Q_EMIT changed();
}

QCoro::Task<> AccountDetailViewModel::loadPosts()
{
    QPointer<AccountDetailViewModel> self(this);
    const QString id = _platformUserId;
    const bool facebook = isFacebook();
    try {
        if (facebook) {
            QList<FacebookPost> posts = co_await _services.loadFacebookPosts(id);
            if (!self)
                co_return;
            _state.facebookPosts = std::move(posts);
        } else {
            QList<InstagramPost> posts = co_await _services.loadInstagramPosts(id);
            if (!self)
                co_return;
            _state.instagramPosts = std::move(posts);
        }
        ++_state.postsVersion;
    } catch (...) {
        debugPrint(QStringLiteral("[AccountDetail] Posts load error: ")
            + describeException(std::current_exception()));
        if (!self)
            co_return;
        _state.postsError = QStringLiteral("Could not load posts");
    }
    if (!self)
        co_return;
    _state.postsLoading = false;
    Q_EMIT changed();
}
