#include "data/onboarding_lab/lab_plan_rows.h"

#include "data/onboarding_lab/seed_reader.h"

namespace onboarding_lab {

namespace {
Json labRowText(const QString& text)
{
    return json::toStd(text);
}

Json labRowOptionalText(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json();
}

QString labRowItemPath(const QString& where, const char* key, std::size_t index)
{
    const QString base = where.isEmpty() ? QString::fromUtf8(key) : where + QLatin1Char('.') + key;
    return base + QStringLiteral("[%1]").arg(index);
}
} // namespace

Json jsonOfTexts(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(json::toStd(text));
    return list;
}

QStringList textsOfJson(const Json& list)
{
    QStringList texts;
    if (!list.is_array())
        return texts;
    for (const Json& item : list) {
        if (item.is_string())
            texts << json::toQString(item.get<std::string>());
    }
    return texts;
}

LabGoal LabGoal::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabGoal goal;
    goal.goalId = r.text("goalId");
    goal.title = r.text("title");
    goal.intent = r.text("nlIntent");
    goal.metric = r.text("metric");
    goal.rationale = r.text("rationale");
    goal.lane = r.text("lane");
    goal.picked = r.boolOr("picked", true);
    return goal;
}

LabPlanSheet LabPlanSheet::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabPlanSheet sheet;
    sheet.sheetId = r.text("sheetId");
    sheet.templateName = r.text("template");
    sheet.title = r.text("title");
    sheet.goalIds = textsOfJson(r.texts("goalIds"));
    sheet.strategyId = r.textOr("strategyId", {});
    sheet.rows = r.list("rows");
    sheet.questions = r.list("questions");
    for (std::size_t i = 0; i < sheet.rows.size(); ++i)
        SeedReader::requireMap(sheet.rows[i], labRowItemPath(where, "rows", i));
    for (std::size_t i = 0; i < sheet.questions.size(); ++i)
        SeedReader::requireMap(sheet.questions[i], labRowItemPath(where, "questions", i));
    return sheet;
}

Json LabPlanSheet::toJson() const
{
    Json out = Json::object();
    out["sheetId"] = labRowText(sheetId);
    out["template"] = labRowText(templateName);
    out["title"] = labRowText(title);
    out["goalIds"] = jsonOfTexts(goalIds);
    out["strategyId"] = labRowText(strategyId);
    out["rows"] = rows;
    out["questions"] = questions;
    out["approved"] = approved;
    out["approvedAt"] = labRowOptionalText(approvedAt);
    return out;
}

LabRulesFlagRow LabRulesFlagRow::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabRulesFlagRow row;
    row.key = r.text("key");
    row.condition = r.text("condition");
    row.matters = r.text("matters");
    row.streams = textsOfJson(r.texts("streams"));
    row.action = r.text("action");
    row.selected = r.boolOr("selected", true);
    return row;
}

Json LabRulesFlagRow::toJson() const
{
    Json out = Json::object();
    out["key"] = labRowText(key);
    out["condition"] = labRowText(condition);
    out["matters"] = labRowText(matters);
    out["streams"] = jsonOfTexts(streams);
    out["action"] = labRowText(action);
    out["selected"] = selected;
    return out;
}

LabRulesSkipRow LabRulesSkipRow::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabRulesSkipRow row;
    row.key = r.text("key");
    row.condition = r.text("condition");
    row.streams = textsOfJson(r.texts("streams"));
    row.selected = r.boolOr("selected", true);
    return row;
}

Json LabRulesSkipRow::toJson() const
{
    Json out = Json::object();
    out["key"] = labRowText(key);
    out["condition"] = labRowText(condition);
    out["streams"] = jsonOfTexts(streams);
    out["selected"] = selected;
    return out;
}

LabTrackingRow LabTrackingRow::fromSeed(const Json& map, bool isDateRow, const QString& where)
{
    const SeedReader r(map, where);
    LabTrackingRow row;
    row.rowId = r.text("rowId");
    row.why = r.textOr("why", {});
    row.ticked = r.boolOr("ticked", true);
    if (isDateRow) {
        row.title = r.optionalText("title");
        row.source = row.title.value_or(QString());
        row.date = r.optionalText("date");
        row.recurrence = r.textOr("recurrence", QStringLiteral("one-time"));
        return row;
    }
    row.source = r.textOr("source", {});
    row.identifier = r.optionalText("identifier");
    row.cadenceMinutes = r.optionalInteger("cadenceMinutes");
    row.cadenceOptions = r.listOr("cadenceOptions");
    for (std::size_t i = 0; i < row.cadenceOptions.size(); ++i)
        SeedReader::requireMap(row.cadenceOptions[i], labRowItemPath(where, "cadenceOptions", i));
    row.automatic = r.boolOr("automatic", false);
    return row;
}

