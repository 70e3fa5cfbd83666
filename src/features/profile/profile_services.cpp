#include "features/profile/profile_services.h"

#include "auth/user_service.h"
#include "data/planning/decision_repository.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/pagination_params.h"
#include "platform/data_cache.h"

#include <QPointer>

namespace {

std::function<ProfileCompetitorsSlot()>& profileCompetitorsBuilder()
{
    static std::function<ProfileCompetitorsSlot()> builder;
    return builder;
}

} // namespace

DioClient* ProfileServices::http() const
{
    return client ? client : &DioClient::instance();
}

QCoro::Task<QList<SkillCatalogItem>> ProfileServices::skills() const
{
    if (listSkills)
        co_return co_await listSkills();
    const SkillRepository repository(http());
    co_return co_await repository.list();
}

QCoro::Task<Json> ProfileServices::profile() const
{
    if (fetchProfile)
        co_return co_await fetchProfile();
    co_return co_await UserService::fetchUserProfile(*http());
}

QCoro::Task<Json> ProfileServices::prompts() const
{
    if (fetchPrompts)
        co_return co_await fetchPrompts();
    QPointer<DioClient> guard(http());
    DataCache::Fetch fetch = [guard]() -> QCoro::Task<Json> {
        if (!guard)
            throw std::runtime_error("The HTTP client is gone");
        HttpResponse response = co_await guard->get(QStringLiteral("/user/prompts"), RequestOptions::quiet());
        co_return response.body();
    };
    const QString key = QStringLiteral("user_prompts");
    co_return co_await DataCache::getOrFetch(7200, std::move(fetch), key);
}

QCoro::Task<> ProfileServices::savePrompt(QString key, QString text) const
{
    if (putPrompt) {
        co_await putPrompt(key, text);
        co_return;
    }
    Json body = Json::object();
    body[key.toStdString()] = text.toStdString();
    const QString path = QStringLiteral("/user/prompts");
    co_await http()->put(path, body, RequestOptions::quiet());
}

QCoro::Task<QList<Decision>> ProfileServices::decisions(int limit) const
{
    if (listDecisions)
        co_return co_await listDecisions();
    const DecisionRepository repository(http());
    PaginationParams params;
    params.page = 1;
    params.limit = limit;
    PaginatedResponse<Decision> page = co_await repository.getDecisions(params);
    co_return page.items;
}

void ProfileServices::clear(const QString& key) const
{
    if (clearCache)
        clearCache(key);
    else
        DataCache::clear(key);
}

QCoro::Task<std::any> ProfileServices::open(QString location) const
{
    if (push)
        co_return co_await push(location);
    co_return co_await pushOn(appRouter(), location);
}

void setProfileCompetitorsBuilder(std::function<ProfileCompetitorsSlot()> builder)
{
    profileCompetitorsBuilder() = std::move(builder);
}

ProfileCompetitorsSlot buildProfileCompetitors()
{
    const auto& builder = profileCompetitorsBuilder();
    return builder ? builder() : ProfileCompetitorsSlot {};
}
