#include "data/planning/goal.h"

#include "base/month_names.h"
#include "data/planning/planning_json.h"

#include <QRegularExpression>

#include <cmath>

namespace {

struct GoalWord {
    const char* wire;
    const char* alternate;
};

const GoalWord kGoalStatusWords[] = { { "pending", nullptr }, { "active", nullptr },
    { "off_pace", "off-pace" }, { "on_pace", "on-pace" }, { "achieved", nullptr }, { "abandoned", nullptr } };
const GoalWord kHorizonWords[]
    = { { "window", nullptr }, { "ongoing", nullptr }, { "lifespan_of_anchor", "lifespan-of-anchor" } };
const GoalWord kTargetKindWords[] = { { "numeric", nullptr }, { "qualitative", nullptr } };
const GoalWord kDirectionWords[]
    = { { "higher_is_better", "higher-is-better" }, { "lower_is_better", "lower-is-better" } };

template<typename E, std::size_t N>
E goalWordMatch(const std::optional<QString>& text, const GoalWord (&words)[N], E fallback)
{
    if (!text)
        return fallback;
    const QString lower = text->toLower();
    for (std::size_t i = 0; i < N; ++i) {
        if (lower == QLatin1String(words[i].wire)
            || (words[i].alternate && lower == QLatin1String(words[i].alternate)))
            return E(i);
    }
    return fallback;
}

// A non-empty text parsed as a date; anything else gives none. A time
// written with an offset ("+05:30") is held at that offset, so that its
// calendar day reads as written; "Z" gives UTC, no designator local time.
std::optional<QDateTime> goalDate(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v || !v->is_string() || v->get<std::string>().empty())
        return std::nullopt;
    const QString text = json::toQString(v->get<std::string>());
    std::optional<QDateTime> time = json::parseDateTime(text);
    static const QRegularExpression offset(QStringLiteral("[T t]\\S*([+-])(\\d{2}):?(\\d{2})?$"));
    const QRegularExpressionMatch m = offset.match(text);
    if (time && m.hasMatch()) {
        const int seconds = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60)
            * (m.captured(1) == QLatin1String("-") ? -1 : 1);
        time = time->toOffsetFromUtc(seconds);
    }
    return time;
}

QString goalDateText(const QDateTime& time)
{
    const QDate d = time.date();
    return QString::number(d.day()) + QLatin1Char(' ') + month_names::shortName(d.month()) + QLatin1Char(' ')
        + QString::number(d.year());
}

QString goalNumber(double value)
{
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

void putText(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::toStd(*value);
}

void putTime(Json& out, const char* key, const std::optional<QDateTime>& value)
{
    if (value)
        out[key] = json::toStd(json::dateTimeText(*value));
}

void putNumber(Json& out, const char* key, const std::optional<double>& value)
{
    if (value)
        out[key] = *value;
}

QStringList touchesOf(const json::Reader& r)
{
    const Json* touches = r.raw("touches");
    if (touches && !touches->is_array())
        throw json::TypeError("touches", "array", *touches);
    return planning_json::textForms(touches);
}

} // namespace

namespace goal_enums {

GoalStatus statusFromWire(const std::optional<QString>& text)
{
    return goalWordMatch(text, kGoalStatusWords, GoalStatus::pending);
}

GoalHorizonKind horizonFromWire(const std::optional<QString>& text)
{
    return goalWordMatch(text, kHorizonWords, GoalHorizonKind::ongoing);
}

GoalTargetKind targetKindFromWire(const std::optional<QString>& text)
{
    return goalWordMatch(text, kTargetKindWords, GoalTargetKind::numeric);
}

GoalMetricDirection directionFromWire(const std::optional<QString>& text)
{
    return goalWordMatch(text, kDirectionWords, GoalMetricDirection::higherIsBetter);
}

QString wire(GoalStatus status)
{
    return QString::fromLatin1(kGoalStatusWords[int(status)].wire);
}

QString wire(GoalHorizonKind kind)
{
    return QString::fromLatin1(kHorizonWords[int(kind)].wire);
}

QString wire(GoalTargetKind kind)
{
    return QString::fromLatin1(kTargetKindWords[int(kind)].wire);
}

QString wire(GoalMetricDirection direction)
{
    return QString::fromLatin1(kDirectionWords[int(direction)].wire);
}

} // namespace goal_enums

