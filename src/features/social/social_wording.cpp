#include "features/social/social_wording.h"

#include "base/url_utils.h"
#include "ui/kit/kit_icons.h"

namespace {

struct SocialPlatformRow {
    const char* key;
    const char* label;
    const char* icon;
};

constexpr SocialPlatformRow socialPlatformRows[] = {
    { "FACEBOOK", "Facebook", "facebook" },
    { "INSTAGRAM", "Instagram", "instagram" },
    { "LINKEDIN", "LinkedIn", "linkedin" },
    { "YOUTUBE", "YouTube", "youtube" },
    { "TWITTER", "Twitter / X", "x" },
};

const SocialPlatformRow* socialPlatformRow(const QString& platform)
{
    const QString key = platform.toUpper();
    for (const auto& row : socialPlatformRows) {
        if (key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

} // namespace

QStringList socialOfferedPlatformKeys()
{
    return { QStringLiteral("FACEBOOK"), QStringLiteral("INSTAGRAM"), QStringLiteral("LINKEDIN"),
        QStringLiteral("YOUTUBE"), QStringLiteral("TWITTER") };
}

QString socialPlatformLabel(const QString& platform)
{
    const auto* row = socialPlatformRow(platform);
    return row ? QString::fromLatin1(row->label) : platform;
}

QString socialPlatformIcon(const QString& platform, const QString& fallback)
{
    const auto* row = socialPlatformRow(platform);
    return QStringLiteral("assets/icons/") + (row ? QString::fromLatin1(row->icon) : fallback)
        + QStringLiteral(".svg");
}

QList<SMAccount> filteredSocialAccounts(const QList<SMAccount>& accounts, const QStringList& selected)
{
    if (selected.isEmpty())
        return accounts;
    QList<SMAccount> out;
    for (const SMAccount& account : accounts) {
        if (selected.contains(account.platform.toUpper()))
            out << account;
    }
    return out;
}

QStringList offeredSocialPlatforms(const QList<SMAccount>& accounts)
{
    QStringList held;
    QStringList rest;
    for (const QString& key : socialOfferedPlatformKeys()) {
        const bool has = std::any_of(accounts.begin(), accounts.end(),
            [&](const SMAccount& account) { return account.platform.toUpper() == key; });
        (has ? held : rest) << key;
    }
    return held + rest;
}

QString socialAccountsSubtitle(qsizetype shown, const QStringList& selected)
{
    QString words;
    if (selected.isEmpty())
        words = QStringLiteral("connected accounts");
    else if (selected.size() == 1)
        words = socialPlatformLabel(selected.first()) + QStringLiteral(" accounts");
    else
        words = QStringLiteral("accounts");
    return QString::number(shown) + QLatin1Char(' ') + words;
}

QString socialFilterLabel(const QStringList& selected)
{
    if (selected.isEmpty())
        return QStringLiteral("All platforms");
    if (selected.size() == 1)
        return socialPlatformLabel(selected.first());
    return QString::number(selected.size()) + QStringLiteral(" platforms");
}

QString socialAccountRoute(const SMAccount& account)
{
    const QString id = account.platformUserId ? *account.platformUserId : account.id;
    return QStringLiteral("/your-activity/") + url_utils::pathSegment(account.platform.toLower())
        + QLatin1Char('/') + url_utils::pathSegment(id);
}

QString socialAccountName(const SMAccount& account)
{
    if (account.displayName)
        return *account.displayName;
    if (account.username)
        return *account.username;
    return account.platform;
}

QString socialAccountStatus(const SMAccount& account, bool* active)
{
    const QString status = account.accountStatus.value_or(QStringLiteral("UNKNOWN"));
    if (active)
        *active = status.toUpper() == QLatin1String("ACTIVE");
    return status;
}

int socialAccountColumns(int logicalWidth)
{
    return logicalWidth > 900 ? 3 : logicalWidth > 500 ? 2 : 1;
}

KitIcon socialPlatformGlyph(const QString& platform, const QString& fallback)
{
    const QString key = platform.toUpper();
    if (key == QLatin1String("FACEBOOK"))
        return KitIcon::thumbsUp;
    if (key == QLatin1String("INSTAGRAM"))
        return KitIcon::camera;
    if (key == QLatin1String("LINKEDIN"))
        return KitIcon::briefcase;
    if (key == QLatin1String("YOUTUBE"))
        return KitIcon::circlePlay;
    if (key == QLatin1String("TWITTER"))
        return KitIcon::atSign;
    return fallback == QLatin1String("account") ? KitIcon::user : KitIcon::activity;
}
