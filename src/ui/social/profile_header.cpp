#include "ui/social/profile_header.h"

#include "ui/kit/kit_label.h"
#include "ui/social/social_avatar.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ProfileHeader::ProfileHeader(std::optional<QString> avatarUrl, const QString& name,
    std::optional<QString> subtitle, const QList<ProfileStat>& stats, QWidget* parent)
    : ElegantCard(CardStyle { KitInsets::all(20), 16 }, parent)
{
    const QString letter = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    _avatar = new SocialAvatar(56, letter, SocialAvatar::Fill::accentTint);
    if (avatarUrl && !avatarUrl->isEmpty())
        _avatar->setPictureUrl(*avatarUrl);

    auto body = bodyLayout();
    Zoom::setSpacing(this, body, 16);
    auto top = new QHBoxLayout;
    Zoom::setSpacing(this, top, 16);
    top->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto names = new QVBoxLayout;
    Zoom::setSpacing(this, names, 4);
    auto title = new KitLabel(name, KitText::title.withWeight(700));
    title->setMaxLines(1);
    names->addWidget(title);
    if (subtitle && !subtitle->isEmpty()) {
        auto sub = new KitLabel(*subtitle, KitText::small, ink(&AppTheme::txtSecondary));
        sub->setMaxLines(2);
        names->addWidget(sub);
    }
    names->addStretch(1);
    top->addLayout(names, 1);
    body->addLayout(top);

    if (!stats.isEmpty()) {
        auto figures = new QHBoxLayout;
        for (const ProfileStat& stat : stats) {
            auto cell = new QVBoxLayout;
            cell->setSpacing(0);
            auto value = new KitLabel(stat.value, KitText::title.withWeight(700));
            value->setAlignment(Qt::AlignHCenter);
            auto label = new KitLabel(stat.label, KitText::captionLight, ink(&AppTheme::txtSecondary));
            label->setAlignment(Qt::AlignHCenter);
            cell->addWidget(value);
            cell->addWidget(label);
            figures->addLayout(cell, 1);
        }
        body->addLayout(figures);
    }
}