Goal Goal::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    Goal g;
    g.id = textForm(json, "id");
    g.userId = textForm(json, "userId");
    g.anchorSubjectId = textForm(json, "anchorSubjectId");
    g.anchorSubjectName = r.optString("anchorSubjectName");
    g.touches = touchesOf(r);
    g.parentGoalId = r.optString("parentGoalId");
    g.name = r.string("name");
    g.metricName = r.string("metricName");
    g.metricUnit = r.optString("metricUnit");
    g.metricDirection = goal_enums::directionFromWire(r.optString("metricDirection"));
    g.targetKind = goal_enums::targetKindFromWire(r.optString("targetKind"));
    g.targetValue = r.optNumber("targetValue");
    g.targetDescription = r.optString("targetDescription");
    g.horizonKind = goal_enums::horizonFromWire(r.optString("horizonKind"));
    g.horizonStart = goalDate(json, "horizonStart");
    g.horizonEnd = goalDate(json, "horizonEnd");
    g.derivationRaw = r.optString("derivationRaw");
    g.status = goal_enums::statusFromWire(r.optString("status"));
    g.currentValue = r.optNumber("currentValue");
    g.projectedAttainment = r.optNumber("projectedAttainment");
    g.attainmentRationale = r.optString("attainmentRationale");
    g.lastAttainmentAt = goalDate(json, "lastAttainmentAt");
    g.lastTransitionAt = goalDate(json, "lastTransitionAt");
    g.authoredAt = goalDate(json, "authoredAt").value_or(QDateTime::currentDateTime());
    g.updatedAt = goalDate(json, "updatedAt").value_or(QDateTime::currentDateTime());
    g.deletedAt = goalDate(json, "deletedAt");
    return g;
}

Json Goal::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["userId"] = json::toStd(userId);
    out["anchorSubjectId"] = json::toStd(anchorSubjectId);
    putText(out, "anchorSubjectName", anchorSubjectName);
    out["touches"] = planning_json::stringsJson(touches);
    putText(out, "parentGoalId", parentGoalId);
    out["name"] = json::toStd(name);
    out["metricName"] = json::toStd(metricName);
    putText(out, "metricUnit", metricUnit);
    out["metricDirection"] = json::toStd(goal_enums::wire(metricDirection));
    out["targetKind"] = json::toStd(goal_enums::wire(targetKind));
    putNumber(out, "targetValue", targetValue);
    putText(out, "targetDescription", targetDescription);
    out["horizonKind"] = json::toStd(goal_enums::wire(horizonKind));
    putTime(out, "horizonStart", horizonStart);
    putTime(out, "horizonEnd", horizonEnd);
    putText(out, "derivationRaw", derivationRaw);
    out["status"] = json::toStd(goal_enums::wire(status));
    putNumber(out, "currentValue", currentValue);
    putNumber(out, "projectedAttainment", projectedAttainment);
    putText(out, "attainmentRationale", attainmentRationale);
    putTime(out, "lastAttainmentAt", lastAttainmentAt);
    putTime(out, "lastTransitionAt", lastTransitionAt);
    out["authoredAt"] = json::toStd(json::dateTimeText(authoredAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    putTime(out, "deletedAt", deletedAt);
    return out;
}

QString Goal::horizonLabel() const
{
    switch (horizonKind) {
    case GoalHorizonKind::lifespanOfAnchor:
        return QStringLiteral("Lifespan of anchor");
    case GoalHorizonKind::ongoing:
        return QStringLiteral("Ongoing");
    case GoalHorizonKind::window:
        break;
    }
    if (horizonStart && horizonEnd)
        return goalDateText(*horizonStart) + QStringLiteral(" → ") + goalDateText(*horizonEnd);
    return QStringLiteral("Window");
}

QString Goal::targetLabel() const
{
    if (targetKind == GoalTargetKind::qualitative) {
        const QString description = targetDescription.value_or(QString()).trimmed();
        return QStringLiteral("target outcome: ")
            + (description.isEmpty() ? QStringLiteral("—") : description);
    }
    if (!targetValue)
        return QStringLiteral("—");
    QString label = QStringLiteral("target ") + goalNumber(*targetValue);
    const QString unit = metricUnit.value_or(QString()).trimmed();
    if (!unit.isEmpty())
        label += QLatin1Char(' ') + unit;
    return label;
}

std::optional<GoalStatusCounts> GoalStatusCounts::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    using planning_json::truncated;
    GoalStatusCounts c;
    c.pending = truncated(json, "pending").value_or(0);
    c.active = truncated(json, "active").value_or(0);
    c.onPace = truncated(json, "onPace").value_or(0);
    c.offPace = truncated(json, "offPace").value_or(0);
    c.achieved = truncated(json, "achieved").value_or(0);
    truncated(json, "abandoned");
    return c;
}

