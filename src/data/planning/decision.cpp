#include "data/planning/decision.h"

#include "data/planning/planning_json.h"
#include "net/wire_enum.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kDecisionStatusNames[] = { "ACTIVE", "PAUSED", "COMPLETED", "ARCHIVED" };
const char* const kDecisionPriorityNames[] = { "LOW", "MEDIUM", "HIGH", "CRITICAL" };
const char* const kDecisionOriginWire[] = { "RELEVANCE_PROMPT", "TOLMEN_AUTHORING", "MANUAL", "MIGRATION" };

QString decisionPreview(const QString& text)
{
    return text.size() <= 80 ? text : text.left(80) + QStringLiteral("...");
}

QDateTime decisionTime(const json::Reader& r, const char* key)
{
    return r.optDateTime(key).value_or(QDateTime::currentDateTime());
}

} // namespace

namespace decision_enums {

DecisionStatus statusFromString(const std::optional<QString>& text)
{
    return memberNamed(text, kDecisionStatusNames, DecisionStatus::ACTIVE, Qt::CaseInsensitive);
}

DecisionPriority priorityFromString(const std::optional<QString>& text)
{
    if (text && text->toUpper() == QLatin1String("URGENT"))
        return DecisionPriority::CRITICAL;
    return memberNamed(text, kDecisionPriorityNames, DecisionPriority::MEDIUM, Qt::CaseInsensitive);
}

DecisionOrigin originFromString(const std::optional<QString>& text)
{
    return memberNamed(text, kDecisionOriginWire, DecisionOrigin::manual, Qt::CaseInsensitive);
}

DecisionExecutionType executionTypeFromString(const std::optional<QString>& text)
{
    return text && text->toUpper() == QLatin1String("DRAFT") ? DecisionExecutionType::draft
                                                             : DecisionExecutionType::conversation;
}

QString name(DecisionStatus status)
{
    return QString::fromLatin1(kDecisionStatusNames[int(status)]);
}

QString name(DecisionPriority priority)
{
    return QString::fromLatin1(kDecisionPriorityNames[int(priority)]);
}

QString wire(DecisionOrigin origin)
{
    return QString::fromLatin1(kDecisionOriginWire[int(origin)]);
}

} // namespace decision_enums

DecisionAction DecisionAction::fromJson(const Json& json)
{
    const json::Reader r(json);
    DecisionAction a;
    a.id = r.optString("id");
    a.prose = r.string("prose").trimmed();
    int score = 5;
    if (const Json* v = r.raw("relevanceScore")) {
        if (v->is_number())
            score = int(std::trunc(v->get<double>()));
        else if (v->is_string()) {
            bool ok = false;
            const int parsed = json::toQString(v->get<std::string>()).toInt(&ok);
            score = ok ? parsed : 5;
        }
    }
    a.relevanceScore = std::clamp(score, 1, 10);
    if (const Json* v = r.raw("sortOrder"); v && v->is_number())
        a.sortOrder = int(std::trunc(v->get<double>()));
    a.requiresApproval = r.optBoolean("requiresApproval");
    return a;
}

Json DecisionAction::toJson() const
{
    Json out = Json::object();
    if (id)
        out["id"] = json::toStd(*id);
    out["prose"] = json::toStd(prose);
    out["relevanceScore"] = relevanceScore;
    out["sortOrder"] = sortOrder;
    if (requiresApproval)
        out["requiresApproval"] = *requiresApproval;
    return out;
}

DecisionExecution DecisionExecution::fromJson(const Json& json)
{
    const json::Reader r(json);
    DecisionExecution e;
    e.type = decision_enums::executionTypeFromString(json::lenientString(json, "type"));
    e.summary = planning_json::textForm(json, "summary").trimmed();
    e.status = planning_json::textForm(json, "status").trimmed();
    const std::optional<QString> created = planning_json::optTextForm(json, "createdAt");
    e.createdAt
        = (created ? json::parseDateTime(*created) : std::nullopt).value_or(QDateTime::currentDateTime());
    return e;
}

Decision Decision::fromJson(const Json& json)
{
    const json::Reader r(json);
    Decision d;
    d.id = r.string("id");
    d.userId = r.string("userId");
    d.condition = r.string("condition");
    d.action = r.string("action");
    d.description = r.string("description");
    d.status = decision_enums::statusFromString(r.optString("status"));
    d.priority = decision_enums::priorityFromString(r.optString("priority"));
    d.relevanceScore = int(r.integer("relevanceScore", 5));
    d.triggerCount = int(r.integer("triggerCount", 0));
    d.lastTriggeredAt = r.optDateTime("lastTriggeredAt");
    d.createdAt = decisionTime(r, "createdAt");
    d.updatedAt = decisionTime(r, "updatedAt");
    d.deletedAt = r.optDateTime("deletedAt");
    // In "sortOrder", ties in the order sent: each action goes after the
    // last one whose order is not greater.
    for (const Json& item : planning_json::objectsIn(r.raw("actions"))) {
        DecisionAction action = DecisionAction::fromJson(item);
        const auto at = std::upper_bound(d.actions.cbegin(), d.actions.cend(), action.sortOrder,
            [](int order, const DecisionAction& placed) { return order < placed.sortOrder; });
        d.actions.insert(at, std::move(action));
    }
    d.alertsOperator = r.boolean("alertsOperator", true);
    d.origin = decision_enums::originFromString(r.optString("origin"));
    d.boundTo = r.stringList("boundTo");
    return d;
}

Json Decision::toJson() const
{
    Json list = Json::array();
    for (const DecisionAction& a : actions)
        list.push_back(a.toJson());
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["userId"] = json::toStd(userId);
    out["condition"] = json::toStd(condition);
    out["action"] = json::toStd(action);
    out["description"] = json::toStd(description);
    out["status"] = json::toStd(decision_enums::name(status));
    out["priority"] = json::toStd(decision_enums::name(priority));
    out["triggerCount"] = triggerCount;
    out["lastTriggeredAt"] = json::orNull(lastTriggeredAt);
    out["createdAt"] = json::toStd(json::dateTimeText(createdAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    out["deletedAt"] = json::orNull(deletedAt);
    out["actions"] = list;
    out["origin"] = json::toStd(decision_enums::wire(origin));
    out["boundTo"] = planning_json::stringsJson(boundTo);
    return out;
}

Decision Decision::copyWith(const DecisionChanges& changes) const
{
    Decision copy = *this;
    if (changes.actions)
        copy.actions = *changes.actions;
    if (changes.alertsOperator)
        copy.alertsOperator = *changes.alertsOperator;
    if (changes.relevanceScore)
        copy.relevanceScore = *changes.relevanceScore;
    return copy;
}

QString Decision::conditionPreview() const
{
    return decisionPreview(condition);
}

QString Decision::actionPreview() const
{
    return decisionPreview(action);
}
