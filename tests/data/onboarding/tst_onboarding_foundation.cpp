#include "base/debug_print.h"
#include "data/onboarding/onboarding_completion.h"
#include "data/onboarding/onboarding_enum.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/planning_client.h"
#include "fake_onboarding_transport.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

enum class Tone { calm, urgent, unknown };
constexpr onboarding::WireValue<Tone> toneValues[]
    = { { Tone::calm, "calm" }, { Tone::urgent, "needs_you" } };

// The exception a call ends with, as "Type: what()".
template<typename Call> QString outcomeOf(Call&& call)
{
    try {
        call();
    } catch (const OnboardingRefusal& e) {
        return QStringLiteral("refusal: ") + QString::fromUtf8(e.what());
    } catch (const HttpError& e) {
        return QStringLiteral("HttpError ") + QString::number(e.status().value_or(0));
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("none");
}

std::exception_ptr stillResearching(const HttpError& error)
{
    const Json* code = json::find(error.body(), "code");
    if (code && code->is_string() && code->get<std::string>() == "STILL_RESEARCHING")
        return std::make_exception_ptr(StillResearchingException());
    return nullptr;
}

// A table the way the clients write theirs.
constexpr StatusRule commitRules[] = {
    { 423, stillResearching },
    { 409, refusal<CardsConflictException> },
    { 400, refusalWithMessage<WatchPlanValidationException> },
    { 422, refusalWithMessage<RowPatchUnprocessableException> },
};

std::exception_ptr rowPatchDataFirst(const HttpError& error)
{
    return std::make_exception_ptr(RowPatchUnprocessableException(
        errorMessage(error, RowPatchUnprocessableException::defaultMessage(), MessageAt::dataFirst)));
}
constexpr StatusRule rowPatchRules[] = { { 422, rowPatchDataFirst } };

} // namespace

