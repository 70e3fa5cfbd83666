#pragma once

#include "base/json.h"
#include "data/planning/planning_client.h"

#include <QCoro/QCoroTask>
#include <QString>

// One kind of output the assistant can produce.
struct SkillCatalogItem {
    QString key;
    QString label;
    QString description;
    QString category;
    QString status = QStringLiteral("tbd"); // "partial" marks an early version

    // Every present value must be a text ("isEnabled" a boolean), else
    // json::TypeError.
    static SkillCatalogItem fromJson(const Json& json);
};

// The skills catalogue ("/skills"). A reply counts when it has {"success":
// true}, {"status": "success"} or a "data" member; the items are "data",
// else the body. Failures are logged and rethrown.
class SkillRepository : public PlanningClient {
public:
    explicit SkillRepository(DioClient* client);
    QCoro::Task<QList<SkillCatalogItem>> list() const;
};
