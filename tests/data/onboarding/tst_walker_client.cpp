#include "base/debug_print.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/onboarding/walker_client.h"
#include "fake_onboarding_transport.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

using Fake = FakeOnboardingTransport;

// How a call ended: "ok", or the kind of its failure with its text.
template<typename Call> QString endOf(Call&& call)
{
    try {
        call();
    } catch (const OnboardingStateError& e) {
        return QStringLiteral("state: ") + QString::fromUtf8(e.what());
    } catch (const json::TypeError& e) {
        return QStringLiteral("type: ") + QString::fromStdString(e.key());
    } catch (const HttpError& e) {
        return QStringLiteral("http ") + QString::number(e.status().value_or(0));
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

Fake::Reply replyOf(int status, const QByteArray& body)
{
    return status == 0 ? Fake::failConnection() : Fake::text(status, body);
}

struct Walker {
    std::shared_ptr<Fake> transport = std::make_shared<Fake>();
    OnboardingWalkerApi api { transport };

    Json sent(const QByteArray& method, const QString& path) const
    {
        const OnboardingRequest* request = transport->last(method, path);
        return request ? request->body : Json("no request");
    }
};

} // namespace

class TstWalkerClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theStateReadsOnlyAnObject_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("object") << 200 << QByteArray(R"({"beatOrder":["intro"]})") << "ok";
        QTest::newRow("list") << 200 << QByteArray("[1]")
                              << "state: Unexpected GET /onboarding/state shape: a list";
        QTest::newRow("html page") << 200 << QByteArray("<html>hi</html>")
                                   << "state: Unexpected GET /onboarding/state shape: a text";
        QTest::newRow("empty") << 200 << QByteArray()
                               << "state: Unexpected GET /onboarding/state shape: nothing";
        QTest::newRow("wrong kind") << 200 << QByteArray(R"({"personaSet":1})") << "type: personaSet";
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"x"})") << "http 500";
        QTest::newRow("no connection") << 0 << QByteArray() << "http 0";
    }
    void theStateReadsOnlyAnObject()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        setDebugPrint([](const QString&) {});
        Walker w;
        w.transport->on("GET", "/onboarding/state", replyOf(status, body));
        QTEST(endOf([&] { runTask(w.api.getState()); }), "expected");
        setDebugPrint({});
    }

    void commitsSendTheirOutputs_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("substep without status") << 0 << "/onboarding/substep/footprint/locations/commit"
                                                << QByteArray(R"({"editedOutputs":{"a":1}})");
        QTest::newRow("substep skipped") << 1 << "/onboarding/substep/footprint/locations/commit"
                                         << QByteArray(R"({"editedOutputs":{"a":1},"status":"SKIPPED"})");
        QTest::newRow("ids from a reply are one segment each")
            << 2 << "/onboarding/substep/a%2F..%2Fb/c%3Fd/commit" << QByteArray(R"({"editedOutputs":{}})");
        QTest::newRow("connect") << 3 << "/onboarding/substep/connect/connect/commit"
                                 << QByteArray(R"({"editedOutputs":{"selectedProviders":["google"]}})");
        QTest::newRow("connect skipped")
            << 4 << "/onboarding/substep/connect/connect/commit"
            << QByteArray(R"({"editedOutputs":{"selectedProviders":[],"skipped":true}})");
        QTest::newRow("conditional connect always says skipped")
            << 5 << "/onboarding/substep/conditional-connect/pick/commit"
            << QByteArray(R"({"editedOutputs":{"selectedProviders":["x"],"skipped":false}})");
        QTest::newRow("achievement picks") << 6 << "/onboarding/substep/achievement-proposal/pick/commit"
                                           << QByteArray(R"({"editedOutputs":{"picks":[{"title":"t"}]}})");
        QTest::newRow("achievement skip") << 7 << "/onboarding/substep/achievement-proposal/pick/commit"
                                          << QByteArray(R"({"editedOutputs":{"picks":[],"skipped":true}})");
        QTest::newRow("intro without data")
            << 8 << "/onboarding/step/introduction" << QByteArray(R"({"introductionStatus":"COMPLETED"})");
        QTest::newRow("intro with data")
            << 9 << "/onboarding/step/introduction"
            << QByteArray(R"({"introduction":{"data":{"name":"A"}},"introductionStatus":"COMPLETED"})");
    }
    void commitsSendTheirOutputs()
    {
        QFETCH(int, which);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        Walker w;
        const QByteArray method = which >= 8 ? "PUT" : "POST";
        w.transport->on(method, path, Fake::json(200, Json::object()));
        const Json outputs = { { "a", 1 } };
        switch (which) {
        case 0:
            runTask(w.api.commitSubstep(outputs, QStringLiteral("footprint"), QStringLiteral("locations")));
            break;
        case 1:
            runTask(w.api.commitSubstep(outputs, QStringLiteral("footprint"), QStringLiteral("locations"), {},
                QStringLiteral("SKIPPED")));
            break;
        case 2:
            runTask(w.api.commitSubstep(Json::object(), QStringLiteral("a/../b"), QStringLiteral("c?d")));
            break;
        case 3:
            runTask(w.api.commitConnect({ QStringLiteral("google") }));
            break;
        case 4:
            runTask(w.api.commitConnect({}, true));
            break;
        case 5:
            runTask(w.api.commitConditionalConnect({ QStringLiteral("x") }, false));
            break;
        case 6:
            runTask(w.api.commitAchievementPicks(Json::array({ { { "title", "t" } } })));
            break;
        case 7:
            runTask(w.api.commitAchievementSkip());
            break;
        case 8:
            runTask(w.api.markIntroComplete());
            break;
        case 9:
            runTask(w.api.markIntroComplete(Json { { "name", "A" } }));
            break;
        }
        QCOMPARE(json::dump(w.sent(method, path)), body);
    }

    // A commit that went through reads as done whatever its reply holds.
    void aCommitThatWentThroughNeverReadsAsFailed_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("object kept as it came")
            << QByteArray(R"({"pendingCategoryReviews":"not a list","count":"3"})")
            << QByteArray(R"({"pendingCategoryReviews":"not a list","count":"3"})");
        QTest::newRow("list") << QByteArray("[1,2]") << QByteArray("{}");
        QTest::newRow("html") << QByteArray("<p>ok</p>") << QByteArray("{}");
        QTest::newRow("empty") << QByteArray() << QByteArray("{}");
    }
    void aCommitThatWentThroughNeverReadsAsFailed()
    {
        QFETCH(QByteArray, reply);
        Walker w;
        w.transport->on("POST", "/onboarding/substep/m/s/commit", Fake::text(200, reply));
        CommitOptions options;
        options.timeout = std::chrono::seconds(300);
        const Json result
            = runTask(w.api.commitSubstep(Json::object(), QStringLiteral("m"), QStringLiteral("s"), options));
        QTEST(json::dump(result), "expected");
        QCOMPARE(w.transport->requests.last().timeout,
            std::optional<std::chrono::milliseconds>(std::chrono::seconds(300)));
    }

    // A pasted key in a commit's outputs is masked in the request log, at any
    // depth and also when the body is cut for its length.
    void aPastedKeyIsMaskedInTheRequestLog()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.api.onJson("POST", "/onboarding/substep/connect/api-key/commit", 200, Json::object());
        const OnboardingWalkerApi api(std::make_shared<DioOnboardingTransport>(net.client.get()));
        const QString secret = QStringLiteral("sk-live-51Hpasted0key");
        const Json outputs = { { "provider", "mailer" },
            { "connection", { { "fields", Json::array({ { { "apiKey", json::toStd(secret) } } }) } } },
            { "apiKey", json::toStd(secret) }, { "notes", std::string(4000, 'n') } };
        runTask(api.commitSubstep(outputs, QStringLiteral("connect"), QStringLiteral("api-key")));
        QVERIFY(
            net.api.lastRequest("POST", "/onboarding/substep/connect/api-key/commit").json()["editedOutputs"]
            == outputs);
        const QString log = NetFixture::fileLog();
        QVERIFY2(log.contains(u"[REQUEST] POST"), qPrintable(log));
        QVERIFY2(log.contains(u"apiKey: ***"), qPrintable(log));
        QVERIFY2(!log.contains(secret), qPrintable(log));
        QVERIFY(!net.debugLines.join(u'\n').contains(secret));
    }

    void beatSubstep_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("substep") << 200
                                 << QByteArray(R"({"substep":{"moduleId":"research","substepId":"p1"}})")
                                 << "research/p1";
        QTest::newRow("no substep") << 200 << QByteArray(R"({"substep":[]})") << "none";
        QTest::newRow("not an object") << 200 << QByteArray("[]") << "none";
        QTest::newRow("not revisitable") << 404 << QByteArray(R"({"message":"no"})") << "none";
        QTest::newRow("server error") << 500 << QByteArray() << "http 500";
        QTest::newRow("wrong kind inside")
            << 200 << QByteArray(R"({"substep":{"moduleId":"m","substepId":1}})")
            << "type: substep.substepId";
    }
    void beatSubstep()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Walker w;
        w.transport->on("GET", "/onboarding/walker/beat/research", replyOf(status, body));
        QString got;
        const QString end = endOf([&] {
            const std::optional<WalkerCurrentSubstep> s
                = runTask(w.api.getBeatSubstep(QStringLiteral("research")));
            got = s ? s->moduleId + u'/' + s->substepId : QStringLiteral("none");
        });
        QTEST(end == u"ok" ? got : end, "expected");
    }

    void completion_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decisions count wins")
            << QByteArray(R"({"decisionsCount":3,"mandatesCount":5})") << "3";
        QTest::newRow("null decisions count")
            << QByteArray(R"({"decisionsCount":null,"mandatesCount":5})") << "5";
        QTest::newRow("reals cut") << QByteArray(R"({"mandatesCount":4.7})") << "4";
        QTest::newRow("module that is no text")
            << QByteArray(R"({"modulesActivated":["a",1]})") << "type: modulesActivated";
        QTest::newRow("list") << QByteArray("[]")
                              << "state: Unexpected POST /onboarding/complete shape: a list";
    }
    void completion()
    {
        QFETCH(QByteArray, body);
        setDebugPrint([](const QString&) {});
        Walker w;
        w.transport->on("POST", "/onboarding/complete", Fake::text(200, body));
        QString got;
        const QString end = endOf([&] { got = QString::number(runTask(w.api.complete()).mandatesCount); });
        setDebugPrint({});
        QTEST(end == u"ok" ? got : end, "expected");
    }

    void asynchronousGeneration_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("202 without body") << 202 << QByteArray() << "generating";
        QTest::newRow("202 with a result")
            << 202 << QByteArray(R"({"candidates":[{"id":"a"}]})") << "generating";
        QTest::newRow("failed without message")
            << 200 << QByteArray(R"({"status":"failed"})") << "failed: Generation failed.";
        QTest::newRow("failed with message")
            << 200 << QByteArray(R"({"status":"failed","message":"No sources"})") << "failed: No sources";
        QTest::newRow("another status is a result")
            << 200
            << QByteArray(
                   R"({"status":"done","candidates":[{"id":"a","confidence":1.7},3,{"id":"b","confidence":"0.4"}]})")
            << "ready: a=1,b=0";
        QTest::newRow("text") << 200 << QByteArray("busy")
                              << "state: Unexpected POST /onboarding/substep/.../generate shape: a text";
        QTest::newRow("candidates not a list")
            << 200 << QByteArray(R"({"candidates":{}})") << "type: candidates";
    }
    void asynchronousGeneration()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        setDebugPrint([](const QString&) {});
        Walker w;
        w.transport->on("POST", "/onboarding/substep/research/p1/generate", Fake::text(status, body));
        QString got;
        const QString end = endOf([&] {
            const SubstepGenerateAsyncResult r
                = runTask(w.api.generateSubstepAsync(false, QStringLiteral("p1")));
            if (std::holds_alternative<SubstepGenerateGenerating>(r))
                got = QStringLiteral("generating");
            else if (const auto* failed = std::get_if<SubstepGenerateFailed>(&r))
                got = QStringLiteral("failed: ") + failed->message;
            else {
                QStringList c;
                for (const SubstepCandidate& candidate : std::get<SubstepGenerateReady>(r).result.candidates)
                    c << candidate.id + u'=' + QString::number(candidate.confidence);
                got = QStringLiteral("ready: ") + c.join(u',');
            }
        });
        setDebugPrint({});
        QTEST(end == u"ok" ? got : end, "expected");
        QCOMPARE(json::dump(w.sent("POST", "/onboarding/substep/research/p1/generate")),
            QByteArray(R"({"async":true})"));
    }

    void generationReadsItsResult()
    {
        Walker w;
        w.transport->on("POST", "/onboarding/substep/research/p1/generate",
            Fake::json(200, Json::parse(R"({"summary":"S","autoSkipped":"true","pamperingHooks":[{"a":1}],
                "operatesCandidates":{"candidates":[{"name":"Pune","confidence":0.5}],"discovery_mode":"CANONICAL_PICKER"},
                "extractedData":{}})")));
        const SubstepGenerateResult r
            = runTask(w.api.generateSubstep(QStringLiteral("research"), QStringLiteral("p1")));
        QCOMPARE(r.summary, std::optional<QString>(QStringLiteral("S")));
        QVERIFY(!r.autoSkipped);
        QCOMPARE(r.source, QStringLiteral("catalog-defaults"));
        QVERIFY(r.pamperingHooks == Json::parse(R"([{"a":1}])"));
        QVERIFY(r.operatesCandidates && r.operatesCandidates->isCanonical());
        QCOMPARE(r.operatesCandidates->categoryHint, QStringLiteral("OTHER"));
        QCOMPARE(r.operatesCandidates->candidates.first().confidence, std::optional<double>(0.5));
        QCOMPARE(json::dump(w.sent("POST", "/onboarding/substep/research/p1/generate")), QByteArray("{}"));

        runTask(w.api.generateSubstepAsync(true, QStringLiteral("p1")));
        QCOMPARE(json::dump(w.sent("POST", "/onboarding/substep/research/p1/generate")),
            QByteArray(R"({"async":true,"force":true})"));
    }

    void modulePickerAreas()
    {
        Walker w;
        w.transport->on("POST", "/onboarding/substep/module-picker/picker/generate",
            Fake::json(
                200, Json::parse(R"({"professionType":"doctor","entries":[{"id":"x","professionFit":["a"]}],
                "areas":[{"key":"a"},{"key":"b","available":true,"goals":[{"id":"g","selected":true}],
                "connectors":[{"provider":"google"}]},{"key":"c","available":true,"placement":"footer"},7]})")));
        const ModulePickerCatalog catalog = runTask(w.api.generateModulePicker());
        QCOMPARE(catalog.areas.size(), 3);
        QCOMPARE(catalog.areas[0].placement, QStringLiteral("absent"));
        QCOMPARE(catalog.areas[1].placement, QStringLiteral("section"));
        QCOMPARE(catalog.areas[2].placement, QStringLiteral("footer"));
        QVERIFY(catalog.areas[1].goals.first().selected);
        QCOMPARE(catalog.areas[1].connectors.first().provider, QStringLiteral("google"));

        w.transport->on("POST", "/onboarding/substep/module-picker/picker/generate",
            Fake::json(200, Json::parse(R"({"entries":[{"id":"x","isUserPickable":"yes"}]})")));
        QCOMPARE(endOf([&] { runTask(w.api.generateModulePicker()); }),
            QStringLiteral("type: entries[0].isUserPickable"));
    }

    void previousBeatReadsTheState()
    {
        Walker w;
        w.transport->on("GET", "/onboarding/state",
            Fake::json(200,
                Json::parse(R"({"beatOrder":["intro","connect","research"],"revisitableBeats":["intro"]})")));
        QCOMPARE(runTask(w.api.previousBeat(QStringLiteral("research"))),
            std::optional<QString>(QStringLiteral("intro")));
        QVERIFY(!runTask(w.api.previousBeat(QStringLiteral("intro"))));
    }

    // --- Side calls.

    void personaConnections()
    {
        Walker w;
        w.transport->on(
            "GET", "/onboarding/persona-connections", Fake::json(200, Json::parse(R"({"connections":[
                {"provider":"google","requirement":"required","displayName":"   "},
                {"provider":"meta","requirement":{"atLeastOneOf":"social"},"displayName":"Meta"},
                {"provider":"x","requirement":5},
                {"provider":"y","requirement":{"atLeastOneOf":3}}, "skip"]})")));
        const QList<PersonaConnectionEntry> list
            = runTask(w.api.listPersonaConnections(QStringLiteral("doctor")));
        QCOMPARE(w.transport->requests.last().query,
            QueryParams({ { QStringLiteral("professionType"), QStringLiteral("doctor") } }));
        QCOMPARE(list.size(), 4);
        QVERIFY(list[0].isRequired());
        QVERIFY(!list[0].displayName);
        QCOMPARE(list[1].atLeastOneOfGroup(), std::optional<QString>(QStringLiteral("social")));
        QVERIFY(!list[1].isRequired());
        QCOMPARE(list[1].displayName, std::optional<QString>(QStringLiteral("Meta")));
        QVERIFY(!list[2].isRequired() && !list[2].atLeastOneOfGroup());
        QVERIFY(!list[3].isRequired() && !list[3].atLeastOneOfGroup());

        setDebugPrint([](const QString&) {});
        w.transport->on("GET", "/onboarding/persona-connections", Fake::text(200, "<html/>"));
        QCOMPARE(endOf([&] { runTask(w.api.listPersonaConnections(QStringLiteral("doctor"))); }),
            QStringLiteral("state: Unexpected GET /onboarding/persona-connections shape: a text"));
        setDebugPrint({});
    }

    void theIngestionStatusNeverFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read")
            << 200
            << QByteArray(
                   R"({"connectors":[{"connector":"gmail","state":"learning","count":3},{"connector":"drive"},{"connector":"x","state":"done"}]})")
            << "gmail:active,drive:not_started,x:done";
        QTest::newRow("404") << 404 << QByteArray() << "";
        QTest::newRow("500") << 500 << QByteArray() << "";
        QTest::newRow("connectors a text") << 200 << QByteArray(R"({"connectors":"x"})") << "";
        QTest::newRow("a list") << 200 << QByteArray("[]") << "";
        QTest::newRow("no connection") << 0 << QByteArray() << "";
    }
    void theIngestionStatusNeverFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Walker w;
        w.transport->on("GET", "/onboarding/ingestion-status", replyOf(status, body));
        QStringList got;
        for (const IngestionConnectorStatus& s : runTask(w.api.getIngestionStatus()))
            got << s.connector + u':'
                    + (s.isActive()      ? QStringLiteral("active")
                            : s.isDone() ? QStringLiteral("done")
                                         : s.state);
        QTEST(got.join(u','), "expected");
    }

    void theIdentityHintNeverFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("only empty handles") << 200 << QByteArray(R"({"data":{"handles":[]}})") << "none";
        QTest::newRow("only a role") << 200 << QByteArray(R"({"data":{"roleLabel":"Founder"}})") << "Founder";
        QTest::newRow("no data") << 200 << QByteArray(R"({})") << "none";
        QTest::newRow("wrong kind") << 200 << QByteArray(R"({"data":{"name":1}})") << "none";
        QTest::newRow("404") << 404 << QByteArray() << "none";
        QTest::newRow("no connection") << 0 << QByteArray() << "none";
    }
    void theIdentityHintNeverFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Walker w;
        w.transport->on("GET", "/onboarding/identity-hint", replyOf(status, body));
        const std::optional<IdentityHint> hint = runTask(w.api.getIdentityHint());
        QTEST(hint ? hint->roleLabel.value_or(QStringLiteral("?")) : QStringLiteral("none"), "expected");
    }

    void researchSubstepsNeedTheirIds()
    {
        Walker w;
        w.transport->on("GET", "/onboarding/config/substeps/research",
            Fake::json(200,
                Json::parse(
                    R"({"substeps":[{"id":"p1","title":"A","isOptional":true},{"title":"no id"}]})")));
        QCOMPARE(endOf([&] { runTask(w.api.listResearchSubsteps(QStringLiteral("doctor"))); }),
            QStringLiteral("type: substeps[1].id"));
        w.transport->on("GET", "/onboarding/config/substeps/research",
            Fake::json(200, Json::parse(R"({"substeps":[{"id":"p1","title":"A"}]})")));
        QCOMPARE(
            runTask(w.api.listResearchSubsteps(QStringLiteral("doctor"))).first().title, QStringLiteral("A"));
    }

    // The fire-and-forget calls log their failure, masked, and return.
    void softFailuresAreLoggedRedacted()
    {
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        Walker w;
        w.transport->on("POST", "/onboarding/scrape/trigger",
            Fake::failWith(QStringLiteral("upstream said token=abc123")));
        w.transport->on("PATCH", "/onboarding/research-context/identity", Fake::json(503, Json::object()));
        runTask(w.api.triggerScrape());
        QVERIFY(!runTask(w.api.patchResearchContextIdentity(QStringLiteral("I run a clinic"))));
        setDebugPrint({});
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(u"[OnboardingWalkerApi] triggerScrape failed (fire-and-forget): "),
            qPrintable(lines[0]));
        QVERIFY2(!lines[0].contains(u"abc123"), qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith(u"[OnboardingWalkerApi] patchResearchContextIdentity soft-fail: "));
        QCOMPARE(json::dump(w.sent("PATCH", "/onboarding/research-context/identity")),
            QByteArray(R"({"context":"I run a clinic"})"));
    }

    void linkedInAndAssistedCalls()
    {
        Walker w;
        w.transport->on("GET", "/onboarding/linkedin/companies",
            Fake::json(200,
                Json::parse(
                    R"({"needsSelection":true,"options":[{"slug":"acme","isCompany":true},1],"target":"acme"})")));
        const LinkedInCompanyAnchor anchor = runTask(w.api.getLinkedInCompanies());
        QVERIFY(anchor.needsSelection);
        QCOMPARE(anchor.options.size(), 1);
        QCOMPARE(anchor.target, std::optional<QString>(QStringLiteral("acme")));
        w.transport->on("POST", "/onboarding/linkedin/select-company", Fake::json(200, Json::object()));
        runTask(w.api.selectLinkedInCompany(QStringLiteral("acme")));
        QCOMPARE(json::dump(w.sent("POST", "/onboarding/linkedin/select-company")),
            QByteArray(R"({"slug":"acme"})"));
        w.transport->on("POST", "/onboarding/assisted-connect", Fake::json(500, Json::object()));
        QCOMPARE(endOf([&] { runTask(w.api.requestAssistedConnect(QStringLiteral("pos"))); }),
            QStringLiteral("http 500"));
    }

    void configurationLists()
    {
        const ConditionalConnectionGap native = ConditionalConnectionGap::fromJson(
            Json::parse(R"({"provider":"p","achievementTypes":["a",2],"displayName":" "})"));
        QVERIFY(!native.isAssisted());
        QCOMPARE(native.achievementTypes, QStringList { QStringLiteral("a") });
        QVERIFY(!native.displayName);
        QVERIFY(!ConditionalConnectionGap::fromJson(Json::parse(R"({"mode":"Assisted"})")).isAssisted());
        QVERIFY(ConditionalConnectionGap::fromJson(Json::parse(R"({"mode":"assisted"})")).isAssisted());
        QCOMPARE(AchievementProposalEntry::fromJson(Json::parse(R"({"confidence":-0.2})")).confidence, 0.0);
        QCOMPARE(AchievementProposalEntry::fromJson(Json::parse(R"({"confidence":0.7})")).confidence, 0.7);
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, ConditionalConnectionGap::fromJson(Json::parse(R"({"requested":"no"})")));
    }

    // The walker client is made on the rehearsal override while one is set.
    void theWalkerTakesTheOverride()
    {
        DioClient shared;
        DioClient rehearsal;
        onboarding::setClientOverride(&rehearsal);
        const OnboardingWalkerApi during(&shared);
        onboarding::clearClientOverride();
        QCOMPARE(static_cast<DioOnboardingTransport&>(*during.transport()).client(), &rehearsal);
    }
};

VESK_TEST_MAIN(TstWalkerClient)
#include "tst_walker_client.moc"
