#include "data/planning/mandate_proposal.h"

#include "data/planning/planning_json.h"
#include "net/wire_enum.h"

namespace {

const char* const kMandateActionTypes[]
    = { "EMPTY_ACTION", "NOTIFY", "ALERT", "DRAFT", "EXECUTE", "ESCALATE" };
const char* const kMandatePriorities[] = { "LOW", "MEDIUM", "HIGH", "URGENT" };

} // namespace

namespace mandate_enums {

MandateActionType actionTypeFromString(const std::optional<QString>& text)
{
    return memberNamed(text, kMandateActionTypes, MandateActionType::NOTIFY, Qt::CaseInsensitive);
}

MandateSpecPriority priorityFromString(const std::optional<QString>& text)
{
    return memberNamed(text, kMandatePriorities, MandateSpecPriority::MEDIUM, Qt::CaseInsensitive);
}

MandateProposalDisposition dispositionFromWire(const std::optional<QString>& text)
{
    const QString lower = text ? text->toLower() : QString();
    if (lower == QLatin1String("update"))
        return MandateProposalDisposition::update;
    if (lower == QLatin1String("extend"))
        return MandateProposalDisposition::extend;
    return MandateProposalDisposition::create;
}

QString name(MandateActionType type)
{
    return QString::fromLatin1(kMandateActionTypes[int(type)]);
}

QString name(MandateSpecPriority priority)
{
    return QString::fromLatin1(kMandatePriorities[int(priority)]);
}

} // namespace mandate_enums

MandateSpec MandateSpec::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    MandateSpec s;
    s.name = textForm(json, "name");
    s.condition = textForm(json, "condition");
    s.action = textForm(json, "action");
    s.description = r.optString("description");
    s.boundTo = textForms(r.raw("boundTo"));
    s.actionType = mandate_enums::actionTypeFromString(optTextForm(json, "actionType"));
    s.priority = mandate_enums::priorityFromString(optTextForm(json, "priority"));
    s.requiresApproval = r.boolean("requiresApproval", false);
    s.anchorSubjectIds = textForms(r.raw("anchorSubjectIds"));
    s.updatesMandateId = r.optString("updatesMandateId");
    s.extendsMandateId = r.optString("extendsMandateId");
    s.boundToAddenda = textForms(r.raw("boundToAddenda"));
    return s;
}

Json MandateSpec::toJson() const
{
    using planning_json::stringsJson;
    Json out = Json::object();
    out["name"] = json::toStd(name);
    out["condition"] = json::toStd(condition);
    out["action"] = json::toStd(action);
    if (description)
        out["description"] = json::toStd(*description);
    out["boundTo"] = stringsJson(boundTo);
    out["actionType"] = json::toStd(mandate_enums::name(actionType));
    out["priority"] = json::toStd(mandate_enums::name(priority));
    out["requiresApproval"] = requiresApproval;
    out["anchorSubjectIds"] = stringsJson(anchorSubjectIds);
    if (updatesMandateId)
        out["updatesMandateId"] = json::toStd(*updatesMandateId);
    if (extendsMandateId)
        out["extendsMandateId"] = json::toStd(*extendsMandateId);
    out["boundToAddenda"] = stringsJson(boundToAddenda);
    return out;
}

MandateSpec MandateSpec::copyWith(const MandateSpecChanges& c) const
{
    MandateSpec copy = *this;
    copy.name = c.name.value_or(name);
    copy.condition = c.condition.value_or(condition);
    copy.action = c.action.value_or(action);
    copy.actionType = c.actionType.value_or(actionType);
    copy.priority = c.priority.value_or(priority);
    copy.requiresApproval = c.requiresApproval.value_or(requiresApproval);
    return copy;
}

DecisionRowDto DecisionRowDto::fromJson(const Json& json)
{
    const json::Reader r(json);
    DecisionRowDto row;
    row.rowKey = r.string("rowKey");
    row.condition = r.string("condition");
    row.severity = r.string("severity", QStringLiteral("routine"));
    row.streams = r.stringList("streams");
    row.actions = r.stringList("actions");
    row.ticked = r.boolean("ticked", true);
    row.editable = r.boolean("editable", true);
    return row;
}

Json DecisionRowDto::toCommitJson() const
{
    Json out { { "rowKey", json::toStd(rowKey) }, { "ticked", ticked } };
    if (edited) {
        out["condition"] = json::toStd(condition);
        out["actions"] = planning_json::stringsJson(actions);
    }
    return out;
}

DecisionGroupDto DecisionGroupDto::fromJson(const Json& json)
{
    const json::Reader r(json);
    DecisionGroupDto g;
    g.key = r.has("key") ? r.string("key") : r.string("groupKey");
    g.title = r.string("title");
    for (const Json& row : planning_json::objectsIn(r.raw("rows")))
        g.rows.append(DecisionRowDto::fromJson(row));
    return g;
}
