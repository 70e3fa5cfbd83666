#include "features/profile/profile_store.h"

#include "base/debug_print.h"
#include "net/dio_client.h"
#include "platform/data_cache.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace profile_store {

const QStringList& promptKeys()
{
    static const QStringList keys { u"relevancePrompt"_s, u"tweetCreationPrompt"_s,
        u"linkedinPostCreationPrompt"_s, u"posterCreationPrompt"_s, u"videoCreationPrompt"_s,
        u"memeCreationPrompt"_s };
    return keys;
}

QMap<QString, QString> promptsFrom(const Json& source)
{
    QMap<QString, QString> prompts;
    for (const QString& key : promptKeys()) {
        const std::string name = key.toStdString();
        const Json* value = source.is_object() ? json::find(source, name.c_str()) : nullptr;
        prompts.insert(key, value && !value->is_null() ? json::printed(*value) : QString());
    }
    return prompts;
}

const QList<CreationPromptRow>& creationPromptRows()
{
    static const QList<CreationPromptRow> rows {
        { u"tweetCreationPrompt"_s, u"Tweet Creation"_s, u"x"_s, u"Guide how tweets are crafted"_s },
        { u"linkedinPostCreationPrompt"_s, u"LinkedIn Post"_s, u"linkedin"_s,
            u"Shape your professional posts"_s },
        { u"posterCreationPrompt"_s, u"Poster Creation"_s, u"media"_s, u"Set poster design guidelines"_s },
        { u"videoCreationPrompt"_s, u"Video Creation"_s, u"play"_s, u"Direct video content style"_s },
        { u"memeCreationPrompt"_s, u"Meme Creation"_s, u"magic"_s, u"Tune meme tone and humor"_s },
    };
    return rows;
}

QString profileText(const std::optional<Json>& profile, const char* key)
{
    if (!profile || !profile->is_object())
        return {};
    const Json* value = json::find(*profile, key);
    return value && !value->is_null() ? json::printed(*value) : QString();
}

QString researchContext(const std::optional<Json>& profile)
{
    return profileText(profile, "researchContext");
}

QString researchPreview(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit) + u"..."_s;
}

QString statusText(DecisionStatus status)
{
    switch (status) {
    case DecisionStatus::ACTIVE:
        return u"Active"_s;
    case DecisionStatus::PAUSED:
        return u"Paused"_s;
    case DecisionStatus::COMPLETED:
        return u"Completed"_s;
    case DecisionStatus::ARCHIVED:
        return u"Archived"_s;
    }
    return {};
}

QString priorityText(DecisionPriority priority)
{
    switch (priority) {
    case DecisionPriority::LOW:
        return u"Low"_s;
    case DecisionPriority::MEDIUM:
        return u"Medium"_s;
    case DecisionPriority::HIGH:
        return u"High"_s;
    case DecisionPriority::CRITICAL:
        return u"Urgent"_s;
    }
    return {};
}

QCoro::Task<QMap<QString, QString>> loadPrompts(ProfileServices services)
{
    Json source;
    try {
        source = co_await services.prompts();
    } catch (const std::exception& e) {
        debugPrint(u"Error fetching prompts: "_s + QString::fromUtf8(e.what()));
        source = Json();
    }
    co_return promptsFrom(source);
}

QCoro::Task<QList<Decision>> loadDecisions(ProfileServices services)
{
    QList<Decision> decisions;
    try {
        decisions = co_await services.decisions();
    } catch (const std::exception& e) {
        debugPrint(u"Error fetching decisions: "_s + QString::fromUtf8(e.what()));
        decisions.clear();
    }
    co_return decisions;
}

QCoro::Task<bool> savePrompt(ProfileServices services, QString key, QString text)
{
    try {
        co_await services.savePrompt(key, text);
    } catch (const std::exception&) {
        co_return false;
    }
    services.clear(u"user_prompts"_s);
    co_return true;
}

QCoro::Task<> editPrompt(QPointer<QObject> owner, ProfileServices services, QString key, QString title,
    std::function<QString()> read, std::function<void(const QString& text)> show)
{
    std::optional<QString> result;
    if (services.editInstructions)
        result = co_await services.editInstructions(title, read());
    if (!owner || !result)
        co_return;
    const QString old = read();
    show(*result);
    const bool saved = co_await savePrompt(services, key, *result);
    if (saved || !owner)
        co_return;
    show(old);
    services.presenter.error(u"Failed to update"_s, u"Please try again."_s);
}

QString leaderContextKey(const QString& leaderId)
{
    return u"leader_context_"_s + leaderId;
}

Json leaderContextValue(const Json& body)
{
    if (body.is_null())
        return Json::object();
    if (body.is_object()) {
        const Json* data = json::find(body, "data");
        if (data && !data->is_null())
            return *data;
    }
    return body;
}

Json mergeLeaderProfile(const Json& context)
{
    const Json* userMember = context.is_object() ? json::find(context, "user") : nullptr;
    const Json* profileMember = context.is_object() ? json::find(context, "profile") : nullptr;
    const Json user = userMember && userMember->is_object() ? *userMember : Json::object();
    const Json profile = profileMember && profileMember->is_object() ? *profileMember : Json::object();
    Json merged = profile;
    for (auto it = user.begin(); it != user.end(); ++it)
        merged[it.key()] = it.value();
    for (const char* key : { "name", "email", "avatar" }) {
        const Json* fromUser = json::find(user, key);
        const Json* fromProfile = json::find(profile, key);
        if (fromUser && !fromUser->is_null())
            merged[key] = *fromUser;
        else if (fromProfile)
            merged[key] = *fromProfile;
        else
            merged[key] = nullptr;
    }
    return merged;
}

QCoro::Task<Json> loadLeaderProfile(ProfileServices services, QString leaderId)
{
    QPointer<DioClient> guard(services.http());
    DataCache::Fetch fetch = [guard]() -> QCoro::Task<Json> {
        if (!guard)
            throw std::runtime_error("The HTTP client is gone");
        HttpResponse response = co_await guard->get(u"/user/context-for-llm"_s, RequestOptions::quiet());
        co_return leaderContextValue(response.body());
    };
    const QString key = leaderContextKey(leaderId);
    const Json context = co_await DataCache::getOrFetch(7200, std::move(fetch), key);
    co_return mergeLeaderProfile(context);
}

QString avatarInitial(const QString& name)
{
    if (name.isEmpty())
        return u"?"_s;
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

} // namespace profile_store
