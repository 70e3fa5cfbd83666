#include "features/planning/plan_timeline.h"

#include "base/url_utils.h"
#include "data/core/format_utils.h"
#include "data/core/task_vocabulary.h"
#include "features/planning/planning_actions.h"

#include <algorithm>

namespace plan_timeline {

QString chipText(Kind kind)
{
    switch (kind) {
    case Kind::sent:
        return QStringLiteral("Sent");
    case Kind::waitingForOk:
        return QStringLiteral("Waiting for your OK");
    case Kind::scheduled:
        return QStringLiteral("Scheduled");
    case Kind::couldntSend:
        return QStringLiteral("Couldn't send");
    case Kind::stalled:
        return QStringLiteral("Stalled");
    case Kind::comingUp:
        return QStringLiteral("Coming up");
    case Kind::stoppedReplied:
        return QStringLiteral("Stopped — they replied");
    case Kind::stoppedNeutral:
        break;
    }
    return QStringLiteral("Stopped");
}

Tone tone(Kind kind)
{
    switch (kind) {
    case Kind::sent:
    case Kind::stoppedReplied:
        return Tone::success;
    case Kind::waitingForOk:
    case Kind::stalled:
        return Tone::warning;
    case Kind::scheduled:
        return Tone::info;
    case Kind::couldntSend:
        return Tone::critical;
    case Kind::comingUp:
    case Kind::stoppedNeutral:
        break;
    }
    return Tone::neutral;
}

Dot dot(Kind kind)
{
    switch (kind) {
    case Kind::sent:
        return Dot::filled;
    case Kind::waitingForOk:
    case Kind::scheduled:
    case Kind::couldntSend:
    case Kind::stalled:
        return Dot::half;
    case Kind::comingUp:
    case Kind::stoppedReplied:
    case Kind::stoppedNeutral:
        break;
    }
    return Dot::hollow;
}

Aggregate aggregateFor(int step, const QList<SequenceEnrollment>& enrollments)
{
    Aggregate a;
    for (int index = 0; index < enrollments.size(); ++index) {
        const SequenceEnrollment& e = enrollments.at(index);
        const qint64 c = e.currentStep;
        if (step >= c && e.status == EnrollmentStatus::replied) {
            ++a.replied;
            continue;
        }
        if (step >= c && e.status == EnrollmentStatus::stopped) {
            ++a.stopped;
            continue;
        }
        if (c < step) {
            ++a.notYet;
            continue;
        }
        if (step < c || e.status == EnrollmentStatus::completed) {
            ++a.past;
            continue;
        }
        a.atThisStep.append(index);
        if (e.status == EnrollmentStatus::waiting) {
            if (e.stalledAt)
                ++a.stalled;
            else if (e.waitingOn != QStringLiteral("reply"))
                ++a.waitingOnYou;
        }
        if (e.status == EnrollmentStatus::paused && e.hasSendError())
            a.sendFailure = true;
    }
    return a;
}

Kind kindForEveryone(const Aggregate& a, int enrollmentCount)
{
    if (a.sendFailure)
        return Kind::couldntSend;
    if (a.stalled > 0)
        return Kind::stalled;
    if (a.waitingOnYou > 0)
        return Kind::waitingForOk;
    if (a.replied + a.stopped >= 1 && a.atThisStep.isEmpty() && a.notYet == 0)
        return a.past > 0 || a.stopped > 0 ? Kind::stoppedNeutral : Kind::stoppedReplied;
    if (a.past > 0 && a.past == enrollmentCount)
        return Kind::sent;
    return Kind::comingUp;
}

Kind kindForPerson(int step, const SequenceEnrollment& p)
{
    const qint64 c = p.currentStep;
    if (step >= c && p.status == EnrollmentStatus::replied)
        return Kind::stoppedReplied;
    if (step >= c && p.status == EnrollmentStatus::stopped)
        return Kind::stoppedNeutral;
    if (c < step)
        return Kind::comingUp;
    if (step < c || p.status == EnrollmentStatus::completed)
        return Kind::sent;
    switch (p.status) {
    case EnrollmentStatus::active:
        return Kind::scheduled;
    case EnrollmentStatus::paused:
        return p.hasSendError() ? Kind::couldntSend : Kind::comingUp;
    case EnrollmentStatus::waiting:
        if (p.stalledAt)
            return Kind::stalled;
        return p.isReplyWait() ? Kind::sent : Kind::waitingForOk;
    default:
        break;
    }
    return Kind::comingUp;
}

QString everyoneLine(const Aggregate& a)
{
    QStringList parts;
    const std::pair<int, const char*> pieces[] = { { a.past, " past this step" },
        { a.replied, " replied before this" }, { a.stopped, " stopped before this" },
        { a.waitingOnYou, " waiting here" }, { a.stalled, " stalled here" }, { a.notYet, " not yet" } };
    for (const auto& [count, words] : pieces) {
        if (count > 0)
            parts << QString::number(count) + QString::fromUtf8(words);
    }
    return parts.join(QStringLiteral(" · "));
}

QString dayLabel(qint64 offsetMinutes)
{
    return QStringLiteral("Day ") + QString::number(offsetMinutes / 1440);
}

QString stepNumber(int step)
{
    return QStringLiteral("%1").arg(step + 1, 2, 10, QLatin1Char('0'));
}

QString brief(const SequenceStep& step)
{
    const QString text = step.brief.value_or(QString()).trimmed();
    return text.isEmpty() ? QStringLiteral("A gentle nudge.") : text;
}

std::optional<PersonOutput> personOutput(Kind kind, int position, const SequenceStep& step,
    const SequenceEnrollment& person, bool expanded, const QDateTime& now)
{
    PersonOutput out;
    switch (kind) {
    case Kind::comingUp:
        return std::nullopt;
    case Kind::stoppedNeutral:
        out.text = QStringLiteral("Stopped");
        out.ink = Tone::neutral;
        return out;
    case Kind::stoppedReplied:
        out.text = QStringLiteral("Stopped — they replied");
        out.ink = Tone::success;
        return out;
    case Kind::scheduled:
        if (const std::optional<QString> due = formatTaskDueDate(person.nextFireAt))
            out.text = QStringLiteral("Goes out ") + *due;
        else
            out.text = QStringLiteral("I'll send this soon.");
        return out;
    case Kind::stalled:
        out.text
            = (person.isReplyWait() ? QStringLiteral("No reply since ") : QStringLiteral("Waiting since "))
            + formatRelativeTime(person.waitingSince, now);
        if (person.expectedBy)
            out.text += QStringLiteral(" — expected by ")
                + formatTaskDueDate(person.expectedBy).value_or(QString());
        out.ink = Tone::warning;
        return out;
    case Kind::couldntSend: {
        out.form = PersonOutput::Form::failed;
        const QString error = person.lastErrorMessage.value_or(QString()).trimmed();
        out.text = error.isEmpty() ? QStringLiteral("I couldn't send this one.") : error;
        out.action = planning_actions::label(PlanningAction::tryAgain);
        return out;
    }
    case Kind::sent: {
        out.form = PersonOutput::Form::sent;
        const QMap<qint64, SequenceStepEvent> history = person.stepHistoryByOrder();
        const auto entry = history.constFind(step.order);
        std::optional<QDateTime> at;
        if (entry != history.constEnd() && entry->event == SequenceStepEventType::sent)
            at = entry->at;
        else if (person.currentStep == position + 1)
            at = person.lastTouchAt;
        const QString label
            = at ? QStringLiteral("Sent ") + formatRelativeTime(at, now) : QStringLiteral("Sent");
        const QString subject
            = entry != history.constEnd() ? entry->subject.value_or(QString()).trimmed() : QString();
        if (subject.isEmpty()) {
            out.text = QStringLiteral("▸ ") + label;
        } else {
            out.text = label;
            out.chevron = true;
            if (expanded)
                out.detail = QStringLiteral("Subject: ") + subject;
        }
        return out;
    }
    case Kind::waitingForOk: {
        out.form = PersonOutput::Form::waiting;
        out.text = QStringLiteral("Draft ready for ") + person.displayContact();
        out.chevron = true;
        if (!expanded)
            return out;
        const bool ownDraft = person.currentDraft && person.currentDraft->stepOrder == step.order;
        if (!ownDraft) {
            out.action = QStringLiteral("Review in your approvals");
            out.location = QStringLiteral("/approvals");
            return out;
        }
        const SequenceDraft& draft = *person.currentDraft;
        const QString subject = draft.subject.value_or(QString()).trimmed();
        if (!subject.isEmpty())
            out.detailSubject = QStringLiteral("Subject: ") + subject;
        const QString body = draft.body.value_or(QString()).trimmed();
        out.detail = body.isEmpty() ? QStringLiteral("I'm putting this draft together.") : body;
        out.action = QStringLiteral("Review and send");
        out.primaryAction = true;
        const QString pending = draft.pendingActionId.value_or(QString()).trimmed();
        out.location = pending.isEmpty()
            ? QStringLiteral("/approvals")
            : QStringLiteral("/pending-action/") + url_utils::pathSegment(pending);
        return out;
    }
    }
    return std::nullopt;
}

QList<SequenceStep> sortedSteps(const Sequence& plan)
{
    const auto byOrder = [](const SequenceStep& a, const SequenceStep& b) { return a.order < b.order; };
    // Plans come in order: share the list rather than copy it to sort it.
    if (std::is_sorted(plan.steps.cbegin(), plan.steps.cend(), byOrder))
        return plan.steps;
    QList<SequenceStep> steps = plan.steps;
    std::stable_sort(steps.begin(), steps.end(), byOrder);
    return steps;
}

QList<Cell> cells(const Sequence& plan, const QList<SequenceEnrollment>& enrollments,
    std::optional<int> focused, const QSet<qint64>& toggled, const QDateTime& now)
{
    const QList<SequenceStep> steps = sortedSteps(plan);
    const SequenceEnrollment* person
        = focused && *focused >= 0 && *focused < enrollments.size() ? &enrollments.at(*focused) : nullptr;
    QList<Cell> out;
    out.reserve(steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        const SequenceStep& step = steps.at(i);
        Cell cell;
        cell.position = i;
        cell.order = step.order;
        cell.number = stepNumber(i);
        cell.day = dayLabel(step.offsetMinutes);
        cell.brief = brief(step);
        cell.last = i == steps.size() - 1;
        const bool byDefault = person && person->currentStep == i;
        cell.expanded = byDefault != toggled.contains(step.order);
        if (person) {
            cell.kind = kindForPerson(i, *person);
            cell.output = personOutput(cell.kind, i, step, *person, cell.expanded, now);
        } else {
            const Aggregate a = aggregateFor(i, enrollments);
            cell.kind = kindForEveryone(a, int(enrollments.size()));
            if (!enrollments.isEmpty())
                cell.line = everyoneLine(a);
            cell.people = a.atThisStep;
        }
        out.append(cell);
    }
    return out;
}

} // namespace plan_timeline
