#include "net/dio_client.h"
#include "net/http_error.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

// The stand-in's scripted onboarding over HTTP, as a local build meets it:
// the walk through every beat, the replies that come "still working" first,
// the refusals, the side calls and the older step-based onboarding.
// Compares two JSON values by their compact text, which the failure prints.
#define JCOMPARE(actual, expected)                                                                           \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

namespace {

struct Answer {
    int status = 0;
    Json body;
};

Answer call(const QByteArray& method, const QString& path, const Json& body = Json(), QueryParams query = {})
{
    RequestOptions options;
    options.suppressErrorToast = true;
    options.query = std::move(query);
    try {
        const HttpResponse response = runTask(DioClient::instance().send(
            method, path, body.is_null() ? RequestBody {} : RequestBody(body), options));
        return { response.statusCode(), response.isJson() ? response.body() : Json() };
    } catch (const HttpError& error) {
        if (!error.response())
            throw;
        return { error.response()->statusCode(), error.body() };
    }
}

Json state()
{
    const Answer answer = call("GET", QStringLiteral("/onboarding/state"));
    return answer.body;
}

bool mentions(const Json& value, const char* text)
{
    return value.dump().find(text) != std::string::npos;
}

QString currentBeat()
{
    const Json s = state();
    const Json& current = s.at("currentSubstep");
    return current.is_null() ? QString() : QString::fromStdString(current.at("moduleId").get<std::string>());
}

} // namespace

class TstOnboardingStandInRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
    }
    void cleanupTestCase() { _session.reset(); }

    void theFinishedOwnerHasNothingLeftUntilReset()
    {
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
        const Json before = state();
        QVERIFY(before.at("currentSubstep").is_null());
        QCOMPARE(before.at("beatOrder").size(), 22u);
        JCOMPARE(before.at("progress").at("completed"), before.at("progress").at("total"));

        const Answer reset = call("POST", QStringLiteral("/onboarding/reset"));
        QCOMPARE(reset.status, 200);
        JCOMPARE(reset.body.at("data").at("overallStatus"), "NOT_STARTED");
        const Json after = state();
        JCOMPARE(after.at("currentSubstep").at("moduleId"), "intro");
        QCOMPARE(after.at("personaSet").get<bool>(), false);
        JCOMPARE(after.at("progress").at("completed").get<int>(), 0);
        JCOMPARE(call("GET", QStringLiteral("/auth/me"))
                     .body.at("data")
                     .at("ownWorkspace")
                     .at("onboardingComplete"),
            Json(false));
    }

    // The owner after a reset walks every beat with the call that closes it;
    // each read of the state names the next beat.
    void theWalkMovesThroughEveryBeat()
    {
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
        QCOMPARE(call("POST", QStringLiteral("/onboarding/reset")).status, 200);

        QCOMPARE(call("PUT", QStringLiteral("/onboarding/step/introduction"),
                     Json { { "introduction", { { "data", { { "professionType", "founder" } } } } },
                         { "introductionStatus", "COMPLETED" } })
                     .status,
            200);
        JCOMPARE(state().at("personaSet"), Json(true));
        QCOMPARE(currentBeat(), QStringLiteral("connect"));
        QCOMPARE(call("POST", QStringLiteral("/onboarding/substep/connect/connect/commit"),
                     Json { { "editedOutputs", { { "selectedProviders", Json::array({ "instagram" }) } } } })
                     .status,
            200);

        // Research: one piece at a time, each generated 202 first.
        const Json research = state().at("currentSubstep");
        JCOMPARE(research.at("kind"), "research");
        const Json pieces = call("GET", QStringLiteral("/onboarding/config/substeps/research"), Json(),
            { { QStringLiteral("professionType"), QStringLiteral("founder") } })
                                .body.at("substeps");
        QCOMPARE(pieces.size(), 2u);
        QVERIFY(!mentions(state().at("revisitableBeats"), "\"research\""));
        for (const Json& piece : pieces) {
            const QString id = QString::fromStdString(piece.at("id").get<std::string>());
            JCOMPARE(state().at("currentSubstep").at("substepId"), id.toStdString());
            const QString generate
                = QStringLiteral("/onboarding/substep/research/") + id + QStringLiteral("/generate");
            QCOMPARE(call("POST", generate, Json { { "async", true } }).status, 202);
            const Answer ready = call("POST", generate, Json { { "async", true } });
            QCOMPARE(ready.status, 200);
            QVERIFY(!ready.body.at("candidates").empty());
            QCOMPARE(call("POST", generate, Json { { "async", true }, { "force", true } }).status, 202);
            JCOMPARE(state().at("researchStatuses").at(id.toStdString()).at("status"), "PENDING");
            QCOMPARE(
                call("POST", QStringLiteral("/onboarding/substep/research/") + id + QStringLiteral("/commit"),
                    Json { { "editedOutputs", { { "confirmed", true } } } })
                    .status,
                200);
            JCOMPARE(state().at("researchStatuses").at(id.toStdString()).at("status"), "COMPLETED");
            QVERIFY(mentions(state().at("revisitableBeats"), "\"research\""));
        }
        QCOMPARE(currentBeat(), QStringLiteral("module-picker"));
        QVERIFY(
            !call("POST", QStringLiteral("/onboarding/substep/module-picker/picker/generate"), Json::object())
                 .body.at("areas")
                 .empty());

        // The beats a generic commit closes, in walking order.
        for (const auto& [beat, substep] : std::initializer_list<std::pair<const char*, const char*>> {
                 { "module-picker", "picker" }, { "footprint", "locations" }, { "subjects", "pick" },
                 { "competitors", "confirm" }, { "important-dates", "confirm" },
                 { "achievement-proposal", "pick" }, { "conditional-connect", "pick" } }) {
            QCOMPARE(currentBeat(), QString::fromLatin1(beat));
            if (QLatin1String(beat) == QLatin1String("conditional-connect")) {
                // Every gap is named by the connector, not by its key.
                const Json gaps = state().at("currentSubstep").at("config").at("gaps");
                QVERIFY(!gaps.empty());
                for (const Json& gap : gaps)
                    QVERIFY2(!gap.value("displayName", std::string()).empty(), gap.dump().c_str());
            }
            QCOMPARE(call("POST",
                         QStringLiteral("/onboarding/substep/%1/%2/commit")
                             .arg(QLatin1String(beat), QLatin1String(substep)),
                         Json { { "editedOutputs", Json::object() } })
                         .status,
                200);
        }
        // The plans that need goals refuse before the goal beat is committed.
        QCOMPARE(call("GET", QStringLiteral("/onboarding/rules-plan")).status, 409);
        QCOMPARE(call("GET", QStringLiteral("/onboarding/connection-plan")).status, 409);
        QCOMPARE(call("GET", QStringLiteral("/onboarding/plan-sheets")).status, 409);
        // The goal proposals come grouped by subject with confidences; the
        // first reads still say personalising, a read a little later brings
        // the personalised ones.
        QCOMPARE(currentBeat(), QStringLiteral("goal-proposal"));
        const Json early = state().at("currentSubstep");
        JCOMPARE(early.at("answerType"), "goal-proposal");
        JCOMPARE(early.at("config").at("personalizing"), true);
        QVERIFY(early.at("config").contains("generationStartedAt"));
        const Json& earlyGroups = early.at("config").at("goalGroups");
        QCOMPARE(earlyGroups.size(), 2u);
        JCOMPARE(earlyGroups.at(0).at("subjectId"), "subj-shop");
        QVERIFY(earlyGroups.at(0).at("proposals").at(0).at("confidence").is_number());
        Json late;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(late = state().at("currentSubstep").at("config")).at("personalizing").get<bool>(), 6000);
        QCOMPARE(late.at("goalGroups").size(), 3u);
        QCOMPARE(late.at("goalGroups").at(0).at("proposals").size(), 3u);
        // The first commit of picked goals lands at once but answers later
        // than a client waits; the walker has moved on meanwhile.
        RequestOptions impatient;
        impatient.suppressErrorToast = true;
        impatient.receiveTimeout = std::chrono::milliseconds(300);
        impatient.deadline = std::chrono::milliseconds(300);
        // The shop's three goals are picked: the strategize beat plans them.
        const Json picked { { "editedOutputs",
            { { "picks", late.at("goalGroups").at(0).at("proposals") } } } };
        try {
            runTask(DioClient::instance().send("POST",
                QStringLiteral("/onboarding/substep/goal-proposal/pick/commit"), RequestBody(picked),
                impatient));
            QFAIL("the held commit answered in time");
        } catch (const HttpError& error) {
            QVERIFY2(error.isTimeout(), qPrintable(error.message()));
        }

        // Area cards: warming first; a commit answers 423 once, then goes
        // through; the same card again is a conflict.
        QCOMPARE(currentBeat(), QStringLiteral("cards"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/cards")).body.at("data").at("warming"), Json(true));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/cards")).body.at("data").at("warming"), Json(false));
        const Answer stillResearching = call("POST", QStringLiteral("/onboarding/cards/marketing/commit"),
            Json { { "sections", Json::array() } });
        QCOMPARE(stillResearching.status, 423);
        JCOMPARE(stillResearching.body.at("code"), "STILL_RESEARCHING");
        QCOMPARE(call("POST", QStringLiteral("/onboarding/cards/marketing/commit"),
                     Json { { "sections", Json::array() } })
                     .status,
            200);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/cards/marketing/commit"),
                     Json { { "sections", Json::array() } })
                     .status,
            409);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/cards/done"),
                     Json { { "selectedGoalIds", Json::array() } })
                     .status,
            200);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/cards/done"), Json::object()).status, 409);

        // Strategize: the three goals picked (the third is the regulars goal
        // the personalised proposals bring, whose planner offers only a quick
        // draft). A session files its planning chat as a setup session,
        // outside the conversation list; locking its draft in ratifies it.
        QCOMPARE(currentBeat(), QStringLiteral("strategize"));
        const Json goals = call("GET", QStringLiteral("/onboarding/strategize/state")).body.at("goals");
        QCOMPARE(goals.size(), 3u);
        const QueryParams everything { { QStringLiteral("limit"), QStringLiteral("100") } };
        const Json listedBefore
            = call("GET", QStringLiteral("/conversations"), Json(), everything).body.at("data").at("items");
        JCOMPARE(call("POST", QStringLiteral("/onboarding/strategize/sg-growth/start-session"))
                     .body.at("conversationId"),
            "conv-strategize-sg-growth");
        QCOMPARE(call("GET", QStringLiteral("/conversations/conv-strategize-sg-growth")).status, 200);
        JCOMPARE(
            call("GET", QStringLiteral("/conversations"), Json(), everything).body.at("data").at("items"),
            listedBefore);
        QCOMPARE(call("POST", QStringLiteral("/setup/sessions/conv-strategize-sg-growth/commit"),
                     Json { { "name", "Weekend orders" } })
                     .status,
            200);
        call("POST", QStringLiteral("/onboarding/strategize/sg-vigilance/skip"));
        const Answer oneShot
            = call("POST", QStringLiteral("/onboarding/strategize/sg-regulars/start-session"));
        QCOMPARE(oneShot.status, 503);
        JCOMPARE(oneShot.body.at("error"), "one-shot-available");
        QCOMPARE(
            call("POST", QStringLiteral("/onboarding/strategize/sg-regulars/fallback-proposal")).status, 200);
        // The quick draft leaves its goal open; the page offers to skip it.
        JCOMPARE(call("GET", QStringLiteral("/onboarding/strategize/state"))
                     .body.at("goals")
                     .at(2)
                     .at("sessionStatus"),
            "not_started");
        call("POST", QStringLiteral("/onboarding/strategize/sg-regulars/skip"));
        Json statuses = Json::array();
        const Json resolved = call("GET", QStringLiteral("/onboarding/strategize/state")).body.at("goals");
        for (const Json& goal : resolved)
            statuses.push_back(goal.at("sessionStatus"));
        JCOMPARE(statuses, Json::array({ "ratified", "skipped", "skipped" }));
        call("POST", QStringLiteral("/onboarding/strategize/commit"));

        QCOMPARE(currentBeat(), QStringLiteral("connection-plan"));
        QCOMPARE(call("GET", QStringLiteral("/onboarding/connection-plan"))
                     .body.at("data")
                     .at("buckets")
                     .at("needed")
                     .size(),
            4u); // Instagram, the billing pair and the app store's own set-up
        call("POST", QStringLiteral("/onboarding/connection-plan/ack"), Json::object());

        // Each plan: still being prepared on the first read, then ready.
        QCOMPARE(currentBeat(), QStringLiteral("watch-plan"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/watch-plan")).body.at("data").at("status"),
            Json("warming"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/watch-plan")).body.at("data").at("status"),
            Json("ready"));
        QCOMPARE(
            call("POST", QStringLiteral("/onboarding/watch-plan/commit"),
                Json { { "rows", Json::array({ Json { { "kind", "news" }, { "identifier", "refuse" } } }) } })
                .status,
            400);
        QCOMPARE(
            call("POST", QStringLiteral("/onboarding/watch-plan/commit"), Json { { "rows", Json::array() } })
                .status,
            200);
        QCOMPARE(
            call("POST", QStringLiteral("/onboarding/watch-plan/commit"), Json { { "rows", Json::array() } })
                .status,
            409);

        QCOMPARE(currentBeat(), QStringLiteral("tracking-plan"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/tracking-plan")).body.at("data").at("warming"),
            Json(true));
        QCOMPARE(call("POST", QStringLiteral("/onboarding/tracking-plan/commit"),
                     Json { { "sections", Json::array() } })
                     .status,
            425);
        QCOMPARE(
            call("GET", QStringLiteral("/onboarding/tracking-plan")).body.at("data").at("sections").size(),
            3u); // social, customer messages (the same account) and dates
        QCOMPARE(call("POST", QStringLiteral("/onboarding/tracking-plan/commit"),
                     Json { { "sections", Json::array() } })
                     .status,
            200);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/tracking-plan/commit"),
                     Json { { "sections", Json::array() } })
                     .status,
            409);

        QCOMPARE(currentBeat(), QStringLiteral("rules-plan"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/rules-plan")).body.at("data").at("generating"),
            Json(true));
        QCOMPARE(call("GET", QStringLiteral("/onboarding/rules-plan")).body.at("data").at("flag").size(), 1u);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/rules-plan/commit"),
                     Json { { "judge", { { "text", "refuse everything" } } } })
                     .status,
            400);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/rules-plan/commit"),
                     Json { { "judge", { { "text", "" } } } })
                     .status,
            200);

        QCOMPARE(currentBeat(), QStringLiteral("decisions-plan"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/decisions-plan")).body.at("data").at("generating"),
            Json(true));
        QCOMPARE(
            call("GET", QStringLiteral("/onboarding/decisions-plan")).body.at("data").at("groups").size(),
            3u);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/decisions-plan/commit"),
                     Json { { "groups", Json::array() } })
                     .status,
            200);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/decisions-plan/commit"),
                     Json { { "groups", Json::array() } })
                     .status,
            409);

        // Plan sheets: generating, then two sheets approved one at a time;
        // a row of an approved sheet can no longer be rewritten.
        QCOMPARE(currentBeat(), QStringLiteral("plan-sheets"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/plan-sheets")).body.at("data").at("status"),
            Json("generating"));
        QCOMPARE(
            call("GET", QStringLiteral("/onboarding/plan-sheets")).body.at("data").at("sheets").size(), 2u);
        const Json rowPatch { { "surface", "plan-sheet" }, { "instruction", "Make it five" },
            { "sheetId", "sheet-content" }, { "rowKey", "cadence" } };
        JCOMPARE(
            call("POST", QStringLiteral("/onboarding/patch-row"), rowPatch).body.at("data").at("summary"),
            Json("Rewrote the row: Make it five"));
        const Answer unclear = call("POST", QStringLiteral("/onboarding/patch-row"),
            Json {
                { "surface", "plan-sheet" }, { "instruction", "refuse" }, { "sheetId", "sheet-content" } });
        QCOMPARE(unclear.status, 422);
        QVERIFY(unclear.body.at("data").at("message").is_string());
        for (const char* sheet : { "sheet-content", "sheet-growth" }) {
            const QString approve
                = QStringLiteral("/onboarding/plan-sheets/%1/approve").arg(QLatin1String(sheet));
            QCOMPARE(call("POST", approve, Json { { "rows", Json::array() }, { "questions", Json::array() } })
                         .status,
                200);
            QCOMPARE(call("POST", approve, Json { { "rows", Json::array() } }).status, 409);
        }
        QCOMPARE(call("POST", QStringLiteral("/onboarding/patch-row"), rowPatch).status, 409);

        QCOMPARE(currentBeat(), QStringLiteral("brand-kit"));
        QCOMPARE(
            call("POST", QStringLiteral("/onboarding/brand-kit/ack"), Json { { "brandKitId", "refuse" } })
                .status,
            400);
        QVERIFY(call("POST", QStringLiteral("/onboarding/brand-kit/ack"), Json { { "skipped", true } })
                    .body.at("data")
                    .is_object());

        QCOMPARE(currentBeat(), QStringLiteral("team-invites"));
        // Activation is blocked while a beat before it is open.
        const Answer blocked = call("POST", QStringLiteral("/onboarding/activate"));
        QCOMPARE(blocked.status, 422);
        QCOMPARE(blocked.body.at("blockers").size(), 1u);
        JCOMPARE(
            call("POST", QStringLiteral("/onboarding/team-invites"), Json { { "invites", Json::array() } })
                .body.at("dispatch")
                .at("sent"),
            Json(0));

        // Activation: 202, then done with the sources whose connections are
        // broken (the owner's two Instagram accounts and the lead sheet)
        // failed, then refused.
        QCOMPARE(currentBeat(), QStringLiteral("review-plan"));
        const Json plan = call("GET", QStringLiteral("/onboarding/review-plan")).body.at("data");
        QCOMPARE(plan.at("rows").size(), 3u); // a line per goal picked
        QVERIFY(plan.at("blockers").empty());
        QCOMPARE(call("POST", QStringLiteral("/onboarding/activate")).status, 202);
        const Answer done = call("POST", QStringLiteral("/onboarding/activate"));
        QCOMPARE(done.status, 200);
        JCOMPARE(done.body.at("data").at("activated"), Json(true));
        QCOMPARE(done.body.at("data").at("results").at("failed").size(), 3u);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/activate")).status, 409);

        const Json last = state();
        QVERIFY(last.at("currentSubstep").is_null());
        JCOMPARE(last.at("progress").at("completed"), last.at("progress").at("total"));
        QCOMPARE(call("GET", QStringLiteral("/onboarding/walker/beat/goal-proposal")).status, 200);
        const Answer completion = call("POST", QStringLiteral("/onboarding/complete"));
        QCOMPARE(completion.status, 200);
        // The rules plan's one decision; the decisions plan ticked none.
        JCOMPARE(completion.body.at("decisionsCount"), Json(1));
        JCOMPARE(call("GET", QStringLiteral("/auth/me"))
                     .body.at("data")
                     .at("ownWorkspace")
                     .at("onboardingComplete"),
            Json(true));
    }

    // Activation that the review plan reports: running on the read after
    // the 202, done on the one after that.
    void activationFinishesWhileTheReviewPlanIsRead()
    {
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
        call("POST", QStringLiteral("/onboarding/reset"));
        QCOMPARE(call("POST", QStringLiteral("/onboarding/activate")).status, 422);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/complete")).status, 409);
        QCOMPARE(call("GET", QStringLiteral("/onboarding/walker/beat/goal-proposal")).status, 404);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/review-plan/update"),
                     Json { { "goalId", "sg-gone" }, { "cron", "0 8 * * 1" } })
                     .status,
            404);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/review-plan/update"),
                     Json { { "goalId", "sg-growth" }, { "cron", "every monday" } })
                     .status,
            400);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/review-plan/update"),
                     Json { { "goalId", "sg-growth" }, { "cron", "0 9 * * 2" } })
                     .status,
            200);
        JCOMPARE(call("GET", QStringLiteral("/onboarding/review-plan"))
                     .body.at("data")
                     .at("rows")
                     .at(0)
                     .at("cron"),
            Json("0 9 * * 2"));
    }

    // A new account (as the web sign-in makes one) starts at the first
    // beat; its profession type decides its research pieces.
    void aNewLeaderStartsAtTheFirstBeat()
    {
        StandInAccount account;
        account.id = QStringLiteral("user-new-chef");
        account.email = QStringLiteral("chef@vesk.local");
        account.name = QStringLiteral("Chef New");
        account.sessionContext = Json { { "userId", "user-new-chef" }, { "hasOwnWorkspace", true },
            { "ownWorkspace", { { "onboardingComplete", false }, { "onboardingStep", "persona" } } } };
        _session->backend->accounts().add(account);
        QVERIFY(_session->signIn(QStringLiteral("chef@vesk.local")));
        QCOMPARE(currentBeat(), QStringLiteral("intro"));
        call("PUT", QStringLiteral("/onboarding/step/introduction"),
            Json { { "introduction", { { "data", { { "professionType", "restaurant" } } } } } });
        QCOMPARE(state().at("researchStatuses").size(), 3u);
        JCOMPARE(state().at("progress").at("total").get<int>(), 21 + 3);

        const Json connections = call("GET", QStringLiteral("/onboarding/persona-connections"), Json(),
            { { QStringLiteral("professionType"), QStringLiteral("restaurant") } })
                                     .body.at("connections");
        QVERIFY(mentions(connections, "google_business"));
        QVERIFY(!mentions(connections, "linkedin"));
        // A business leader is asked for LinkedIn, whose connect leads to the page choice.
        QVERIFY(mentions(call("GET", QStringLiteral("/onboarding/persona-connections"), Json(),
                             { { QStringLiteral("professionType"), QStringLiteral("BUSINESS_LEADER") } })
                             .body.at("connections"),
            "linkedin"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/identity-hint")).body.at("data").at("name"),
            Json("Chef New"));
        const Json companies = call("GET", QStringLiteral("/onboarding/linkedin/companies")).body;
        // A new leader administers only a profile of its own.
        QCOMPARE(companies.at("options").size(), 1u);
        JCOMPARE(companies.at("options").at(0).at("displayName"), Json("Chef New"));
        // No page is read until one is chosen; the choice is then the target.
        QVERIFY(companies.at("target").is_null());
        QCOMPARE(
            call("POST", QStringLiteral("/onboarding/linkedin/select-company"), Json::object()).status, 422);
        QCOMPARE(call("POST", QStringLiteral("/onboarding/linkedin/select-company"),
                     Json { { "slug", "chef-new" } })
                     .status,
            200);
        JCOMPARE(call("GET", QStringLiteral("/onboarding/linkedin/companies")).body.at("target"),
            Json("chef-new"));
        JCOMPARE(call("POST", QStringLiteral("/onboarding/assisted-connect"), Json { { "category", "pos" } })
                     .body.at("requested"),
            Json(true));

        // Learning from the connected sources settles: nothing is read
        // before an account is connected.
        JCOMPARE(
            call("GET", QStringLiteral("/onboarding/ingestion-status")).body.at("connectors"), Json::array());
        _session->backend->fileConnection(
            QStringLiteral("user-new-chef"), { u"conn-chef-ig"_qs, u"instagram"_qs, u"chef.new"_qs });
        QCOMPARE(call("POST", QStringLiteral("/onboarding/scrape/trigger")).status, 202);
        QStringList seen;
        for (int read = 0; read < 4; ++read) {
            const Json connectors
                = call("GET", QStringLiteral("/onboarding/ingestion-status")).body.at("connectors");
            seen << QString::fromStdString(connectors.at(0).at("state").get<std::string>());
        }
        QCOMPARE(seen,
            QStringList({ QStringLiteral("queued"), QStringLiteral("learning"), QStringLiteral("done"),
                QStringLiteral("done") }));
    }

    // The seeded planner stopped at the connection plan: the beats before it
    // read as answered (persona, research, goals, cards, strategies), so the
    // plans that need goals answer, and only the plan beats stand before
    // activation.
    void thePlannerTakesTheWalkUpAtTheConnectionPlan()
    {
        QVERIFY(_session->signIn(QStringLiteral("planner@vesk.local")));
        const Json walker = state();
        QCOMPARE(currentBeat(), QStringLiteral("connection-plan"));
        JCOMPARE(walker.at("personaSet"), Json(true));
        for (const auto& [piece, status] : walker.at("researchStatuses").items())
            JCOMPARE(status.at("status"), "COMPLETED");
        for (const char* beat : { "intro", "research", "goal-proposal", "cards", "strategize" })
            QVERIFY2(mentions(walker.at("revisitableBeats"), beat), beat);
        QVERIFY(!mentions(walker.at("revisitableBeats"), "connection-plan"));
        const int remaining
            = walker.at("progress").at("total").get<int>() - walker.at("progress").at("completed").get<int>();
        QCOMPARE(remaining, 9); // the connection plan up to the review plan

        QCOMPARE(call("GET", QStringLiteral("/onboarding/connection-plan")).status, 200);
        // Its goals are the ones the plans name.
        QVERIFY(mentions(call("GET", QStringLiteral("/goals")).body.at("data").at("items"), "sg-vigilance"));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/rules-plan")).body.at("data").at("generating"),
            Json(true));
        JCOMPARE(call("GET", QStringLiteral("/onboarding/strategize/state"))
                     .body.at("goals")
                     .at(0)
                     .at("sessionStatus"),
            "ratified");
        const Answer blocked = call("POST", QStringLiteral("/onboarding/activate"));
        QCOMPARE(blocked.status, 422);
        JCOMPARE(blocked.body.at("blockers"),
            Json::array({ "Finish Your connection plan", "Finish What the assistant will watch",
                "Finish What the assistant will track", "Finish Standing rules",
                "Finish Decisions the assistant may take", "Finish Your plans", "Finish Your brand kit",
                "Finish Your team" }));

        // A service connected since then shows as connected in both plans.
        const auto providersOf = [](const Json& rows) {
            QStringList out;
            for (const Json& row : rows)
                out << QString::fromStdString(row.at("provider").get<std::string>());
            return out;
        };
        _session->backend->fileConnection(
            QStringLiteral("user-planner"), { QStringLiteral("c-ig"), QStringLiteral("instagram"), {} });
        const Json buckets
            = call("GET", QStringLiteral("/onboarding/connection-plan")).body.at("data").at("buckets");
        QCOMPARE(providersOf(buckets.at("connected")), QStringList({ "gmail", "instagram" }));
        QVERIFY(!providersOf(buckets.at("needed")).contains(QStringLiteral("instagram")));
        // One billing system connected covers the other.
        _session->backend->fileConnection(
            QStringLiteral("user-planner"), { QStringLiteral("c-rp"), QStringLiteral("razorpay"), {} });
        const Json billed
            = call("GET", QStringLiteral("/onboarding/connection-plan")).body.at("data").at("buckets");
        QCOMPARE(providersOf(billed.at("connected")), QStringList({ "gmail", "instagram", "razorpay" }));
        QCOMPARE(providersOf(billed.at("needed")), QStringList({ "app_store_connect" }));
        call("GET", QStringLiteral("/onboarding/tracking-plan")); // still gathering on the first read
        const Json sections
            = call("GET", QStringLiteral("/onboarding/tracking-plan")).body.at("data").at("sections");
        for (const Json& section : sections) {
            if (section.contains("connect"))
                JCOMPARE(section.at("connect").at("providers").at(0).at("connected"), Json(true));
        }

        // A reset starts the planner over at the first beat.
        call("POST", QStringLiteral("/onboarding/reset"));
        QCOMPARE(currentBeat(), QStringLiteral("intro"));
    }

    // The older step-based onboarding: a kicked-off step is in progress on
    // the next status read and completed on the one after.
    void stepBasedStepsMoveFromPendingToCompleted()
    {
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
        call("POST", QStringLiteral("/onboarding/reset"));
        const Json config = call("GET", QStringLiteral("/onboarding/config")).body.at("data");
        QCOMPARE(config.at("steps").size(), 4u);
        const auto researchState = [] {
            const Json status = call("GET", QStringLiteral("/onboarding")).body.at("data").at("data");
            return QString::fromStdString(
                status.at("stepStatuses").at("research").at("status").get<std::string>());
        };
        QCOMPARE(researchState(), QStringLiteral("PENDING"));
        QCOMPARE(
            call("PUT", QStringLiteral("/onboarding/kick-off"), Json { { "step", "research" } }).status, 200);
        QCOMPARE(researchState(), QStringLiteral("IN_PROGRESS"));
        QCOMPARE(researchState(), QStringLiteral("COMPLETED"));
        JCOMPARE(call("PUT", QStringLiteral("/onboarding/steps/twitter/skip"))
                     .body.at("data")
                     .at("stepStatuses")
                     .at("twitter")
                     .at("status"),
            Json("SKIPPED"));
        QCOMPARE(call("POST", QStringLiteral("/onboarding/steps/nope/retry")).status, 404);

        // The interview: two questions, then done.
        const Json first = call("GET", QStringLiteral("/onboarding/qa/next")).body.at("data");
        JCOMPARE(first.at("answerType"), Json("single-select"));
        JCOMPARE(call("POST", QStringLiteral("/onboarding/qa/answer"), Json { { "answer", "Families" } })
                     .body.at("data")
                     .at("qaHistoryLength"),
            Json(1));
        call("POST", QStringLiteral("/onboarding/qa/answer"),
            Json { { "answer", { { "connected", true } } } });
        JCOMPARE(call("GET", QStringLiteral("/onboarding/qa/next")).body.at("data").at("done"), Json(true));

        const Json completed = call("PUT", QStringLiteral("/onboarding/complete"),
            Json { { "reason",
                "user_skipped" } }).body.at("data");
        JCOMPARE(completed.at("overallStatus"), Json("COMPLETED"));
        QCOMPARE(call("GET", QStringLiteral("/onboarding/summary")).body.at("data").at("steps").size(), 4u);
    }
};

VESK_TEST_MAIN(TstOnboardingStandInRoutes)
#include "tst_onboarding_stand_in_routes.moc"
