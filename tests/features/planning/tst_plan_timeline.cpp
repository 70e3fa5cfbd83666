#include "features/planning/plan_timeline.h"
#include "test_environment.h"

#include <QTest>

using namespace plan_timeline;

namespace {

Sequence planOf(int steps, std::optional<qint64> maxSteps = std::nullopt)
{
    Sequence plan;
    plan.id = QStringLiteral("p1");
    for (int i = steps; i >= 1; --i) // arrive out of order
        plan.steps.append(SequenceStep { i, (i - 1) * 1440, QStringLiteral("Step %1").arg(i) });
    plan.maxSteps = maxSteps;
    return plan;
}

SequenceEnrollment person(EnrollmentStatus status, qint64 currentStep)
{
    SequenceEnrollment e;
    e.id = QStringLiteral("e%1").arg(currentStep);
    e.status = status;
    e.currentStep = currentStep;
    return e;
}

QList<Kind> kinds(const QList<Cell>& cells)
{
    QList<Kind> out;
    for (const Cell& c : cells)
        out << c.kind;
    return out;
}

} // namespace

// The timeline's cells: for everyone and for one person, and their wording.
class TstPlanTimeline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wording()
    {
        QCOMPARE(dayLabel(4320), QStringLiteral("Day 3"));
        QCOMPARE(dayLabel(1439), QStringLiteral("Day 0"));
        QCOMPARE(stepNumber(0), QStringLiteral("01"));
        QCOMPARE(stepNumber(11), QStringLiteral("12"));
        SequenceStep blank { 1, 0, QStringLiteral("  ") };
        QCOMPARE(brief(blank), QStringLiteral("A gentle nudge."));
        QCOMPARE(chipText(Kind::stoppedReplied), QStringLiteral("Stopped — they replied"));
        QCOMPARE(dot(Kind::sent), Dot::filled);
        QCOMPARE(dot(Kind::scheduled), Dot::half);
        QCOMPARE(tone(Kind::couldntSend), Tone::critical);
    }

    // Steps by order, ties kept as they came, whether or not they arrive sorted.
    void stepsSortByOrder_data()
    {
        QTest::addColumn<QString>("orders"); // as they arrive, "order:brief"
        QTest::addColumn<QString>("sorted"); // briefs
        QTest::newRow("in order") << "1:a,2:b,3:c"
                                  << "a,b,c";
        QTest::newRow("reversed") << "3:c,2:b,1:a"
                                  << "a,b,c";
        QTest::newRow("ties in order") << "1:a,2:b,2:c,3:d"
                                       << "a,b,c,d";
        QTest::newRow("ties out of order") << "2:b,1:a,2:c"
                                           << "a,b,c";
        QTest::newRow("one out of place") << "1:a,3:c,2:b,4:d"
                                          << "a,b,c,d";
        QTest::newRow("none") << ""
                              << "";
    }
    void stepsSortByOrder()
    {
        QFETCH(QString, orders);
        QFETCH(QString, sorted);
        Sequence plan;
        for (const QString& entry : orders.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(u':');
            plan.steps.append(SequenceStep { parts.at(0).toLongLong(), 0, parts.at(1) });
        }
        QStringList briefs;
        for (const SequenceStep& step : sortedSteps(plan))
            briefs << step.brief.value_or(QString());
        QCOMPARE(briefs.join(u','), sorted);
    }

    void everyone()
    {
        const Sequence plan = planOf(3);
        // Nobody enrolled: every cell coming up, no line.
        const QList<Cell> empty = cells(plan, {}, std::nullopt, {});
        QCOMPARE(kinds(empty), QList<Kind>({ Kind::comingUp, Kind::comingUp, Kind::comingUp }));
        QVERIFY(empty.first().line.isEmpty());
        QCOMPARE(empty.first().number, QStringLiteral("01"));
        QCOMPARE(empty.last().brief, QStringLiteral("Step 3")); // sorted by order
        QVERIFY(empty.last().last && !empty.first().last);

        const struct {
            const char* name;
            QList<SequenceEnrollment> people;
            int step;
            Kind kind;
            const char* line;
        } cases[] = {
            { "all past",
                { person(EnrollmentStatus::active, 1), person(EnrollmentStatus::active, 2),
                    person(EnrollmentStatus::active, 1) },
                0, Kind::sent, "3 past this step" },
            { "one still here", { person(EnrollmentStatus::active, 1), person(EnrollmentStatus::active, 0) },
                0, Kind::comingUp, "1 past this step" },
            { "one waits on you",
                { person(EnrollmentStatus::active, 1), person(EnrollmentStatus::waiting, 0) }, 0,
                Kind::waitingForOk, "1 past this step · 1 waiting here" },
            { "replied at the second", { person(EnrollmentStatus::replied, 1) }, 1, Kind::stoppedReplied,
                "1 replied before this" },
            { "replied: the third too", { person(EnrollmentStatus::replied, 1) }, 2, Kind::stoppedReplied,
                "1 replied before this" },
            { "replied: the first sent", { person(EnrollmentStatus::replied, 1) }, 0, Kind::sent,
                "1 past this step" },
            { "stopped and passed",
                { person(EnrollmentStatus::stopped, 0), person(EnrollmentStatus::active, 2) }, 1,
                Kind::stoppedNeutral, "1 past this step · 1 stopped before this" },
            { "stopped, other still here",
                { person(EnrollmentStatus::stopped, 0), person(EnrollmentStatus::active, 1) }, 1,
                Kind::comingUp, "1 stopped before this" },
        };
        for (const auto& c : cases) {
            const QList<Cell> got = cells(plan, c.people, std::nullopt, {});
            QVERIFY2(got.at(c.step).kind == c.kind, c.name);
            QCOMPARE(got.at(c.step).line, QString::fromUtf8(c.line));
        }
        // A send failure and a stall win.
        SequenceEnrollment failed = person(EnrollmentStatus::paused, 0);
        failed.lastErrorMessage = QStringLiteral("bounced");
        SequenceEnrollment stalled = person(EnrollmentStatus::waiting, 0);
        stalled.stalledAt = QDateTime::currentDateTimeUtc();
        QCOMPARE(cells(plan, { stalled, failed }, std::nullopt, {}).first().kind, Kind::couldntSend);
        QCOMPARE(cells(plan, { stalled }, std::nullopt, {}).first().kind, Kind::stalled);
        QCOMPARE(cells(plan, { stalled, failed }, std::nullopt, {}).first().people, QList<int>({ 0, 1 }));
    }

    void onePerson()
    {
        const Sequence plan = planOf(3);
        QList<SequenceEnrollment> people { person(EnrollmentStatus::waiting, 1) };
        QList<Cell> got = cells(plan, people, 0, {});
        QCOMPARE(kinds(got), QList<Kind>({ Kind::sent, Kind::waitingForOk, Kind::comingUp }));
        QCOMPARE(QList<bool>({ got.at(0).expanded, got.at(1).expanded, got.at(2).expanded }),
            QList<bool>({ false, true, false })); // the person's step opens by default
        got = cells(plan, people, 0, { got.at(1).order, got.at(2).order });
        QCOMPARE(QList<bool>({ got.at(1).expanded, got.at(2).expanded }), QList<bool>({ false, true }));

        const struct {
            SequenceEnrollment who;
            QList<Kind> kinds;
        } cases[] = {
            { person(EnrollmentStatus::completed, 1), { Kind::sent, Kind::sent, Kind::comingUp } },
            { person(EnrollmentStatus::active, 0), { Kind::scheduled, Kind::comingUp, Kind::comingUp } },
            { person(EnrollmentStatus::replied, 1),
                { Kind::sent, Kind::stoppedReplied, Kind::stoppedReplied } },
            { person(EnrollmentStatus::stopped, 2), { Kind::sent, Kind::sent, Kind::stoppedNeutral } },
            { person(EnrollmentStatus::paused, 0), { Kind::comingUp, Kind::comingUp, Kind::comingUp } },
            { person(EnrollmentStatus::unknown, 0), { Kind::comingUp, Kind::comingUp, Kind::comingUp } },
        };
        for (const auto& c : cases)
            QCOMPARE(kinds(cells(plan, { c.who }, 0, {})), c.kinds);
        SequenceEnrollment replyWait = person(EnrollmentStatus::waiting, 1);
        replyWait.waitingOn = QStringLiteral("reply");
        QCOMPARE(kindForPerson(1, replyWait), Kind::sent);
        replyWait.stalledAt = QDateTime::currentDateTimeUtc();
        QCOMPARE(kindForPerson(1, replyWait), Kind::stalled);
    }

    void whatTheCellSaysForOnePerson()
    {
        const Sequence plan = planOf(3);
        const QList<SequenceStep> steps = sortedSteps(plan);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

        SequenceEnrollment active = person(EnrollmentStatus::active, 0);
        QCOMPARE(personOutput(Kind::scheduled, 0, steps.at(0), active, true, now)->text,
            QStringLiteral("I'll send this soon."));
        QVERIFY(!personOutput(Kind::comingUp, 1, steps.at(1), active, false, now));

        SequenceEnrollment replyWait = person(EnrollmentStatus::waiting, 1);
        replyWait.waitingOn = QStringLiteral("reply");
        replyWait.stalledAt = now;
        const auto stalled = personOutput(Kind::stalled, 1, steps.at(1), replyWait, true, now);
        QCOMPARE(stalled->text, QStringLiteral("No reply since Never"));
        QCOMPARE(stalled->ink, Tone::warning);

        SequenceEnrollment failed = person(EnrollmentStatus::paused, 0);
        failed.lastErrorMessage = QStringLiteral("  ");
        const auto box = personOutput(Kind::couldntSend, 0, steps.at(0), failed, true, now);
        QCOMPARE(box->text, QStringLiteral("I couldn't send this one."));
        QCOMPARE(box->action, QStringLiteral("Try again"));

        // A reply wait at the second step whose history holds a sent entry.
        SequenceEnrollment waitingReply = person(EnrollmentStatus::waiting, 1);
        waitingReply.waitingOn = QStringLiteral("reply");
        waitingReply.stepHistory = { SequenceStepEvent {
            steps.at(1).order, SequenceStepEventType::sent, now.addSecs(-300), QStringLiteral(" Hi ") } };
        const QList<Cell> got = cells(plan, { waitingReply }, 0, {}, now);
        QCOMPARE(got.at(1).kind, Kind::sent);
        QCOMPARE(got.at(1).output->text, QStringLiteral("Sent 5m ago"));
        QVERIFY(got.at(1).output->chevron);
        QCOMPARE(
            got.at(1).output->detail, QStringLiteral("Subject: Hi")); // the person's step opens by default
        // The step before the current one without history: the last touch.
        waitingReply.lastTouchAt = now.addSecs(-7200);
        QCOMPARE(
            cells(plan, { waitingReply }, 0, {}, now).at(0).output->text, QStringLiteral("▸ Sent 2h ago"));

        // Waiting on the leader with a draft for this step, and for another.
        SequenceEnrollment drafted = person(EnrollmentStatus::waiting, 1);
        drafted.contactName = QStringLiteral("Ana");
        drafted.currentDraft
            = SequenceDraft { steps.at(1).order, QStringLiteral("Quote"), QString(), QStringLiteral("pa/1") };
        auto waiting = personOutput(Kind::waitingForOk, 1, steps.at(1), drafted, true, now);
        QCOMPARE(waiting->text, QStringLiteral("Draft ready for Ana"));
        QCOMPARE(waiting->detailSubject, QStringLiteral("Subject: Quote"));
        QCOMPARE(waiting->detail, QStringLiteral("I'm putting this draft together."));
        QCOMPARE(waiting->location, QStringLiteral("/pending-action/pa%2F1"));
        drafted.currentDraft->stepOrder = steps.at(2).order;
        waiting = personOutput(Kind::waitingForOk, 1, steps.at(1), drafted, true, now);
        QCOMPARE(waiting->action, QStringLiteral("Review in your approvals"));
        QCOMPARE(waiting->location, QStringLiteral("/approvals"));
        QVERIFY(personOutput(Kind::waitingForOk, 1, steps.at(1), drafted, false, now)->action.isEmpty());
    }

    void everyStepIsDrawnWhateverTheCap()
    {
        const Sequence plan = planOf(6, 4);
        QCOMPARE(plan.effectiveStepCount(), 4);
        QCOMPARE(cells(plan, {}, std::nullopt, {}).size(), 6);
    }
};

VESK_TEST_MAIN(TstPlanTimeline)
#include "tst_plan_timeline.moc"
