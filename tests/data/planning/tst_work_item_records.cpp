#include "data/planning/goal.h"
#include "data/planning/memory_api.h"
#include "data/planning/note.h"
#include "data/planning/playbook.h"
#include "data/planning/project.h"
#include "data/planning/routine.h"
#include "data/planning/sequence.h"
#include "data/planning/strategy.h"
#include "data/planning/task.h"
#include "data/planning/vertical_onboarding_state.h"
#include "planning_test_util.h"
#include "platform/memory_preferences_store.h"
#include "test_environment.h"

#include <QTest>
#include <QTimeZone>

// Goals, strategies, projects, follow-up plans, check-ins, notes and
// playbooks, memory items, tasks and the vertical onboarding state.
class TstWorkItemRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goalRoundTripKeepsKeyOrder()
    {
        const Json wire = parsed(R"({"id":42,"userId":"u","anchorSubjectId":"s","anchorSubjectName":"Shop",
            "touches":["a",2],"name":"Grow","metricName":"Orders","metricUnit":"","metricDirection":"LOWER-IS-BETTER",
            "targetKind":"numeric","targetValue":200000,"horizonKind":"lifespan-of-anchor","status":"ON-PACE",
            "currentValue":3,"authoredAt":"2026-01-01T00:00:00.000Z","updatedAt":"2026-01-02T00:00:00.000Z",
            "horizonStart":"not a date"})");
        const Goal g = Goal::fromJson(wire);
        QCOMPARE(g.id, QStringLiteral("42"));
        QCOMPARE(g.touches, words("a 2"));
        QCOMPARE(g.status, GoalStatus::onPace);
        QCOMPARE(g.horizonKind, GoalHorizonKind::lifespanOfAnchor);
        QCOMPARE(g.metricDirection, GoalMetricDirection::lowerIsBetter);
        QVERIFY(!g.horizonStart);
        const Json out = g.toJson();
        QCOMPARE(keysOf(out),
            words("id userId anchorSubjectId anchorSubjectName touches name metricName metricUnit "
                  "metricDirection "
                  "targetKind targetValue horizonKind status currentValue authoredAt updatedAt"));
        QCOMPARE_JSON(out["status"], Json("on_pace"));
        QCOMPARE_JSON(out["metricUnit"], Json(""));
        QCOMPARE_JSON(out["authoredAt"], Json("2026-01-01T00:00:00.000Z"));
        QCOMPARE_JSON(Goal::fromJson(out).toJson(), out);
        QCOMPARE(goal_enums::horizonFromWire(QStringLiteral("forever")), GoalHorizonKind::ongoing);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Goal::fromJson(parsed(R"({"name":42})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Goal::fromJson(parsed(R"({"touches":"a"})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Goal::fromJson(parsed(R"({"targetValue":"5"})")));
    }

    void goalLabels_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("horizon");
        QTest::addColumn<QString>("target");
        QTest::newRow("window with both dates")
            << QByteArray(R"({"horizonKind":"window","horizonStart":"2026-01-01T00:00:00Z",
                "horizonEnd":"2026-03-31T00:00:00Z","targetValue":200000,"metricUnit":"  USD "})")
            << QStringLiteral("1 Jan 2026 → 31 Mar 2026") << QStringLiteral("target 200000 USD");
        QTest::newRow("dates keep their offset")
            << QByteArray(R"({"horizonKind":"window","horizonStart":"2026-01-01T00:00:00+05:30",
                "horizonEnd":"2026-03-31T23:30:00-0800"})")
            << QStringLiteral("1 Jan 2026 → 31 Mar 2026") << QStringLiteral("—");
        QTest::newRow("window with a start only")
            << QByteArray(R"({"horizonKind":"window",
            "horizonStart":"2026-01-01T00:00:00Z","targetValue":2.5})")
            << QStringLiteral("Window") << QStringLiteral("target 2.50");
        QTest::newRow("no target") << QByteArray("{}") << QStringLiteral("Ongoing") << QStringLiteral("—");
        QTest::newRow("qualitative blank")
            << QByteArray(R"({"targetKind":"qualitative","targetDescription":"  "})")
            << QStringLiteral("Ongoing") << QStringLiteral("target outcome: —");
        QTest::newRow("qualitative") << QByteArray(
            R"({"targetKind":"qualitative","targetDescription":" Win "})")
                                     << QStringLiteral("Ongoing") << QStringLiteral("target outcome: Win");
    }
    void goalLabels()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, horizon);
        QFETCH(QString, target);
        const Goal g = Goal::fromJson(*json::parse(wire));
        QCOMPARE(g.horizonLabel(), horizon);
        QCOMPARE(g.targetLabel(), target);
    }

    void goalSpecRoundTripAndEdits()
    {
        const GoalSpec spec
            = GoalSpec::fromJson(parsed(R"({"name":"Grow","anchorSubjectId":5,"metricName":"Orders",
            "metricUnit":"orders","targetValue":400,"targetDescription":"","derivation":"x","updatesGoalId":"g1"})"));
        QVERIFY(!spec.derivation);
        const Json out = spec.toJson();
        QCOMPARE(keysOf(out),
            words("name anchorSubjectId touches metricName metricUnit metricDirection targetKind targetValue "
                  "horizonKind derivation updatesGoalId"));
        QCOMPARE_JSON(out["derivation"], Json::object());
        QCOMPARE_JSON(GoalSpec::fromJson(out).toJson(), out);

        // Leaving a field out keeps it; clearing it must not send the old value.
        const GoalSpec kept = spec.copyWith({ .name = QStringLiteral("Grow more") });
        QCOMPARE(kept.metricUnit, QStringLiteral("orders"));
        QCOMPARE(kept.targetValue, 400.0);
        const GoalSpec cleared = spec.copyWith({ .metricUnit = clearField, .targetValue = clearField });
        QVERIFY(!cleared.metricUnit && !cleared.targetValue);
        QVERIFY(!cleared.toJson().contains("metricUnit"));
        QVERIFY(!cleared.toJson().contains("targetValue"));
        const GoalSpec changed
            = spec.copyWith({ .targetValue = 500.0, .targetDescription = QStringLiteral("more") });
        QCOMPARE(changed.targetValue, 500.0);
        QCOMPARE(changed.targetDescription, QStringLiteral("more"));
        QCOMPARE(changed.updatesGoalId, spec.updatesGoalId);
    }

    void goalProposalsAndCounts()
    {
        const GoalProposal p = GoalProposal::fromJson(parsed(R"({"ambiguities":["x",{"question":"Which shop?",
            "suggestion":null}],"prerequisites":{"subjects_to_create":[{"kind":"PLACE","name":"Shop"}]},
            "tree_id":"t1"})"));
        QCOMPARE(p.proposal.name, QString());
        QCOMPARE(p.ambiguities.size(), 1);
        QCOMPARE(p.ambiguities.first().question, QStringLiteral("Which shop?"));
        QVERIFY(p.hasPrerequisites());
        QCOMPARE(p.treeId, QStringLiteral("t1"));
        QVERIFY(!GoalProposal::fromJson(Json::object()).hasPrerequisites());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, GoalProposal::fromJson(parsed(R"({"prerequisites":[]})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            GoalProposal::fromJson(
                parsed(R"({"prerequisites":{"source_adapters_to_discover":[{"stream_id":1}]}})")));
        const auto counts = GoalStatusCounts::fromJson(parsed(R"({"active":2.7,"abandoned":1})"));
        QVERIFY(counts);
        QCOMPARE(counts->active, 2);
        QCOMPARE(counts->pending, 0);
        QVERIFY(!GoalStatusCounts::fromJson(Json::array()));
    }

    void strategiesNeverFailOnATypeAndHydrate()
    {
        const Strategy s = Strategy::fromJson(parsed(R"({"id":9,"status":"active","goalIds":[null,"","g1",7],
            "subjectIds":"s1","expectedTimeToFirstSignalMin":90.7,"expectedTimeToOutcomeMin":"soon",
            "proposedAt":"","activatedAt":"nope","lastReviewVerdict":"on_track","hydrated":{"goals":[]}})"));
        QCOMPARE(s.id, QStringLiteral("9"));
        QCOMPARE(s.status, StrategyStatus::active);
        QCOMPARE(s.goalIds, words("g1 7"));
        QVERIFY(s.subjectIds.isEmpty());
        QCOMPARE(s.expectedTimeToFirstSignalMin, 90);
        QVERIFY(!s.expectedTimeToOutcomeMin);
        QVERIFY(!s.proposedAt && !s.activatedAt);
        QVERIFY(s.hydratedGoals && s.hydratedGoals->isEmpty());
        QVERIFY(!s.hydratedSubjects && !s.hydratedPlaybooks);
        QCOMPARE(
            Strategy::fromJson(parsed(R"({"expectedTimeToOutcomeMin":"90"})")).expectedTimeToOutcomeMin, 90);
        QCOMPARE(strategy_enums::statusFromWire(QStringLiteral("gone")), StrategyStatus::pending);
        QCOMPARE(strategy_enums::label(StrategyStatus::achieved), QStringLiteral("Reached the goal"));
        QCOMPARE(strategy_enums::tone(StrategyStatus::abandoned), StrategyTone::critical);
        QCOMPARE(strategy_enums::verdictFromWire(QStringLiteral("on_track")), StrategyReviewVerdict::onTrack);
        QVERIFY(!strategy_enums::verdictFromWire(QStringLiteral("meh")));
    }

    void projectsReadTheirParts()
    {
        const Project p
            = Project::fromJson(parsed(R"({"id":42,"name":"   ","status":"DONE","hasManuscript":"true",
            "memberCounts":{"note":2.9}})"));
        QCOMPARE(p.id, QStringLiteral("42"));
        QCOMPARE(p.name, QStringLiteral("Untitled project"));
        QCOMPARE(p.status, ProjectStatus::done);
        QVERIFY(!p.hasManuscript);
        QCOMPARE(p.memberCounts->note, 2);
        QCOMPARE(p.memberCounts->task, 0);
        QCOMPARE(Project::fromJson(parsed(R"({"name":" x "})")).name, QStringLiteral(" x "));
        QVERIFY(!Project::fromJson(parsed(R"({"memberCounts":[]})")).memberCounts);
        QCOMPARE(project_status::fromWire(QStringLiteral("archived")), ProjectStatus::unknown);
        QCOMPARE(project_status::wire(ProjectStatus::unknown), QStringLiteral("active"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Project::fromJson(parsed(R"({"name":5})")));
        const ProjectContext context
            = ProjectContext::fromJson(parsed(R"({"files":["x",{"name":null}],"summary":"s"})"));
        QCOMPARE(context.files.size(), 1);
        QCOMPARE(context.files.first().name, QStringLiteral("Unnamed file"));
        QCOMPARE(ProjectMember::fromJson(Json::object()).memberName, QStringLiteral("Unnamed"));
    }

    void followUpPlansAndEnrollments()
    {
        const Sequence plan = Sequence::fromJson(parsed(R"({"name":" Chase ","status":"paused","steps":[
            {"order":3},"junk",{"order":1,"brief":"b"},{"order":2}],"_count":{"enrollments":4.9},"maxSteps":2})"));
        QCOMPARE(plan.name, QStringLiteral(" Chase "));
        QCOMPARE(plan.status, SequenceStatus::paused);
        QCOMPARE(plan.steps.size(), 3);
        QCOMPARE(plan.steps.first().order, 1);
        QVERIFY(plan.stopOnReply);
        QCOMPARE(plan.enrollmentCount, 4);
        QCOMPARE(plan.effectiveStepCount(), 2);
        QCOMPARE_JSON(
            Sequence::fromJson(parsed(R"({"name":"   ","maxSteps":8,"steps":[{},{}]})")).effectiveStepCount(),
            2);
        QCOMPARE_JSON(Sequence::fromJson(parsed(R"({"name":"   ","status":"ACTIVE "})")).status,
            SequenceStatus::unknown);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Sequence::fromJson(parsed(R"({"name":1})")));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, Sequence::fromJson(parsed(R"({"laneCounts":{"running":"1"}})")));

        const SequenceEnrollment e = SequenceEnrollment::fromJson(parsed(R"({"status":"waiting",
            "contact":{"name":"  ","email":" a@b.example "},"nextFireAt":"soon","stepHistory":[
            {"order":2,"event":"DRAFTED"},{"order":2,"event":"sent"}]})"));
        QCOMPARE(e.displayContact(), QStringLiteral("a@b.example"));
        QCOMPARE(e.currentStep, 0);
        QVERIFY(!e.nextFireAt);
        QVERIFY(e.isOperatorWait() && !e.isReplyWait());
        QCOMPARE(e.stepHistoryByOrder().value(2).event, SequenceStepEventType::sent);
        QCOMPARE(
            SequenceEnrollment::fromJson(Json::object()).displayContact(), QStringLiteral("Unnamed contact"));
        const auto waiting = [](const char* on) {
            return SequenceEnrollment::fromJson(Json { { "status", "WAITING" }, { "waitingOn", on } });
        };
        QVERIFY(waiting("reply").isReplyWait());
        QVERIFY(!waiting("REPLY").isReplyWait() && !waiting("REPLY").isOperatorWait());
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, SequenceEnrollment::fromJson(parsed(R"({"currentStep":"1"})")));

        const FollowUpPlanLibraryEntry entry
            = FollowUpPlanLibraryEntry::fromJson(parsed(R"({"tag":1,"stepCount":3.6})"));
        QCOMPARE(entry.tag, QStringLiteral("1"));
        QCOMPARE(entry.stepCount, 3);
        QVERIFY(entry.copyWith().imported);
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, FollowUpPlanLibraryDetail::fromJson(parsed(R"({"stopOnReply":"yes"})")));
    }

    void checkInsReadTheirFields()
    {
        const Routine r
            = Routine::fromJson(parsed(R"({"id":3,"name":"  ","status":"paused","intervalMinutes":90.7,
            "lastFiredAt":"2026-02-01T10:00:00+02:00"})"));
        QCOMPARE(r.name, QStringLiteral("Untitled check-in"));
        QCOMPARE(r.status, RoutineStatus::paused);
        QCOMPARE(r.intervalMinutes, 90);
        QCOMPARE(r.lastFiredAt->toUTC(), QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC));
        QVERIFY(!Routine::fromJson(parsed(R"({"lastFiredAt":""})")).lastFiredAt);
        QCOMPARE(routine_status::fromWire(QStringLiteral("ARCHIVED")), RoutineStatus::unknown);
        QCOMPARE(routine_status::wire(RoutineStatus::unknown), QStringLiteral("SCHEDULED"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Routine::fromJson(parsed(R"({"intervalMinutes":"5"})")));
    }

    void noteRoundTripKeepsKeyOrder()
    {
        const Json wire = parsed(R"({"id":"n1","title":"T","content":"c","ownerId":"o","userId":"u",
            "tags":["playbook:business"],"isPrivate":true,"createdAt":"2026-01-01T00:00:00.000Z",
            "updatedAt":"2026-01-02T00:00:00.000Z","playbookTags":["retail"],"isPlaybook":true,
            "chapters":[{"title":"One","approxTokens":12.7},"x"]})");
        const Note n = Note::fromJson(wire);
        QCOMPARE(n.chapters->size(), 1);
        QCOMPARE(n.chapters->first().approxTokens, 12);
        const Json out = n.toJson();
        QCOMPARE(keysOf(out),
            words("id title content ownerId userId tags isPrivate createdAt updatedAt playbookTags"));
        QCOMPARE_JSON(Note::fromJson(out).toJson(), out);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Note::fromJson(parsed(R"({"id":"n"})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            Note::fromJson(parsed(R"({"createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z",
                "tags":[1]})")));
    }

    void notePreviewAndAge()
    {
        Note n;
        n.content = QString(100, QLatin1Char('x'));
        QCOMPARE(n.contentPreview(), n.content);
        n.content += QLatin1Char('y');
        QCOMPARE(n.contentPreview(), QString(100, QLatin1Char('x')) + QStringLiteral("..."));
        const QDateTime now = QDateTime::currentDateTime();
        n.createdAt = now.addSecs(-25 * 3600);
        QCOMPARE(n.formattedCreatedAt(now), QStringLiteral("1d ago"));
        n.createdAt = now.addSecs(-59 * 60);
        QCOMPARE(n.formattedCreatedAt(now), QStringLiteral("59m ago"));
        n.createdAt = now.addSecs(-30);
        QCOMPARE(n.formattedCreatedAt(now), QStringLiteral("Just now"));
        n.createdAt = now.addSecs(3600);
        QCOMPARE(n.formattedCreatedAt(now), QStringLiteral("Just now"));
    }

    void playbookSpecRoundTripKeepsKeyOrder()
    {
        const PlaybookSpec spec
            = PlaybookSpec::fromJson(parsed(R"({"content":"Be kind","scope":"playbook:temporary",
            "subjectId":"","validity":{"until":"2026-05-01T00:00:00.000Z","from":""},"customTag":"",
            "mergesIntoNoteId":"n2"})"));
        QCOMPARE(spec.scope, PlaybookScope::temporary);
        const Json out = spec.toJson();
        QCOMPARE(keysOf(out), words("content scope validity mergesIntoNoteId"));
        QCOMPARE(keysOf(out["validity"]), words("until"));
        QCOMPARE_JSON(PlaybookSpec::fromJson(out).toJson(), out);
        for (const char* scope : { "temporary", "PLAYBOOK:TEMPORARY" })
            QCOMPARE(playbook_enums::scopeFromWire(QString::fromLatin1(scope)), PlaybookScope::business);
        QCOMPARE_JSON(PlaybookSpec::fromJson(parsed(R"({"scope":5})")).scope, PlaybookScope::business);
        QCOMPARE(playbook_enums::label(PlaybookScope::custom, QStringLiteral("VIP")),
            QStringLiteral("Custom: VIP"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, PlaybookSpec::fromJson(parsed(R"({"customTag":1})")));
        const PlaybookSpec edited = spec.copyWith({ .content = QStringLiteral("Be kinder") });
        QCOMPARE(edited.content, QStringLiteral("Be kinder"));
        QCOMPARE(edited.scope, PlaybookScope::temporary);
        QCOMPARE(edited.mergesIntoNoteId, spec.mergesIntoNoteId);
        QCOMPARE(keysOf(PlaybookConflict::fromJson(parsed(R"({"noteId":1})")).toJson()),
            words("noteId content reason"));
    }

    void playbookNotesAndTheirLabels()
    {
        const PlaybookNoteEntry entry
            = PlaybookNoteEntry::fromJson(parsed(R"({"createdAt":"2026-01-01T00:00:00Z",
            "updatedAt":"2026-01-01T00:00:00Z","tags":["playbook:temporary"],"playbookTags":["x","linkedin",
            "twitter","retail","growth","mastodon"],"subjectId":"","metadata":{"subjectName":"  ",
            "validity":{"from":"2026-01-01T00:00:00Z"}}})"));
        QVERIFY(entry.isPlaybookEntry());
        QCOMPARE(entry.originLabel(), QStringLiteral("Yours"));
        QVERIFY(entry.isTemporary());
        QCOMPARE(entry.platforms(), words("twitter linkedin"));
        QCOMPARE(entry.lineOfWorkCategory(), QStringLiteral("retail"));
        QVERIFY(!entry.subjectId && !entry.subjectName);
        QVERIFY(entry.validFrom && !entry.validUntil);
        const PlaybookNoteEntry flagged
            = PlaybookNoteEntry::fromJson(parsed(R"({"createdAt":"2026-01-01T00:00:00Z",
            "updatedAt":"2026-01-01T00:00:00Z","isPlaybook":true,"playbookTags":["playbook:temporary"]})"));
        QVERIFY(flagged.isPlaybookEntry());
        QCOMPARE(flagged.originLabel(), QStringLiteral("Imported"));
        QVERIFY(!flagged.isTemporary());
        QVERIFY(!flagged.lineOfWorkCategory());
        QCOMPARE(PlaybookNoteEntry::platformLabel(QStringLiteral("mastodon")), QStringLiteral("Mastodon"));
        QCOMPARE(PlaybookNoteEntry::platformLabel(QStringLiteral("LinkedIn")), QStringLiteral("LinkedIn"));
        QCOMPARE(PlaybookNoteEntry::platformLabel(QStringLiteral("tiktok")), QStringLiteral("TikTok"));
        QCOMPARE(PlaybookNoteEntry::categoryLabel(QStringLiteral("retail")), QStringLiteral("Retail"));
        QCOMPARE(PlaybookNoteEntry::categoryLabel(QStringLiteral("farming")), QStringLiteral("General"));
        const PlaybookLibraryEntry lib
            = PlaybookLibraryEntry::fromJson(parsed(R"({"imported":"true","chapterCount":12.7})"));
        QVERIFY(!lib.imported);
        QCOMPARE(lib.chapterCount, 12);
        QVERIFY(lib.copyWith().imported);
    }

    void memoryItemsAndSections()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const MemoryInventory inventory
            = MemoryInventory::fromJson(parsed(R"({"playbook":{"items":[{"title":"  ",
            "updatedAt":"nope"},3],"total":7.9},"topicBriefs":"x"})"));
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(inventory.playbook.items.size(), 1);
        QCOMPARE(inventory.playbook.total, 7);
        QCOMPARE(inventory.playbook.items.first().title, QStringLiteral("(Untitled)"));
        // An unreadable time reads as the moment the record was read.
        const QDateTime updatedAt = inventory.playbook.items.first().updatedAt;
        QVERIFY(before.addSecs(-1) <= updatedAt && updatedAt <= after.addSecs(1));
        QVERIFY(inventory.dailyBriefs.items.isEmpty());
        QVERIFY(!inventory.isEmpty());
        QVERIFY(MemoryInventory::fromJson(Json::object()).isEmpty());
        QCOMPARE_JSON(MemorySection::fromJson(parsed(R"({"items":[{},{}]})")).total, 2);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, MemoryNote::fromJson(parsed(R"({"content":[1]})")));
    }

    void taskRoundTripKeepsKeyOrder()
    {
        const Task empty = Task::fromJson(Json::object());
        QCOMPARE(empty.status, QStringLiteral("PENDING"));
        QCOMPARE(empty.priority, QStringLiteral("MEDIUM"));
        QCOMPARE(empty.recordStatus, QStringLiteral("ACTIVE"));
        QVERIFY(!empty.history);
        const Json out = empty.toJson();
        QCOMPARE(keysOf(out),
            words("id title description status priority dueDate assignedTo assignedBy ownerId assignedToName "
                  "assignedByName ownerName updatedBy recordStatus createdAt updatedAt parentTaskId depth "
                  "completionPercent childCount attachments childTasks tags effectiveTags"));
        QVERIFY(out["description"].is_null() && out["dueDate"].is_null());

        const Task t
            = Task::fromJson(parsed(R"({"id":42,"parentTaskId":7,"depth":"3","completionPercent":66.9,
            "childCount":"many","tags":["a","",1,null,"a"],"history":[{"changeType":"PROGRESS_NOTE"},5],
            "attachments":[{"id":"f","fileType":"poster"},{"id":"v","fileType":"video"}],
            "childTasks":[{"id":"c1","title":"step"}],"dueDate":"2026-04-01T09:00:00.000Z",
            "dependsOn":[{"id":"d","dueDate":"bad","completionPercent":"5"}]})"));
        QCOMPARE(t.id, QStringLiteral("42"));
        QCOMPARE(t.parentTaskId, QStringLiteral("7"));
        QCOMPARE(t.depth, 3);
        QCOMPARE(t.completionPercent, 66);
        QCOMPARE(t.childCount, 0);
        QCOMPARE(t.tags, words("a a"));
        QCOMPARE(t.history->size(), 1);
        QVERIFY(t.history->first().isProgressNote());
        QCOMPARE(t.attachments[0].fileType, AttachmentFileType::DOCUMENT);
        QCOMPARE(t.attachments[1].fileType, AttachmentFileType::VIDEO);
        QCOMPARE(t.dependsOn.first().status, QStringLiteral("PENDING"));
        QVERIFY(!t.dependsOn.first().dueDate && !t.dependsOn.first().completionPercent);
        const Json written = t.toJson();
        QCOMPARE_JSON(written["childTasks"][0]["title"], Json("step"));
        QCOMPARE_JSON(written["dueDate"], Json("2026-04-01T09:00:00.000Z"));
        QCOMPARE_JSON(Task::fromJson(written).toJson(), written);
        QVERIFY(!Task::fromJson(parsed(R"({"history":"x"})")).history);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Task::fromJson(parsed(R"({"dueDate":"someday"})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Task::fromJson(parsed(R"({"childTasks":[{"title":5}]})")));
        const Task status = t.copyWith({ .status = QStringLiteral("DONE") });
        QCOMPARE(status.childCount, t.childCount);
        const Task count = t.copyWith({ .childCount = 4 });
        QCOMPARE(count.status, t.status);
        QCOMPARE(count.childCount, 4);
    }

    void verticalOnboardingStateSurvivesARestart()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        VerticalOnboardingService service(store.get());
        QVERIFY(service.loadState().isEmpty());
        VerticalOnboardingState state;
        state.verticalId = QStringLiteral("restaurant");
        state.selections.insert(QStringLiteral("role"), QStringLiteral("owner"));
        state.completedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
        service.saveState(state);
        const Json stored = *json::parse(*store->getString(VerticalOnboardingService::storageKey));
        QCOMPARE(keysOf(stored), words("verticalId selections completedAt"));
        QCOMPARE_JSON(stored["completedAt"], Json("2026-03-01T09:30:00.000"));
        QCOMPARE(service.loadState(), state);
        const auto loads = [&](const char* text) {
            store->setString(VerticalOnboardingService::storageKey, QString::fromLatin1(text));
            return service.loadState();
        };
        QVERIFY(loads("not json").isEmpty());
        QVERIFY(loads("[1]").isEmpty());
        QVERIFY(loads(R"({"verticalId":3})").isEmpty());
        const VerticalOnboardingState partial = loads(R"({"verticalId":"v","selections":{"a":"b","c":2},
            "completedAt":"not a date"})");
        QCOMPARE(partial.selections.size(), 1);
        QVERIFY(!partial.completedAt);
        service.resetState();
        QVERIFY(!store->contains(VerticalOnboardingService::storageKey));
        QVERIFY(service.loadState().isEmpty());
    }

    // The persona pick records role before accountType; a page reading the
    // selections back meets them in that order, also after a restart.
    void verticalSelectionsKeepTheOrderTheyWereAnsweredIn()
    {
        auto store = std::make_shared<MemoryPreferencesStore>();
        VerticalOnboardingService service(store.get());
        VerticalOnboardingState state;
        state.selections.insert(QStringLiteral("role"), QStringLiteral("party"));
        state.selections.insert(QStringLiteral("accountType"), QStringLiteral("self"));
        state.selections.insert(QStringLiteral("module"), QStringLiteral("marketing"));
        state.selections.insert(QStringLiteral("role"), QStringLiteral("agency"));
        QCOMPARE(state.selections.keys(), words("role accountType module"));
        QCOMPARE(state.selections.value(QStringLiteral("role")), QStringLiteral("agency"));
        service.saveState(state);
        const Json stored = *json::parse(*store->getString(VerticalOnboardingService::storageKey));
        QCOMPARE(keysOf(stored["selections"]), words("role accountType module"));
        QCOMPARE(service.loadState().selections.keys(), words("role accountType module"));
        store->setString(VerticalOnboardingService::storageKey,
            QStringLiteral(R"({"selections":{"zeta":"1","alpha":"2","mid":3,"beta":"4"}})"));
        QCOMPARE(service.loadState().selections.keys(), words("zeta alpha beta"));
    }
};

VESK_TEST_MAIN(TstWorkItemRecords)
#include "tst_work_item_records.moc"
