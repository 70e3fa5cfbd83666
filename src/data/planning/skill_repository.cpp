#include "data/planning/skill_repository.h"

SkillCatalogItem SkillCatalogItem::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "skill"));
    r.optBoolean("isEnabled");
    return SkillCatalogItem { r.string("key"), r.string("label"), r.string("description"),
        r.string("category"), r.string("status", QStringLiteral("tbd")) };
}

SkillRepository::SkillRepository(DioClient* client)
    : PlanningClient(client, "SkillRepository")
{ }

QCoro::Task<QList<SkillCatalogItem>> SkillRepository::list() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(QStringLiteral("/skills"));
        const Json body = response.body().is_null() ? Json::object() : response.body();
        const Json& object = json::requireObject(body, "body");
        const Json* data = json::find(object, "data");
        const bool good = envelope::confirmsSuccess(object) || data;
        QList<SkillCatalogItem> items;
        const Json& list = data ? *data : object;
        if (good && list.is_array()) {
            for (const Json& item : list)
                items.append(SkillCatalogItem::fromJson(item));
        }
        co_return items;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("list error: ") + failureText(failure));
    std::rethrow_exception(failure);
}
