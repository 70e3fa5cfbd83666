#include "features/trackers/tracked_social_widgets.h"

#include "ui/social/social_post_list.h"

#include "ui/content/tracked_source_cards.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget* makeSocialProfileCard(const Json& item, const QString& platform, const QString& title)
{
    Q_UNUSED(title);
    // The page is a Facebook page or an Instagram account.
    const SocialPlatform known = socialPlatformFromKey(platform).value_or(SocialPlatform::facebook);
    SocialProfileCard::Options options;
    options.headerMode = true;
    return new SocialProfileCard(item, known, options);
}

SocialPostList* makeSocialPostList()
{
    // Public posts: no account of ours, so no comments and no moderation
    // (the list never reaches the port).
    return new SocialPostList(nullptr, FeaturePresenter {}, [] { return QDateTime::currentDateTime(); });
}

void showSocialPosts(SocialPostList* list, const QString& platform, const QList<Json>& posts, quint64 version,
    const LoadState& load, std::function<void()> retry)
{
    SocialPostListModel::Parameters parameters;
    parameters.platform = platform;
    for (const Json& post : posts)
        parameters.posts << SocialPostSource { post };
    parameters.postsVersion = version;
    parameters.load = load;
    list->setParameters(std::move(parameters), std::move(retry));
}
