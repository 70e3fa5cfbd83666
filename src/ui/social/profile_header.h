#pragma once

#include "ui/kit/elegant_card.h"

#include <QList>
#include <QString>

#include <optional>

class SocialAvatar;

// One figure of a profile: its label and its already formatted value.
struct ProfileStat {
    QString label;
    QString value;
};

// The header card of a social account: the round picture (or the name's
// first letter on an accent tint), the name in bold with the subtitle under
// it (two lines at most), and the figures spread evenly in a row under them.
class ProfileHeader : public ElegantCard {
    Q_OBJECT
public:
    ProfileHeader(std::optional<QString> avatarUrl, const QString& name, std::optional<QString> subtitle,
        const QList<ProfileStat>& stats, QWidget* parent = nullptr);

    SocialAvatar* avatar() const { return _avatar; }

private:
    SocialAvatar* _avatar;
};
