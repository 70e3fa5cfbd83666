#include "data/planning/sequence.h"

#include "data/planning/planning_json.h"
#include "net/wire_enum.h"

#include <algorithm>

namespace {

const char* const kSequenceStatuses[] = { "ACTIVE", "PAUSED", "ARCHIVED" };
const char* const kSequenceLabels[] = { "Active", "Paused", "Archived", "Unknown" };
const char* const kEnrollmentStatuses[]
    = { "ACTIVE", "WAITING", "PAUSED", "REPLIED", "COMPLETED", "STOPPED" };
const char* const kStepEvents[] = { "drafted", "sent", "failed", "stopped" };

std::optional<QDateTime> sequenceDate(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v || !v->is_string() || v->get<std::string>().empty())
        return std::nullopt;
    return json::parseDateTime(json::toQString(v->get<std::string>()));
}

qint64 sequenceInt(const Json& object, const char* key)
{
    return planning_json::truncated(object, key).value_or(0);
}

template<typename T> QList<T> sortedSteps(const Json* list)
{
    QList<T> steps;
    for (const Json& item : planning_json::objectsIn(list))
        steps.append(T::fromJson(item));
    std::stable_sort(steps.begin(), steps.end(), [](const T& a, const T& b) { return a.order < b.order; });
    return steps;
}

} // namespace

namespace sequence_enums {

SequenceStatus statusFromWire(const std::optional<QString>& text)
{
    return memberNamed(text, kSequenceStatuses, SequenceStatus::unknown, Qt::CaseInsensitive);
}

EnrollmentStatus enrollmentStatusFromWire(const std::optional<QString>& text)
{
    return memberNamed(text, kEnrollmentStatuses, EnrollmentStatus::unknown, Qt::CaseInsensitive);
}

SequenceStepEventType stepEventFromWire(const std::optional<QString>& text)
{
    return memberNamed(text, kStepEvents, SequenceStepEventType::unknown, Qt::CaseInsensitive);
}

QString wire(SequenceStatus status)
{
    return status == SequenceStatus::unknown ? QString()
                                             : QString::fromLatin1(kSequenceStatuses[int(status)]);
}

QString wire(EnrollmentStatus status)
{
    return status == EnrollmentStatus::unknown ? QString()
                                               : QString::fromLatin1(kEnrollmentStatuses[int(status)]);
}

QString label(SequenceStatus status)
{
    return QString::fromLatin1(kSequenceLabels[int(status)]);
}

} // namespace sequence_enums

SequenceStep SequenceStep::fromJson(const Json& json)
{
    const json::Reader r(json);
    r.optString("channel");
    return SequenceStep { sequenceInt(json, "order"), sequenceInt(json, "offsetMinutes"),
        r.optString("brief") };
}

SequenceLaneCounts SequenceLaneCounts::fromJson(const Json& json)
{
    SequenceLaneCounts c;
    c.running = sequenceInt(json, "running");
    c.waitingOnYou = sequenceInt(json, "waitingOnYou");
    c.stalled = sequenceInt(json, "stalled");
    c.paused = sequenceInt(json, "paused");
    c.replied = sequenceInt(json, "replied");
    c.completed = sequenceInt(json, "completed");
    c.stopped = sequenceInt(json, "stopped");
    return c;
}

Sequence Sequence::fromJson(const Json& json)
{
    const json::Reader r(json);
    Sequence s;
    s.id = planning_json::textForm(json, "id");
    const QString name = r.string("name");
    if (!name.trimmed().isEmpty())
        s.name = name;
    s.status = sequence_enums::statusFromWire(r.optString("status"));
    s.description = r.optString("description");
    s.steps = sortedSteps<SequenceStep>(r.raw("steps"));
    s.stopOnReply = r.boolean("stopOnReply", true);
    s.maxSteps = planning_json::truncated(json, "maxSteps");
    if (const Json* count = r.raw("_count"); count && count->is_object())
        s.enrollmentCount = planning_json::truncated(*count, "enrollments");
    if (const Json* lanes = r.raw("laneCounts"); lanes && lanes->is_object())
        s.laneCounts = SequenceLaneCounts::fromJson(*lanes);
    return s;
}

qint64 Sequence::effectiveStepCount() const
{
    const qint64 count = steps.size();
    return maxSteps && *maxSteps < count ? *maxSteps : count;
}

SequenceDraft SequenceDraft::fromJson(const Json& json)
{
    const json::Reader r(json);
    r.optString("channel");
    r.optString("toAddress");
    return SequenceDraft { sequenceInt(json, "stepOrder"), r.optString("subject"), r.optString("body"),
        planning_json::optTextForm(json, "pendingActionId") };
}

