#pragma once

#include "data/planning/skill_repository.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class DioClient;

// The profile pages' seam. A default-constructed value uses the
// application's client; tests replace single members.
struct ProfileServices {
    DioClient* client = nullptr; // null: the shared client
    // The skills catalogue; unset: SkillRepository over the client.
    std::function<QCoro::Task<QList<SkillCatalogItem>>()> listSkills;

    DioClient* http() const;
    QCoro::Task<QList<SkillCatalogItem>> skills() const;
};
