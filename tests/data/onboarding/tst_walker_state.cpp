#include "data/onboarding/walker_state.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

// A state as one line: substep (module/substep/kind/answer type), progress,
// persona flag, beat order, revisitable beats, research statuses.
QString describe(const WalkerState& s)
{
    QString current = QStringLiteral("none");
    if (s.currentSubstep) {
        const WalkerCurrentSubstep& c = *s.currentSubstep;
        const char* kind = c.kind == WalkerSubstepKind::module ? "module"
            : c.kind == WalkerSubstepKind::research            ? "research"
                                                               : "meta";
        current = c.moduleId + u'/' + c.substepId + u'/' + QLatin1String(kind) + u'/' + c.answerType;
    }
    QStringList research;
    for (const auto& [id, status] : s.researchStatuses)
        research << id + u'=' + status.status + (status.isTerminal() ? QStringLiteral("(done)") : QString())
                + (status.isAnsweredViaInterview() ? QStringLiteral("(interview)") : QString());
    return current + u'|' + QString::number(s.progress.completed) + u'/' + QString::number(s.progress.total)
        + u'|' + (s.personaSet ? QStringLiteral("persona") : QStringLiteral("no persona")) + u'|'
        + s.beatOrder.join(u',') + u'|' + s.revisitableBeats.join(u',') + u'|' + research.join(u',');
}

} // namespace

