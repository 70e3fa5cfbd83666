#include "features/trackers/social_cards_seam.h"

#include "ui/social/social_post_list.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString postMember(const Json& item, const char* key)
{
    const Json* value = item.is_object() ? json::find(item, key) : nullptr;
    if (!value || value->is_null())
        return {};
    return value->is_string() ? QString::fromStdString(value->get<std::string>())
                              : QString::fromStdString(value->dump());
}

} // namespace

QWidget* makeSocialProfileCard(const Json& item, const QString& platform, const QString& title)
{
    Q_UNUSED(platform);
    auto* card = new ElegantCard;
    auto* face = new QWidget;
    auto* lines = new QVBoxLayout(face);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(new KitLabel(title, KitText::title));
    const QString username = postMember(item, "username");
    const QString handle = username.isEmpty() ? postMember(item, "handle") : username;
    if (!handle.isEmpty())
        lines->addWidget(new KitLabel(u"@"_s + handle, KitText::small, ink(&AppTheme::txtSecondary)));
    const QString followers = postMember(item, "followerCount");
    if (!followers.isEmpty())
        lines->addWidget(
            new KitLabel(followers + u" followers"_s, KitText::small, ink(&AppTheme::txtSecondary)));
    card->setChild(face);
    return card;
}

QWidget* makeSocialPostList(const QString& platform, const QList<Json>& posts, bool loading,
    const std::optional<QString>& error, std::function<void()> retry)
{
    // Public posts: no account of ours, so no comments and no moderation
    // (the list never reaches the port).
    auto* list
        = new SocialPostList(nullptr, FeaturePresenter {}, [] { return QDateTime::currentDateTime(); });
    SocialPostListModel::Parameters parameters;
    parameters.platform = platform;
    for (const Json& post : posts)
        parameters.posts << SocialPostSource { post };
    parameters.postsVersion = 1;
    parameters.isLoading = loading;
    parameters.error = error;
    list->setParameters(std::move(parameters), std::move(retry));
    return list;
}
