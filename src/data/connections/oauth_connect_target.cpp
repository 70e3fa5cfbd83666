#include "data/connections/oauth_connect_target.h"

namespace {

struct TargetRow {
    const char* word;
    const char* provider;
    const char* product; // nullptr: none
};

constexpr TargetRow targetRows[] = {
    { "twitter", "twitter", nullptr },
    { "x", "twitter", nullptr },
    { "linkedin", "linkedin", nullptr },
    { "linkedincommunity", "linkedinCommunity", nullptr },
    { "linkedin community", "linkedinCommunity", nullptr },
    { "facebook", "facebook", nullptr },
    { "meta", "facebook", nullptr },
    { "reddit", "reddit", nullptr },
    { "snapchat", "snapchat", nullptr },
    { "google", "google", nullptr },
    { "whatsapp", "facebook", "meta_whatsapp" },
    { "instagram", "facebook", "meta_facebook" },
    { "youtube", "google", "google_youtube" },
};

} // namespace

std::optional<OAuthConnectTarget> resolveOAuthConnectTarget(const QString& word)
{
    const QString key = word.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    for (const TargetRow& row : targetRows) {
        if (key == QLatin1String(row.word)) {
            OAuthConnectTarget target;
            target.provider = QLatin1String(row.provider);
            if (row.product)
                target.product = QString::fromLatin1(row.product);
            return target;
        }
    }
    return std::nullopt;
}

QCoro::Task<bool> OAuthLinkCheckService::willHijackTwitterOAuth()
{
    co_return false;
}