class TstWalkerState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheState_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray("{}") << "none|0/0|persona|||";
        QTest::newRow("nulls take defaults")
            << QByteArray(R"({"currentSubstep":null,"progress":null,"personaSet":null,"beatOrder":null})")
            << "none|0/0|persona|||";
        QTest::newRow("persona not set") << QByteArray(R"({"personaSet":false})") << "none|0/0|no persona|||";
        QTest::newRow("substep defaults")
            << QByteArray(R"({"currentSubstep":{"moduleId":"intro","substepId":"s"}})")
            << "intro/s/meta/text|0/0|persona|||";
        QTest::newRow("module substep") << QByteArray(
            R"({"currentSubstep":{"moduleId":"m","substepId":"s","kind":"module","answerType":"choice"}})")
                                        << "m/s/module/choice|0/0|persona|||";
        QTest::newRow("kind in capitals is meta")
            << QByteArray(R"({"currentSubstep":{"moduleId":"m","substepId":"s","kind":"MODULE"}})")
            << "m/s/meta/text|0/0|persona|||";
        QTest::newRow("unknown kind is meta")
            << QByteArray(R"({"currentSubstep":{"moduleId":"m","substepId":"s","kind":"other"}})")
            << "m/s/meta/text|0/0|persona|||";
        QTest::newRow("progress cut toward zero")
            << QByteArray(R"({"progress":{"completed":2.9,"total":5}})") << "none|2/5|persona|||";
        QTest::newRow("beat lists drop other kinds")
            << QByteArray(R"({"beatOrder":["intro",3,"connect"],"revisitableBeats":[null,"intro"]})")
            << "none|0/0|persona|intro,connect|intro|";
        QTest::newRow("research entries that are no object are skipped") << QByteArray(
            R"({"researchStatuses":{"a":{"status":"COMPLETED","source":"qa_interview"},"b":"x","c":[1],"d":{},"e":{"status":"completed"},"f":{"status":"SKIPPED"}}})")
                                                                         << "none|0/"
                                                                            "0|persona|||a=COMPLETED(done)("
                                                                            "interview),d=,e=completed,f="
                                                                            "SKIPPED(done)";
        QTest::newRow("personaSet as text fails")
            << QByteArray(R"({"personaSet":"yes"})") << "TypeError personaSet";
        QTest::newRow("substep as list fails")
            << QByteArray(R"({"currentSubstep":[]})") << "TypeError currentSubstep";
        QTest::newRow("progress as number fails") << QByteArray(R"({"progress":3})") << "TypeError progress";
        QTest::newRow("total as text fails")
            << QByteArray(R"({"progress":{"total":"5"}})") << "TypeError progress.total";
        QTest::newRow("piece status as number fails")
            << QByteArray(R"({"researchStatuses":{"p1":{"status":3}}})")
            << "TypeError researchStatuses.p1.status";
        QTest::newRow("title as object fails")
            << QByteArray(R"({"currentSubstep":{"moduleId":"m","substepId":"s","title":{}}})")
            << "TypeError currentSubstep.title";
        QTest::newRow("substep without module fails")
            << QByteArray(R"({"currentSubstep":{"substepId":"s"}})") << "TypeError currentSubstep.moduleId";
        QTest::newRow("research outcome as flag fails")
            << QByteArray(R"({"researchOutcome":true})") << "TypeError researchOutcome";
    }
    void readsTheState()
    {
        QFETCH(QByteArray, reply);
        QString got;
        try {
            got = describe(WalkerState::fromJson(Json::parse(reply.toStdString())));
        } catch (const json::TypeError& e) {
            got = QStringLiteral("TypeError ") + QString::fromStdString(e.key());
        }
        QTEST(got, "expected");
    }

    void keepsTheSubstepsConfiguration()
    {
        const WalkerState s = WalkerState::fromJson(Json::parse(
            R"({"currentSubstep":{"moduleId":"m","substepId":"s","title":"T","config":{"config":{"answerType":"x"}}}})"));
        QVERIFY(s.currentSubstep->config == Json::parse(R"({"config":{"answerType":"x"}})"));
        QCOMPARE(s.currentSubstep->title, std::optional<QString>(QStringLiteral("T")));
        QVERIFY(!s.currentSubstep->description);
    }

    void previousRevisitableBeat_data()
    {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("expected"); // "-" for none
        QTest::newRow("skips beats that are not revisitable") << "goal-proposal"
                                                              << "intro";
        QTest::newRow("the first beat has none") << "intro"
                                                 << "-";
        QTest::newRow("a beat not in the order has none") << "subjects"
                                                          << "-";
        QTest::newRow("the beat itself never counts") << "connect"
                                                      << "intro";
        QTest::newRow("later revisitable beats are not considered") << "research"
                                                                    << "intro";
        QTest::newRow("the empty id has none") << ""
                                               << "-";
    }
    void previousRevisitableBeat()
    {
        QFETCH(QString, beat);
        QFETCH(QString, expected);
        WalkerState state;
        state.beatOrder = QStringList { "intro", "connect", "research", "goal-proposal", "watch-plan" };
        state.revisitableBeats = QStringList { "intro", "goal-proposal", "watch-plan", "connect-x" };
        QCOMPARE(state.previousBeatBefore(beat).value_or(QStringLiteral("-")), expected);
    }

    // A page opened again, behind the walk, counts its own step.
    void progressAtABeat_data()
    {
        QTest::addColumn<QString>("current"); // the current substep's module; "" for none
        QTest::addColumn<QString>("beat");
        QTest::addColumn<qint64>("walked"); // the state's completed units
        QTest::addColumn<qint64>("completed");
        QTest::addColumn<int>("pieces"); // research pieces the state lists
        QTest::newRow("the current beat") << "review-plan"
                                          << "review-plan" << qint64(22) << qint64(22) << 0;
        QTest::newRow("one beat back") << "review-plan"
                                       << "team-invites" << qint64(22) << qint64(21) << 0;
        QTest::newRow("four beats back") << "review-plan"
                                         << "plan-sheets" << qint64(22) << qint64(19) << 0;
        QTest::newRow("never below nothing") << "review-plan"
                                             << "intro" << qint64(4) << qint64(0) << 0;
        QTest::newRow("a beat ahead keeps the walk's") << "plan-sheets"
                                                       << "review-plan" << qint64(22) << qint64(22) << 0;
        QTest::newRow("a beat not in the order") << "review-plan"
                                                 << "goals" << qint64(22) << qint64(22) << 0;
        QTest::newRow("a current module outside the order") << "payments"
                                                            << "plan-sheets" << qint64(22) << qint64(22) << 0;
        // The walk over (no current step): counted back from its end.
        QTest::newRow("the walk finished") << ""
                                           << "plan-sheets" << qint64(23) << qint64(19) << 0;
        QTest::newRow("the walk finished, its last beat") << ""
                                                          << "review-plan" << qint64(23) << qint64(22) << 0;
        // The research beat counts one unit per research piece.
        QTest::newRow("back over the two-piece research beat") << "plan-sheets"
                                                               << "connect" << qint64(4) << qint64(1) << 2;
        QTest::newRow("back to the two-piece research beat") << "plan-sheets"
                                                             << "research" << qint64(4) << qint64(2) << 2;
        QTest::newRow("back past it, from the end") << ""
                                                    << "intro" << qint64(8) << qint64(0) << 2;
    }
    void progressAtABeat()
    {
        QFETCH(QString, current);
        QFETCH(QString, beat);
        QFETCH(qint64, walked);
        QFETCH(qint64, completed);
        QFETCH(int, pieces);
        WalkerState state;
        state.beatOrder = QStringList { "intro", "connect", "research", "plan-sheets", "brand-kit",
            "team-invites", "review-plan" };
        for (int i = 0; i < pieces; ++i)
            state.researchStatuses.append({ QStringLiteral("piece-%1").arg(i), ResearchPieceStatus {} });
        state.progress.completed = walked;
        state.progress.total = 23;
        if (!current.isEmpty()) {
            state.currentSubstep.emplace();
            state.currentSubstep->moduleId = current;
        }
        const WalkerProgress at = state.progressAtBeat(beat);
        QCOMPARE(at.completed, completed);
        QCOMPARE(at.total, qint64(23));
    }

    void eachBeatHasItsRoute()
    {
        // Every route is "/onboarding/" and the beat id, but for three beats.
        const QStringList beats { "intro", "connect", "research", "module-picker", "footprint", "cards",
            "team-invites", "review-plan", "achievement-proposal", "conditional-connect", "subjects",
            "competitors", "important-dates", "goal-proposal", "strategize", "connection-plan", "watch-plan",
            "plan-sheets", "rules-plan", "brand-kit", "tracking-plan", "decisions-plan" };
        const QMap<QString, QString> special { { "intro", "/onboarding/persona-pick" },
            { "cards", "/onboarding/area-cards" }, { "goal-proposal", "/onboarding/goals" } };
        QCOMPARE(std::size(walkerBeats), std::size_t(beats.size()));
        for (const QString& beat : beats)
            QCOMPARE(routeForBeat(beat),
                std::optional<QString>(special.value(beat, QStringLiteral("/onboarding/") + beat)));
    }

    void otherIdsHaveNoRoute_data()
    {
        QTest::addColumn<QString>("beat");
        QTest::newRow("the route's name, not the beat's") << "goals";
        QTest::newRow("empty") << "";
        QTest::newRow("capitals") << "Intro";
        QTest::newRow("the page's name") << "persona-pick";
    }
    void otherIdsHaveNoRoute()
    {
        QFETCH(QString, beat);
        QVERIFY(!routeForBeat(beat));
    }

    void beatsNameTheSubstepTheirPageCommits()
    {
        QCOMPARE(substepCommittedByBeat(QStringLiteral("footprint")),
            std::optional<QString>(QStringLiteral("locations")));
        QCOMPARE(substepCommittedByBeat(QStringLiteral("module-picker")),
            std::optional<QString>(QStringLiteral("picker")));
        QCOMPARE(substepCommittedByBeat(QStringLiteral("competitors")),
            std::optional<QString>(QStringLiteral("confirm")));
        QVERIFY(!substepCommittedByBeat(QStringLiteral("watch-plan")));
        QVERIFY(!substepCommittedByBeat(QStringLiteral("goals")));
    }
    // A state as the server sends it in the middle of the research beat.
    void readsARealisticState()
    {
        const WalkerState s = WalkerState::fromJson(Json::parse(R"({
            "currentSubstep": {"moduleId": "research", "substepId": "market-position", "kind": "research",
                "answerType": "text", "title": "Where you stand", "description": null,
                "config": {"professionType": "clinic_owner", "pieceIndex": 2}},
            "researchStatuses": {
                "online-presence": {"status": "COMPLETED", "source": "web", "content": "Two listings found."},
                "reviews": {"status": "SKIPPED", "source": "qa_interview", "content": null},
                "market-position": {"status": "PENDING", "source": null}},
            "progress": {"completed": 4, "total": 26},
            "researchOutcome": "ok",
            "personaSet": true,
            "beatOrder": ["intro", "connect", "research", "module-picker", "footprint", "cards", "goal-proposal"],
            "revisitableBeats": ["intro", "connect", "research"]})"));
        QCOMPARE(describe(s),
            QStringLiteral(
                "research/market-position/research/text|4/26|persona|intro,connect,research,module-picker,"
                "footprint,cards,goal-proposal|intro,connect,research|online-presence=COMPLETED(done),"
                "reviews=SKIPPED(done)(interview),market-position=PENDING"));
        QCOMPARE(s.currentSubstep->title, std::optional<QString>(QStringLiteral("Where you stand")));
        QVERIFY(s.currentSubstep->config["pieceIndex"] == 2);
        QCOMPARE(s.researchStatus(QStringLiteral("online-presence"))->content,
            std::optional<QString>(QStringLiteral("Two listings found.")));
        QVERIFY(!s.researchStatus(QStringLiteral("unknown")));
        QCOMPARE(s.researchOutcome, std::optional<QString>(QStringLiteral("ok")));
        QCOMPARE(s.previousBeatBefore(QStringLiteral("goal-proposal")),
            std::optional<QString>(QStringLiteral("research")));
    }
};

VESK_TEST_MAIN(TstWalkerState)
#include "tst_walker_state.moc"
