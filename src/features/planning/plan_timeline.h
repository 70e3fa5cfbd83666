#pragma once

#include "data/planning/sequence.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The step timeline of a follow-up plan, without widgets: for each step
// where it stands for everyone on the plan or for one focused person, and
// what its cell says. Every step gets a cell, whatever the plan's step cap.
namespace plan_timeline {

enum class Kind {
    sent,
    waitingForOk,
    scheduled,
    couldntSend,
    stalled,
    comingUp,
    stoppedReplied,
    stoppedNeutral
};
enum class Tone { success, warning, info, critical, neutral };
enum class Dot { filled, half, hollow };

QString chipText(Kind kind);
Tone tone(Kind kind);
Dot dot(Kind kind);

struct Aggregate {
    int past = 0;
    int waitingOnYou = 0;
    int stalled = 0;
    int notYet = 0;
    int replied = 0;
    int stopped = 0;
    QList<int> atThisStep; // enrollment indexes, in order
    bool sendFailure = false;
};

Aggregate aggregateFor(int step, const QList<SequenceEnrollment>& enrollments);
Kind kindForEveryone(const Aggregate& aggregate, int enrollmentCount);
Kind kindForPerson(int step, const SequenceEnrollment& person);
// "3 past this step · 1 waiting here"; empty when nothing applies.
QString everyoneLine(const Aggregate& aggregate);
QString dayLabel(qint64 offsetMinutes); // "Day 3"
QString stepNumber(int step); // "01"
QString brief(const SequenceStep& step); // "A gentle nudge." when blank

// What a cell says under its top row for the focused person.
struct PersonOutput {
    enum class Form { line, failed, sent, waiting };
    Form form = Form::line;
    QString text; // the line, the error, "Sent 5m ago", "Draft ready for Ana"
    std::optional<Tone> ink; // a coloured (bold) line
    bool chevron = false; // the output toggles the cell
    QString detail; // shown when expanded: "Subject: ...", or the draft's body
    QString detailSubject; // the draft's "Subject: ..." line, when any
    QString action; // "Try again", "Review and send", "Review in your approvals"
    bool primaryAction = false; // the action is the step's main call (a filled button)
    QString location; // where the action leads, when it opens a page
};

// The focused person's output for step `position` in state `kind`; none
// for a step coming up.
std::optional<PersonOutput> personOutput(Kind kind, int position, const SequenceStep& step,
    const SequenceEnrollment& person, bool expanded, const QDateTime& now);

// One cell as the page draws it.
struct Cell {
    int position = 0;
    qint64 order = 0;
    QString number;
    QString day;
    QString brief;
    Kind kind = Kind::comingUp;
    bool expanded = false;
    bool last = false;
    QString line; // the everyone line, when there are enrollments
    QList<int> people; // at this step (everyone mode)
    std::optional<PersonOutput> output; // person mode
};

// The plan's steps sorted by order, every one of them (the step cap only
// limits the counts).
QList<SequenceStep> sortedSteps(const Sequence& plan);
// The cells of the whole timeline. `focused` is an index into
// `enrollments` or none for everyone; `toggled` the step orders whose
// expansion the leader flipped.
QList<Cell> cells(const Sequence& plan, const QList<SequenceEnrollment>& enrollments,
    std::optional<int> focused, const QSet<qint64>& toggled,
    const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace plan_timeline