Json LabTrackingRow::toJson(bool isDateRow) const
{
    Json out = Json::object();
    out["rowId"] = labRowText(rowId);
    if (isDateRow) {
        out["title"] = labRowText(title.value_or(source));
        out["date"] = labRowOptionalText(date);
        out["recurrence"] = labRowText(recurrence.isEmpty() ? QStringLiteral("one-time") : recurrence);
        out["why"] = labRowText(why);
        out["ticked"] = ticked;
        return out;
    }
    out["source"] = labRowText(source);
    if (identifier)
        out["identifier"] = labRowText(*identifier);
    out["cadenceMinutes"] = cadenceMinutes ? Json(*cadenceMinutes) : Json();
    out["cadenceOptions"] = cadenceOptions;
    out["why"] = labRowText(why);
    out["ticked"] = ticked;
    if (automatic)
        out["automatic"] = true;
    return out;
}

LabTrackingSection LabTrackingSection::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabTrackingSection section;
    section.key = r.text("key");
    section.title = r.textOr("title", {});
    section.helpsWithGoalIds = textsOfJson(r.textsOr("helpsWithGoalIds"));
    section.helpsWithLine = r.textOr("helpsWithLine", {});
    section.connectMode = r.optionalText("connectMode");
    section.connectProviders = r.listOr("connectProviders");
    for (std::size_t i = 0; i < section.connectProviders.size(); ++i)
        SeedReader::requireMap(section.connectProviders[i], labRowItemPath(where, "connectProviders", i));
    const Json rows = r.listOr("rows");
    const bool dates = section.isDates();
    for (std::size_t i = 0; i < rows.size(); ++i)
        section.rows << LabTrackingRow::fromSeed(rows[i], dates, labRowItemPath(where, "rows", i));
    if (r.has("add")) {
        const Json addMap = r.map("add");
        const SeedReader add(addMap, r.keyPath("add"));
        section.addKind = add.optionalText("kind");
        section.addPlaceholder = add.optionalText("placeholder");
    }
    return section;
}

Json LabTrackingSection::toJson() const
{
    Json out = Json::object();
    out["key"] = labRowText(key);
    out["title"] = labRowText(title);
    out["helpsWith"]
        = { { "goalIds", jsonOfTexts(helpsWithGoalIds) }, { "line", labRowText(helpsWithLine) } };
    if (connectMode)
        out["connect"] = { { "mode", labRowText(*connectMode) }, { "providers", connectProviders } };
    Json list = Json::array();
    const bool dates = isDates();
    for (const LabTrackingRow& row : rows)
        list.push_back(row.toJson(dates));
    out["rows"] = std::move(list);
    if (addKind)
        out["add"] = { { "kind", labRowText(*addKind) },
            { "placeholder", labRowText(addPlaceholder.value_or(QString())) } };
    return out;
}

LabDecisionRow LabDecisionRow::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabDecisionRow row;
    row.rowKey = r.text("rowKey");
    row.condition = r.textOr("condition", {});
    row.severity = r.textOr("severity", QStringLiteral("routine"));
    row.streams = textsOfJson(r.textsOr("streams"));
    row.actions = textsOfJson(r.textsOr("actions"));
    row.ticked = r.boolOr("ticked", true);
    row.editable = r.boolOr("editable", true);
    return row;
}

Json LabDecisionRow::toJson() const
{
    Json out = Json::object();
    out["rowKey"] = labRowText(rowKey);
    out["condition"] = labRowText(condition);
    out["severity"] = labRowText(severity);
    out["streams"] = jsonOfTexts(streams);
    out["actions"] = jsonOfTexts(actions);
    out["ticked"] = ticked;
    out["editable"] = editable;
    return out;
}

LabDecisionGroup LabDecisionGroup::fromSeed(const Json& map, const QString& where)
{
    const SeedReader r(map, where);
    LabDecisionGroup group;
    group.key = r.text("key");
    group.title = r.textOr("title", {});
    const Json rows = r.listOr("rows");
    for (std::size_t i = 0; i < rows.size(); ++i)
        group.rows << LabDecisionRow::fromSeed(rows[i], labRowItemPath(where, "rows", i));
    return group;
}

Json LabDecisionGroup::toJson() const
{
    Json out = Json::object();
    out["key"] = labRowText(key);
    out["title"] = labRowText(title);
    Json list = Json::array();
    for (const LabDecisionRow& row : rows)
        list.push_back(row.toJson());
    out["rows"] = std::move(list);
    return out;
}

} // namespace onboarding_lab
