#include "data/core/team_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "platform/data_cache.h"

#include <QPointer>

#include <stdexcept>

const QString TeamService::membersCacheKey = QStringLiteral("team_members_raw");

namespace {

const QString membersPath = QStringLiteral("/teams/members");

QString memberPath(const QString& userId)
{
    return membersPath + QLatin1Char('/') + url_utils::pathSegment(userId);
}

bool isSuccess(const Json& body)
{
    if (!body.is_object())
        return false;
    const auto it = body.find("status");
    return it != body.end() && it->is_string() && it->get<std::string>() == "success";
}

const Json* dataOf(const Json& body)
{
    if (!body.is_object())
        return nullptr;
    const auto it = body.find("data");
    return it == body.end() ? nullptr : &*it;
}

QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void log(const QString& line)
{
    debugPrint(QStringLiteral("[TeamService] ") + line);
}

std::optional<QString> textAt(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

} // namespace

TeamService::TeamService(DioClient* client)
    : _client(client)
{ }

User TeamService::userFromMember(const Json& member)
{
    User user;
    user.id = textAt(member, "userId").value_or(QString());
    user.email = textAt(member, "email").value_or(QString());
    user.name = textAt(member, "name");
    user.phone = textAt(member, "phone");
    user.avatar = textAt(member, "avatar");
    return user;
}

QCoro::Task<PaginatedResponse<TeamMember>> TeamService::getTeamMembers(
    PaginationParams params, bool rethrowOnError) const
{
    std::exception_ptr failure;
    try {
        RequestOptions options;
        options.query = params.toQueryParams();
        const HttpResponse response = co_await _client->get(membersPath, options);
        const Json& body = response.body();
        if (!isSuccess(body)) {
            if (rethrowOnError)
                throw std::runtime_error("Failed to fetch team members: unexpected response");
            co_return PaginatedResponse<TeamMember>::empty(params);
        }
        const Json* data = dataOf(body);
        if (data && data->is_object() && data->contains("items"))
            co_return PaginatedResponse<TeamMember>::fromJson(*data, &TeamMember::fromJson);
        PaginatedResponse<TeamMember> page = PaginatedResponse<TeamMember>::empty(params);
        if (data && data->is_array()) {
            for (const Json& item : *data)
                page.items.append(TeamMember::fromJson(item));
        }
        page.pagination.total = page.items.size();
        page.pagination.totalPages = 1;
        co_return page;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to fetch team members: ") + errorText(failure));
    if (rethrowOnError)
        std::rethrow_exception(failure);
    co_return PaginatedResponse<TeamMember>::empty(params);
}

QCoro::Task<std::optional<Json>> TeamService::getTeamMemberDetails(QString userId) const
{
    try {
        const HttpResponse response = co_await _client->get(memberPath(userId));
        const Json& body = response.body();
        const Json* data = isSuccess(body) ? dataOf(body) : nullptr;
        if (data && data->is_object())
            co_return *data;
        co_return std::nullopt;
    } catch (...) {
        log(QStringLiteral("Failed to fetch team member details: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<TeamMemberAccess>> TeamService::getTeamMemberDetailsBatch(QStringList userIds) const
{
    QList<TeamMemberAccess> entries;
    for (qsizetype from = 0; from < userIds.size(); from += batchSize) {
        Json ids = Json::array();
        for (const QString& id : userIds.mid(from, batchSize))
            ids.push_back(id.toStdString());
        const Json body { { "ids", ids } };
        const HttpResponse response = co_await _client->post(membersPath + QStringLiteral("/batch"), body);
        if (!isSuccess(response.body()))
            throw std::runtime_error("Failed to fetch team member details");
        const Json* data = dataOf(response.body());
        if (data && data->is_array()) {
            for (const Json& item : *data) {
                if (item.is_object())
                    entries.append(TeamMemberAccess::fromJson(item));
            }
        }
    }
    co_return entries;
}

QCoro::Task<std::optional<QList<User>>> TeamService::getTeamMembersAsUsers() const
{
    try {
        // The background refresh may outlive this object, not the client.
        QPointer<DioClient> client = _client;
        DataCache::Fetch fetch = [client]() -> QCoro::Task<Json> {
            if (!client)
                throw std::runtime_error("the HTTP client is gone");
            const HttpResponse response = co_await client->get(membersPath);
            const Json& body = response.body();
            if (!isSuccess(body))
                co_return Json::array();
            const Json* data = dataOf(body);
            if (data && data->is_array())
                co_return *data;
            if (data && data->is_object()) {
                const auto items = data->find("items");
                if (items != data->end() && items->is_array())
                    co_return *items;
            }
            co_return Json::array();
        };
        const QString key = membersCacheKey;
        const Json stored = co_await DataCache::getOrFetch(membersCacheSeconds, std::move(fetch), key);
        if (!stored.is_array())
            co_return std::nullopt;
        QList<User> users;
        for (const Json& member : stored) {
            if (member.is_object())
                users.append(userFromMember(member));
        }
        co_return users;
    } catch (...) {
        log(QStringLiteral("Failed to fetch team members as users: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> TeamService::updateMemberProfile(QString userId, QString role,
    std::optional<QString> introduction, std::optional<QString> responsibilities) const
{
    try {
        Json body { { "role", role.toStdString() } };
        if (introduction)
            body["introduction"] = introduction->toStdString();
        if (responsibilities)
            body["responsibilities"] = responsibilities->toStdString();
        const HttpResponse response = co_await _client->patch(memberPath(userId), body);
        co_return isSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to update member profile: ") + errorText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> TeamService::updateMemberPermissions(
    QString userId, QList<std::pair<QString, bool>> permissions) const
{
    try {
        Json flags = Json::object();
        for (const auto& [key, value] : permissions)
            flags[key.toStdString()] = value;
        const Json body { { "permissions", flags } };
        const HttpResponse response
            = co_await _client->patch(memberPath(userId) + QStringLiteral("/permissions"), body);
        co_return isSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to update member permissions: ") + errorText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> TeamService::removeTeamMember(QString userId) const
{
    try {
        const HttpResponse response = co_await _client->del(memberPath(userId));
        co_return isSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to remove team member: ") + errorText(std::current_exception()));
    }
    co_return false;
}
