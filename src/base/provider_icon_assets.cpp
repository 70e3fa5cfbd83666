#include "base/provider_icon_assets.h"

#include <QHash>

namespace {

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> t = {
        { QStringLiteral("twitter"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("x"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("youtube"), QStringLiteral("assets/icons/youtube.svg") },
        { QStringLiteral("facebook"), QStringLiteral("assets/icons/facebook.svg") },
        { QStringLiteral("instagram"), QStringLiteral("assets/icons/instagram.svg") },
        { QStringLiteral("linkedin"), QStringLiteral("assets/icons/linkedin.svg") },
        { QStringLiteral("reddit"), QStringLiteral("assets/icons/reddit.svg") },
        { QStringLiteral("news"), QStringLiteral("assets/icons/news.svg") },
        { QStringLiteral("newspaper"), QStringLiteral("assets/icons/newspaper.svg") },
        { QStringLiteral("telegram"), QStringLiteral("assets/icons/telegram.svg") },
        { QStringLiteral("whatsapp"), QStringLiteral("assets/icons/whatsapp.svg") },
        { QStringLiteral("medium"), QStringLiteral("assets/icons/medium.svg") },
        { QStringLiteral("pinterest"), QStringLiteral("assets/icons/pinterest.svg") },
        { QStringLiteral("tiktok"), QStringLiteral("assets/icons/tiktok.svg") },
        { QStringLiteral("snapchat"), QStringLiteral("assets/icons/snapchat.svg") },
        { QStringLiteral("quora"), QStringLiteral("assets/icons/quora.svg") },
        { QStringLiteral("github"), QStringLiteral("assets/icons/github.svg") },
        { QStringLiteral("email"), QStringLiteral("assets/icons/email.svg") },
        { QStringLiteral("meta_ads"), QStringLiteral("assets/icons/facebook.svg") },
        { QStringLiteral("rtsp_camera"), QStringLiteral("assets/icons/automated.svg") },
        { QStringLiteral("manual_csv"), QStringLiteral("assets/icons/automated.svg") },
        { QStringLiteral("webhook_generic"), QStringLiteral("assets/icons/automated.svg") },
        { QStringLiteral("connection"), QStringLiteral("assets/icons/automated.svg") },
    };
    return t;
}

} // namespace

std::optional<QString> providerIconAsset(
    const std::optional<QString>& key, const std::optional<QString>& fallback)
{
    if (!key || key->isEmpty())
        return fallback;
    const auto it = table().constFind(key->toLower());
    if (it == table().constEnd())
        return fallback;
    return *it;
}

bool isKnownProviderIconKey(const QString& key)
{
    return table().contains(key.toLower());
}
