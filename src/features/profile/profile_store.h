#pragma once

#include "base/json.h"
#include "data/planning/decision.h"
#include "features/profile/profile_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// What the Personalize hub and the landing profile page read and write of
// the leader's profile: the profile and prompts through the cache ("profile"
// and "user_prompts", 7,200 s), the first rules, and the one prompt save.
namespace profile_store {

// The six prompt keys, in order.
const QStringList& promptKeys();
// Each of the six keys with the source's value as text ("" when missing,
// null or the source is not an object).
QMap<QString, QString> promptsFrom(const Json& source);

// A content-creation prompt row of the hub.
struct CreationPromptRow {
    QString key;
    QString title;
    QString iconName; // "assets/icons/<name>.svg"
    QString subtitle;
};
const QList<CreationPromptRow>& creationPromptRows();

// The research context of a profile ("" when missing or null), and its
// preview: the first `limit` characters and "..." when longer.
QString researchContext(const std::optional<Json>& profile);
QString researchPreview(const QString& text, int limit);
// A member of the profile as text ("" when missing or null).
QString profileText(const std::optional<Json>& profile, const char* key);

QString statusText(DecisionStatus status); // "Active", ...
QString priorityText(DecisionPriority priority); // "Low", ... "Urgent"

// The prompts: the cached reply read into the six keys; a failure writes
// "Error fetching prompts: " + the error and gives six empty prompts.
QCoro::Task<QMap<QString, QString>> loadPrompts(ProfileServices services);
// The rules: a failure writes "Error fetching decisions: " + the error and
// gives none.
QCoro::Task<QList<Decision>> loadDecisions(ProfileServices services);
// PUT of one prompt; on success the cached prompts are dropped. False when
// the server refused or could not be reached.
QCoro::Task<bool> savePrompt(ProfileServices services, QString key, QString text);
// The instructions editor over the prompt `key` (titled `title`): its answer
// is shown at once through `show` and saved; a failed save shows what `read`
// gave just before again and says "Failed to update". Nothing more happens
// once `owner` is gone.
QCoro::Task<> editPrompt(QPointer<QObject> owner, ProfileServices services, QString key, QString title,
    std::function<QString()> read, std::function<void(const QString& text)> show);

// The member acting for a leader reads the leader's profile from GET
// "/user/context-for-llm" under this cache key.
QString leaderContextKey(const QString& leaderId); // "leader_context_" + id
// The value kept for that reply: its "data" when the body is an object
// with a non-null "data", else the body (an empty object for null).
Json leaderContextValue(const Json& body);
// The leader's profile from that value: "profile" with every member of
// "user" written over it, then "name", "email" and "avatar" from "user"
// unless null there, else from "profile".
Json mergeLeaderProfile(const Json& context);
// Reads the leader's profile through the cache (7,200 s). Failures reach
// the caller.
QCoro::Task<Json> loadLeaderProfile(ProfileServices services, QString leaderId);
// The avatar's letter: the name's first character upper-cased; "?" for an
// empty name.
QString avatarInitial(const QString& name);

} // namespace profile_store
