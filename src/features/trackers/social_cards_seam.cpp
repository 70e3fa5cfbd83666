#include "features/trackers/social_cards_seam.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_row_skeleton.h"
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
    Q_UNUSED(platform);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    if (loading) {
        for (int i = 0; i < 3; ++i)
            column->addWidget(new ElegantRowSkeleton(3));
        return box;
    }
    if (error) {
        column->addWidget(new KitLabel(*error), 0, Qt::AlignHCenter);
        auto* again = new TextActionButton(u"Retry"_s);
        QObject::connect(again, &TextActionButton::activated, box, [retry] {
            if (retry)
                retry();
        });
        column->addWidget(again, 0, Qt::AlignHCenter);
        return box;
    }
    if (posts.isEmpty()) {
        column->addWidget(new KitLabel(u"No posts yet"_s, KitText::small, ink(&AppTheme::txtSecondary)), 0,
            Qt::AlignHCenter);
        return box;
    }
    column->addWidget(new KitLabel(u"Recent Posts"_s, KitText::title));
    for (const Json& post : posts) {
        auto* card = new ElegantCard;
        auto* face = new QWidget;
        auto* lines = new QVBoxLayout(face);
        lines->setContentsMargins(0, 0, 0, 0);
        QString text;
        for (const char* key : { "message", "caption", "text", "title" }) {
            text = postMember(post, key);
            if (!text.isEmpty())
                break;
        }
        auto* body = new KitLabel(text.isEmpty() ? u"(no text)"_s : text, KitText::small);
        body->setMaxLines(6);
        lines->addWidget(body);
        QString when = postMember(post, "createdAt");
        if (when.isEmpty())
            when = postMember(post, "timestamp");
        if (when.isEmpty())
            when = postMember(post, "created_time");
        if (!when.isEmpty())
            lines->addWidget(new KitLabel(when, KitText::captionLight, ink(&AppTheme::txtTertiary)));
        card->setChild(face);
        column->addWidget(card);
    }
    return box;
}