SequenceStepEvent SequenceStepEvent::fromJson(const Json& json)
{
    const json::Reader r(json);
    r.optString("error");
    return SequenceStepEvent { sequenceInt(json, "order"),
        sequence_enums::stepEventFromWire(r.optString("event")), sequenceDate(json, "at"),
        r.optString("subject") };
}

SequenceEnrollment SequenceEnrollment::fromJson(const Json& json)
{
    const json::Reader r(json);
    SequenceEnrollment e;
    e.id = planning_json::textForm(json, "id");
    e.status = sequence_enums::enrollmentStatusFromWire(r.optString("status"));
    e.currentStep = sequenceInt(json, "currentStep");
    if (const Json* contact = r.raw("contact"); contact && contact->is_object()) {
        const json::Reader c(*contact);
        e.contactName = c.optString("name");
        e.contactEmail = c.optString("email");
    }
    e.stage = r.optString("stage");
    e.nextFireAt = sequenceDate(json, "nextFireAt");
    e.lastTouchAt = sequenceDate(json, "lastTouchAt");
    e.waitingSince = sequenceDate(json, "waitingSince");
    e.expectedBy = sequenceDate(json, "expectedBy");
    e.stalledAt = sequenceDate(json, "stalledAt");
    e.waitingOn = r.optString("waitingOn");
    e.lastErrorMessage = r.optString("lastErrorMessage");
    if (const Json* draft = r.raw("currentDraft"); draft && draft->is_object())
        e.currentDraft = SequenceDraft::fromJson(*draft);
    for (const Json& item : planning_json::objectsIn(r.raw("stepHistory")))
        e.stepHistory.append(SequenceStepEvent::fromJson(item));
    planning_json::truncated(json, "fireCount");
    return e;
}

QString SequenceEnrollment::displayContact() const
{
    const QString name = contactName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    const QString email = contactEmail.value_or(QString()).trimmed();
    if (!email.isEmpty())
        return email;
    return QStringLiteral("Unnamed contact");
}

bool SequenceEnrollment::hasSendError() const
{
    return lastErrorMessage && !lastErrorMessage->trimmed().isEmpty();
}

bool SequenceEnrollment::isStalled() const
{
    return status == EnrollmentStatus::waiting && stalledAt.has_value();
}

bool SequenceEnrollment::isReplyWait() const
{
    return status == EnrollmentStatus::waiting && waitingOn == QStringLiteral("reply");
}

bool SequenceEnrollment::isOperatorWait() const
{
    return status == EnrollmentStatus::waiting && (!waitingOn || *waitingOn == QLatin1String("operator"));
}

QMap<qint64, SequenceStepEvent> SequenceEnrollment::stepHistoryByOrder() const
{
    QMap<qint64, SequenceStepEvent> byOrder;
    for (const SequenceStepEvent& event : stepHistory)
        byOrder.insert(event.order, event);
    return byOrder;
}

FollowUpPlanLibraryEntry FollowUpPlanLibraryEntry::fromJson(const Json& json)
{
    using planning_json::textForm;
    return FollowUpPlanLibraryEntry { textForm(json, "tag"), textForm(json, "title"),
        textForm(json, "summary"), textForm(json, "category"), sequenceInt(json, "stepCount"),
        planning_json::isTrue(json, "imported") };
}

FollowUpPlanLibraryEntry FollowUpPlanLibraryEntry::copyWith() const
{
    FollowUpPlanLibraryEntry copy = *this;
    copy.imported = true;
    return copy;
}

FollowUpPlanLibraryStep FollowUpPlanLibraryStep::fromJson(const Json& json)
{
    return FollowUpPlanLibraryStep { sequenceInt(json, "order"), sequenceInt(json, "offsetMinutes"),
        planning_json::optTextForm(json, "brief") };
}

FollowUpPlanLibraryDetail FollowUpPlanLibraryDetail::fromJson(const Json& json)
{
    using planning_json::textForm;
    const json::Reader r(json);
    FollowUpPlanLibraryDetail d;
    d.title = textForm(json, "title");
    d.summary = textForm(json, "summary");
    d.category = textForm(json, "category");
    d.stopOnReply = r.boolean("stopOnReply", true);
    d.steps = sortedSteps<FollowUpPlanLibraryStep>(r.raw("steps"));
    return d;
}

FollowUpPlanImportResult FollowUpPlanImportResult::fromJson(const Json& json)
{
    return FollowUpPlanImportResult { planning_json::optTextForm(json, "sequenceId"),
        planning_json::isTrue(json, "created") };
}