class TstOnboardingFoundation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void envelopeRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("dataOnly");
        QTest::addColumn<QByteArray>("dataOrBody");
        QTest::addColumn<QByteArray>("bodyObject");
        QTest::addColumn<QByteArray>("orEmpty");
        // "-" for no object.
        QTest::newRow("data object") << QByteArray(R"({"data":{"a":1},"b":2})") << QByteArray(R"({"a":1})")
                                     << QByteArray(R"({"a":1})") << QByteArray(R"({"data":{"a":1},"b":2})")
                                     << QByteArray(R"({"a":1})");
        QTest::newRow("data a list") << QByteArray(R"({"data":[1],"b":2})") << QByteArray("-")
                                     << QByteArray(R"({"data":[1],"b":2})")
                                     << QByteArray(R"({"data":[1],"b":2})")
                                     << QByteArray(R"({"data":[1],"b":2})");
        QTest::newRow("no data") << QByteArray(R"({"b":2})") << QByteArray("-") << QByteArray(R"({"b":2})")
                                 << QByteArray(R"({"b":2})") << QByteArray(R"({"b":2})");
        QTest::newRow("a list") << QByteArray("[1]") << QByteArray("-") << QByteArray("-") << QByteArray("-")
                                << QByteArray("{}");
        QTest::newRow("a text") << QByteArray(R"("<html>")") << QByteArray("-") << QByteArray("-")
                                << QByteArray("-") << QByteArray("{}");
        QTest::newRow("nothing") << QByteArray("null") << QByteArray("-") << QByteArray("-")
                                 << QByteArray("-") << QByteArray("{}");
    }
    void envelopeRules()
    {
        QFETCH(QByteArray, body);
        const Json value = Json::parse(body.toStdString());
        const auto shown = [](const Json* object) { return object ? json::dump(*object) : QByteArray("-"); };
        QTEST(shown(envelope::dataOnly(value)), "dataOnly");
        QTEST(shown(envelope::dataOrBody(value)), "dataOrBody");
        QTEST(shown(envelope::bodyObject(value)), "bodyObject");
        QTEST(json::dump(envelope::dataOrBodyOrEmpty(value)), "orEmpty");
    }

    void innerDataReadsASecondLevel()
    {
        const Json nested = Json::parse(R"({"status":"ok","data":{"overallStatus":"COMPLETED"}})");
        QVERIFY(envelope::innerData(nested) == Json::parse(R"({"overallStatus":"COMPLETED"})"));
        const Json flat = Json::parse(R"({"overallStatus":"COMPLETED","data":null})");
        QCOMPARE(&envelope::innerData(flat), &flat);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, envelope::innerData(Json::parse(R"({"data":"x"})")));
    }

    void enumerationsReadByTheirTable_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known") << QByteArray(R"({"k":"calm"})") << false << "calm";
        QTest::newRow("wire text differs from the member")
            << QByteArray(R"({"k":"needs_you"})") << false << "urgent";
        QTest::newRow("hyphen is not the underscore")
            << QByteArray(R"({"k":"needs-you"})") << false << "unknown";
        QTest::newRow("capitals, exact") << QByteArray(R"({"k":"CALM"})") << false << "unknown";
        QTest::newRow("capitals, case ignored") << QByteArray(R"({"k":"CALM"})") << true << "calm";
        QTest::newRow("absent") << QByteArray(R"({})") << false << "absent";
        QTest::newRow("null") << QByteArray(R"({"k":null})") << false << "absent";
        QTest::newRow("a number") << QByteArray(R"({"k":3})") << false << "TypeError";
    }
    void enumerationsReadByTheirTable()
    {
        QFETCH(QByteArray, doc);
        QFETCH(bool, ignoreCase);
        const Json value = Json::parse(doc.toStdString());
        const json::Reader reader(value);
        const onboarding::CaseRule rule
            = ignoreCase ? onboarding::CaseRule::ignoreCase : onboarding::CaseRule::exact;
        QString got;
        try {
            // `calm` stands in for the absent value so it can be told apart.
            const Tone tone = onboarding::readEnum(reader, "k", toneValues, Tone::unknown, rule, Tone::calm);
            const bool absent = !reader.has("k");
            got = absent                ? QStringLiteral("absent")
                : tone == Tone::unknown ? QStringLiteral("unknown")
                : tone == Tone::urgent  ? QStringLiteral("urgent")
                                        : QStringLiteral("calm");
            if (absent)
                QCOMPARE(tone, Tone::calm);
        } catch (const json::TypeError&) {
            got = QStringLiteral("TypeError");
        }
        QTEST(got, "expected");
        QCOMPARE(
            onboarding::lenientEnum(json::find(value, "k"), toneValues, Tone::unknown, rule) == Tone::unknown,
            got != u"calm" && got != u"urgent");
        QCOMPARE(onboarding::wireText(Tone::urgent, toneValues), QStringLiteral("needs_you"));
    }

    // Each listed status becomes its typed exception with its text; anything
    // else passes on as it came.
    void statusesBecomeTypedRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("409") << 409 << QByteArray() << "refusal: CardsConflictException: already committed";
        QTest::newRow("423 still researching")
            << 423 << QByteArray(R"({"code":"STILL_RESEARCHING"})")
            << "refusal: StillResearchingException: research still outstanding";
        QTest::newRow("423 another code") << 423 << QByteArray(R"({"code":"LOCKED"})") << "HttpError 423";
        QTest::newRow("423 without body") << 423 << QByteArray() << "HttpError 423";
        QTest::newRow("400 message") << 400 << QByteArray(R"({"message":"Pick one"})")
                                     << "refusal: WatchPlanValidationException: Pick one";
        QTest::newRow("400 without body")
            << 400 << QByteArray() << "refusal: WatchPlanValidationException: Validation error";
        QTest::newRow("400 list body")
            << 400 << QByteArray(R"(["x"])") << "refusal: WatchPlanValidationException: Validation error";
        QTest::newRow("400 html page") << 400 << QByteArray("<html><body>Bad</body></html>")
                                       << "refusal: WatchPlanValidationException: Validation error";
        QTest::newRow("400 message of another kind")
            << 400 << QByteArray(R"({"message":5})")
            << "refusal: WatchPlanValidationException: Validation error";
        QTest::newRow("422 default") << 422 << QByteArray(R"({"message":null})")
                                     << "refusal: RowPatchUnprocessableException: That change could not be "
                                        "applied. Try rephrasing.";
        QTest::newRow("500 not listed") << 500 << QByteArray(R"({"message":"Boom"})") << "HttpError 500";
        QTest::newRow("no connection") << 0 << QByteArray() << "HttpError 0";
    }
    void statusesBecomeTypedRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FakeOnboardingTransport transport;
        transport.on("POST", "/x",
            status == 0 ? FakeOnboardingTransport::failConnection()
                        : FakeOnboardingTransport::text(status, body));
        const QString outcome = outcomeOf([&] {
            std::exception_ptr failure;
            try {
                runTask(transport.post(QStringLiteral("/x")));
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                rethrowRefusal(failure, commitRules);
        });
        QTEST(outcome, "expected");
    }

    void otherFailuresPassThrough()
    {
        const std::exception_ptr format = std::make_exception_ptr(json::TypeError("k", "string", Json(3)));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, rethrowRefusal(format, commitRules));
        const std::exception_ptr state
            = std::make_exception_ptr(OnboardingError(QStringLiteral("Unexpected x")));
        QVERIFY_THROWS_EXCEPTION(OnboardingError, rethrowRefusal(state, commitRules));
    }

    void messageMayBeTakenFromData_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("data first") << QByteArray(R"({"message":"outer","data":{"message":"inner"}})")
                                    << "inner";
        QTest::newRow("data without message") << QByteArray(R"({"message":"outer","data":{}})") << "outer";
        QTest::newRow("data a list") << QByteArray(R"({"message":"outer","data":[]})") << "outer";
        QTest::newRow("none") << QByteArray(R"({})") << "That change could not be applied. Try rephrasing.";
    }
    void messageMayBeTakenFromData()
    {
        QFETCH(QByteArray, body);
        FakeOnboardingTransport transport;
        transport.on("POST", "/x", FakeOnboardingTransport::text(422, body));
        try {
            std::exception_ptr failure;
            try {
                runTask(transport.post(QStringLiteral("/x")));
            } catch (...) {
                failure = std::current_exception();
            }
            rethrowRefusal(failure, rowPatchRules);
        } catch (const RowPatchUnprocessableException& e) {
            QTEST(e.message(), "expected");
            return;
        }
        QFAIL("no typed refusal");
    }

    void refusalTexts()
    {
        QCOMPARE(QString::fromUtf8(RulesPlanNoGoalsException().what()),
            QStringLiteral("RulesPlanNoGoalsException: "));
        QVERIFY(!RulesPlanNoGoalsException().hasMessage());
        QCOMPARE(QString::fromUtf8(
                     ReviewPlanBlockersException({ QStringLiteral("a"), QStringLiteral("b") }).what()),
            QStringLiteral("ReviewPlanBlockersException: a; b"));
        QCOMPARE(ReviewPlanInvalidCronException().message(), QStringLiteral("Invalid cron expression."));
        QCOMPARE(QString::fromUtf8(PlanSheetAlreadyApprovedException().what()),
            QStringLiteral("PlanSheetAlreadyApprovedException"));
    }

    // A state error names the call and the shape; the body reaches only the
    // debug output, redacted and cut.
    void stateErrorsKeepTheBodyOutOfTheirText()
    {
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        OnboardingAnswer answer;
        answer.status = 200;
        answer.raw = QByteArray(R"(["token": "sk-live-123", )") + QByteArray(500, 'x') + "]";
        answer.body = json::toStd(answer.text());
        const OnboardingStateError error(QStringLiteral("Unexpected GET /onboarding/x shape: "), answer);
        setDebugPrint({});
        QCOMPARE(
            QString::fromUtf8(error.what()), QStringLiteral("Unexpected GET /onboarding/x shape: a text"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(u"Unexpected GET /onboarding/x shape: "));
        QVERIFY(!lines.first().contains(u"sk-live-123"));
        QVERIFY(lines.first().size() < 300);
    }

    // Over the shared client: a 202 is visible with its body, a widened
    // range turns a refused status into an answer, and the HTML of an error
    // page arrives as text.
    void transportOverTheSharedClient()
    {
        NetFixture net;
        QVERIFY(net.start());
        DioOnboardingTransport transport(net.client.get());
        net.api.onJson("POST", "/onboarding/gen", 202, Json { { "queued", true } });
        const OnboardingAnswer accepted
            = runTask(transport.post(QStringLiteral("/onboarding/gen"), Json { { "async", true } }));
        QCOMPARE(accepted.status, 202);
        QVERIFY(accepted.hasObjectBody());
        QVERIFY(accepted.body == Json({ { "queued", true } }));
        QVERIFY(net.api.lastRequest("POST", "/onboarding/gen").json() == Json({ { "async", true } }));

        net.api.onJson("GET", "/onboarding/sheets", 409, Json { { "message", "no goals" } });
        const OnboardingAnswer widened = runTask(transport.get(QStringLiteral("/onboarding/sheets"),
            { { QStringLiteral("q"), QStringLiteral("a+b") } }, StatusRange::below(500)));
        QCOMPARE(widened.status, 409);
        QCOMPARE(net.api.lastRequest("GET", "/onboarding/sheets").queryValue(QStringLiteral("q")),
            QStringLiteral("a+b"));
        const std::optional<HttpError> refused
            = failureOf(transport.get(QStringLiteral("/onboarding/sheets")));
        QVERIFY(refused);
        QCOMPARE(refused->status(), std::optional<int>(409));

        net.api.onReply("GET", "/onboarding/page", FakeReply::html(502, "<html>Bad gateway</html>"));
        const std::optional<HttpError> page
            = failureOf(transport.get(QStringLiteral("/onboarding/page"), {}, StatusRange::below(500)));
        QVERIFY(page);
        net.api.onReply("GET", "/onboarding/page", FakeReply::html(200, "<html>Hello</html>"));
        const OnboardingAnswer html = runTask(transport.get(QStringLiteral("/onboarding/page")));
        QVERIFY(!html.hasObjectBody());
        QCOMPARE(html.text(), QStringLiteral("<html>Hello</html>"));
    }

    // A quiet request leaves its failures to the page: a refusal the page
    // reads as "done already" shows no error toast of the client.
    void aQuietRequestShowsNoErrorToast()
    {
        NetFixture net;
        QVERIFY(net.start());
        DioOnboardingTransport transport(net.client.get());
        net.api.onJson("POST", "/onboarding/activate", 409, Json { { "message", "Already activated." } });
        QVERIFY(failureOf(transport.postQuietly(QStringLiteral("/onboarding/activate"))));
        QVERIFY2(net.ui->events.isEmpty(), qPrintable(net.ui->events.join(u'|')));
        QVERIFY(failureOf(transport.post(QStringLiteral("/onboarding/activate"))));
        QCOMPARE(net.ui->events.size(), 1);
        QVERIFY(net.ui->events.first().startsWith(u"toast:"));
    }

    // A request's own time-out reaches the client.
    void aRequestsTimeOutApplies()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.api.onReply("GET", "/onboarding/slow", FakeReply::hang());
        DioOnboardingTransport transport(net.client.get());
        OnboardingRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/onboarding/slow");
        request.timeout = std::chrono::milliseconds(200);
        const std::optional<HttpError> failure = failureOf(transport.send(request));
        QVERIFY(failure);
        QVERIFY(failure->isTimeout());
    }

    // The upload's and the answer's own time-outs reach the client as
    // themselves: an answer slower than the receive time-out fails with it,
    // a short send time-out does not cut a slow answer.
    void sendAndReceiveTimeOutsApplyApart_data()
    {
        QTest::addColumn<int>("sendMs");
        QTest::addColumn<int>("receiveMs");
        QTest::addColumn<int>("answerDelayMs");
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("answer past the receive time-out") << 30000 << 200 << 1500 << true;
        QTest::newRow("answer within the receive time-out") << 30000 << 5000 << 100 << false;
        QTest::newRow("short send time-out, slow answer") << 200 << 5000 << 800 << false;
    }
    void sendAndReceiveTimeOutsApplyApart()
    {
        QFETCH(int, sendMs);
        QFETCH(int, receiveMs);
        QFETCH(int, answerDelayMs);
        QFETCH(bool, timesOut);
        NetFixture net;
        QVERIFY(net.start());
        net.api.onReply(
            "POST", "/onboarding/commit", FakeReply::json(200, Json { { "ok", true } }).after(answerDelayMs));
        DioOnboardingTransport transport(net.client.get());
        OnboardingRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/onboarding/commit");
        request.body = Json { { "picks", Json::array() } };
        request.sendTimeout = std::chrono::milliseconds(sendMs);
        request.receiveTimeout = std::chrono::milliseconds(receiveMs);
        const std::optional<HttpError> failure = failureOf(transport.send(request));
        if (timesOut) {
            QVERIFY(failure);
            QCOMPARE(toString(failure->kind()), toString(HttpErrorKind::receiveTimeout));
        } else {
            QVERIFY2(!failure, failure ? qPrintable(failure->detail()) : "");
            QCOMPARE(net.api.count("POST", "/onboarding/commit"), 1);
        }
    }

    // A widened range does not take a 401 before the client's refresh has
    // had its turn: the request is repeated with the new token.
    void unauthorisedGoesThroughTheRefreshFirst()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        net.serveRefresh(QStringLiteral("at-2"));
        net.api.onSequence("GET", "/onboarding/sheets",
            { FakeReply::json(401, Json { { "message", "expired" } }),
                FakeReply::json(200, Json { { "data", Json::array() } }) });
        DioOnboardingTransport transport(net.client.get());
        const OnboardingAnswer answer
            = runTask(transport.get(QStringLiteral("/onboarding/sheets"), {}, StatusRange::below(500)));
        QCOMPARE(answer.status, 200);
        QCOMPARE(net.auth.count("POST", "/auth/refresh"), 1);
        QCOMPARE(net.api.lastRequest("GET", "/onboarding/sheets").header("authorization"),
            QByteArray("Bearer at-2"));
    }

    // Which client is made on the rehearsal override, read once when the
    // client is made.
    void theOverrideReachesOnlyTheClientsThatTakeIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("takesOverride");
        QTest::newRow("walker") << int(onboarding::ClientKind::walker) << true;
        QTest::newRow("watch plan") << int(onboarding::ClientKind::watchPlan) << true;
        QTest::newRow("plan sheets") << int(onboarding::ClientKind::planSheets) << true;
        QTest::newRow("area cards") << int(onboarding::ClientKind::areaCards) << true;
        QTest::newRow("step-based") << int(onboarding::ClientKind::stepBased) << true;
        QTest::newRow("module picker commit") << int(onboarding::ClientKind::modulePickerCommit) << true;
        QTest::newRow("row patch") << int(onboarding::ClientKind::rowPatch) << true;
        QTest::newRow("strategize") << int(onboarding::ClientKind::strategize) << true;
        QTest::newRow("goal list") << int(onboarding::ClientKind::goalList) << true;
        QTest::newRow("watch time zone") << int(onboarding::ClientKind::watchTimezone) << true;
        QTest::newRow("goal category") << int(onboarding::ClientKind::goalCategory) << true;
        QTest::newRow("proposal cards") << int(onboarding::ClientKind::proposalCards) << true;
    }
    void theOverrideReachesOnlyTheClientsThatTakeIt()
    {
        QFETCH(int, kind);
        QFETCH(bool, takesOverride);
        const auto clientKind = static_cast<onboarding::ClientKind>(kind);
        DioClient shared;
        DioClient rehearsal;
        const auto clientOf = [](const std::shared_ptr<OnboardingTransport>& t) {
            return static_cast<DioOnboardingTransport&>(*t).client();
        };
        QVERIFY(!onboarding::clientOverride());
        const std::shared_ptr<OnboardingTransport> before = onboarding::transportFor(clientKind, &shared);
        onboarding::setClientOverride(&rehearsal);
        const std::shared_ptr<OnboardingTransport> during = onboarding::transportFor(clientKind, &shared);
        onboarding::clearClientOverride();
        QCOMPARE(clientOf(before), &shared);
        QCOMPARE(clientOf(during), takesOverride ? &rehearsal : &shared);
        QCOMPARE(clientOf(onboarding::transportFor(clientKind, &shared)), &shared);
        QCOMPARE(onboarding::takesOverride(clientKind), takesOverride);
    }

    // A shared override lives on in the clients made during it once the
    // slot is cleared, and goes with the last of them.
    void aSharedOverrideLivesAsLongAsItsClients()
    {
        auto rehearsal = std::make_shared<DioClient>();
        const QPointer<DioClient> watched(rehearsal.get());
        onboarding::setClientOverride(rehearsal);
        rehearsal.reset();
        std::shared_ptr<OnboardingTransport> transport
            = onboarding::transportFor(onboarding::ClientKind::walker, nullptr);
        std::shared_ptr<DioClient> held
            = onboarding::clientFor(onboarding::ClientKind::goalCategory, nullptr);
        QCOMPARE(held.get(), watched.data());
        onboarding::clearClientOverride();
        QVERIFY(watched);
        QCOMPARE(static_cast<DioOnboardingTransport&>(*transport).client(), watched.data());
        transport.reset();
        QVERIFY(watched);
        held.reset();
        QVERIFY(!watched);
        // The shared client is never owned.
        DioClient shared;
        held = onboarding::clientFor(onboarding::ClientKind::goalCategory, &shared);
        QCOMPARE(held.get(), &shared);
        QCOMPARE(held.use_count(), 0);
    }

    void anOverrideThatIsGoneIsAbsent()
    {
        auto rehearsal = std::make_unique<DioClient>();
        onboarding::setClientOverride(rehearsal.get());
        rehearsal.reset();
        QVERIFY(!onboarding::clientOverride());
    }
    // The completion: the reason is sent, the session refreshed afterwards;
    // a failed refresh is only logged, a failed PUT skips the refresh.
    void completionRefreshesTheSessionAfterThePut()
    {
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        FakeOnboardingTransport transport;
        int refreshes = 0;
        bool refreshFails = true;
        onboarding::SessionRefresh refresh = [&]() -> QCoro::Task<> {
            ++refreshes;
            if (refreshFails)
                throw std::runtime_error("offline");
            co_return;
        };
        transport.on("PUT", "/onboarding/complete",
            FakeOnboardingTransport::json(
                200, Json { { "status", "ok" }, { "data", { { "overallStatus", "COMPLETED" } } } }));
        const Json payload
            = runTask(onboarding::completeOnboarding(transport, QStringLiteral("finished"), refresh));
        QVERIFY(payload == Json({ { "overallStatus", "COMPLETED" } }));
        QVERIFY(transport.last("PUT", "/onboarding/complete")->body == Json({ { "reason", "finished" } }));
        QCOMPARE(refreshes, 1);
        QVERIFY(lines.contains(u"[OnboardingRepository] Session refresh after completion failed: offline"));

        lines.clear();
        transport.on("PUT", "/onboarding/complete", FakeOnboardingTransport::json(503, Json::object()));
        const QString outcome = outcomeOf(
            [&] { runTask(onboarding::completeOnboarding(transport, QStringLiteral("again"), refresh)); });
        setDebugPrint({});
        QCOMPARE(outcome, QStringLiteral("HttpError 503"));
        QCOMPARE(refreshes, 1);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(u"[OnboardingRepository] Error completing onboarding: "));
    }
};

VESK_TEST_MAIN(TstOnboardingFoundation)
#include "tst_onboarding_foundation.moc"
