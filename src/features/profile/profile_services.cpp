#include "features/profile/profile_services.h"

#include "net/dio_client.h"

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