GoalLibraryEntry GoalLibraryEntry::fromJson(const Json& json)
{
    using planning_json::textForm;
    return GoalLibraryEntry { textForm(json, "tag"), textForm(json, "title"), textForm(json, "summary"),
        textForm(json, "category"), textForm(json, "metricLabel"), textForm(json, "targetHint"),
        textForm(json, "intent") };
}

GoalSpec GoalSpec::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    GoalSpec s;
    s.name = textForm(json, "name");
    s.anchorSubjectId = textForm(json, "anchorSubjectId");
    s.touches = touchesOf(r);
    s.parentGoalId = r.optString("parentGoalId");
    s.metricName = textForm(json, "metricName");
    s.metricUnit = r.optString("metricUnit");
    s.metricDirection = goal_enums::directionFromWire(r.optString("metricDirection"));
    s.targetKind = goal_enums::targetKindFromWire(r.optString("targetKind"));
    s.targetValue = r.optNumber("targetValue");
    s.targetDescription = r.optString("targetDescription");
    s.horizonKind = goal_enums::horizonFromWire(r.optString("horizonKind"));
    s.horizonStart = goalDate(json, "horizonStart");
    s.horizonEnd = goalDate(json, "horizonEnd");
    s.derivationRaw = r.optString("derivationRaw");
    if (const Json* derivation = r.raw("derivation"); derivation && derivation->is_object())
        s.derivation = *derivation;
    s.updatesGoalId = r.optString("updatesGoalId");
    return s;
}

Json GoalSpec::toJson() const
{
    Json out = Json::object();
    out["name"] = json::toStd(name);
    out["anchorSubjectId"] = json::toStd(anchorSubjectId);
    out["touches"] = planning_json::stringsJson(touches);
    putText(out, "parentGoalId", parentGoalId);
    out["metricName"] = json::toStd(metricName);
    if (metricUnit && !metricUnit->isEmpty())
        out["metricUnit"] = json::toStd(*metricUnit);
    out["metricDirection"] = json::toStd(goal_enums::wire(metricDirection));
    out["targetKind"] = json::toStd(goal_enums::wire(targetKind));
    putNumber(out, "targetValue", targetValue);
    if (targetDescription && !targetDescription->isEmpty())
        out["targetDescription"] = json::toStd(*targetDescription);
    out["horizonKind"] = json::toStd(goal_enums::wire(horizonKind));
    putTime(out, "horizonStart", horizonStart);
    putTime(out, "horizonEnd", horizonEnd);
    putText(out, "derivationRaw", derivationRaw);
    out["derivation"] = derivation ? *derivation : Json::object();
    putText(out, "updatesGoalId", updatesGoalId);
    return out;
}

GoalSpec GoalSpec::copyWith(const GoalSpecChanges& c) const
{
    GoalSpec copy = *this;
    copy.name = c.name.value_or(name);
    copy.metricName = c.metricName.value_or(metricName);
    copy.metricUnit = c.metricUnit.applyTo(metricUnit);
    copy.metricDirection = c.metricDirection.value_or(metricDirection);
    copy.targetKind = c.targetKind.value_or(targetKind);
    copy.targetValue = c.targetValue.applyTo(targetValue);
    copy.targetDescription = c.targetDescription.applyTo(targetDescription);
    copy.horizonKind = c.horizonKind.value_or(horizonKind);
    return copy;
}

GoalProposal GoalProposal::fromJson(const Json& json)
{
    const json::Reader r(json);
    GoalProposal p;
    if (const Json* spec = r.raw("proposal"); spec && spec->is_object())
        p.proposal = GoalSpec::fromJson(*spec);
    const Json ambiguities = r.array("ambiguities");
    for (const Json& item : planning_json::objectsIn(&ambiguities)) {
        json::Reader(item).optString("suggestion");
        p.ambiguities.append(GoalProposalAmbiguity { planning_json::textForm(item, "question") });
    }
    const Json prerequisites = r.object("prerequisites");
    const json::Reader pr(prerequisites);
    const Json subjects = pr.array("subjects_to_create");
    for (const Json& item : planning_json::objectsIn(&subjects))
        p.subjectsToCreate.append(GoalSubjectToCreate {
            planning_json::textForm(item, "kind"), planning_json::textForm(item, "name") });
    const Json sources = pr.array("source_adapters_to_discover");
    for (const Json& item : planning_json::objectsIn(&sources))
        p.sourceAdaptersToDiscover.append(GoalSourceToDiscover {
            planning_json::textForm(item, "intent"), json::Reader(item).optString("stream_id") });
    p.reasoning = r.optString("reasoning");
    p.treeId = r.optString("tree_id");
    return p;
}

bool GoalProposal::hasPrerequisites() const
{
    return !subjectsToCreate.isEmpty() || !sourceAdaptersToDiscover.isEmpty();
}
