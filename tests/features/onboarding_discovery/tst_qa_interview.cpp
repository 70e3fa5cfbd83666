#include "base/async.h"
#include "base/debug_print.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "data/onboarding/onboarding_repository.h"
#include "features/onboarding_discovery/interview_pages.h"
#include "features/onboarding_discovery/qa_interview.h"
#include "features/onboarding_discovery/qa_interview_card.h"
#include "page_fixture.h"
#include "test_environment.h"
#include "ui/kit/primary_button.h"

#include <QTest>

namespace {
const QString nextPath = QStringLiteral("/onboarding/qa/next");
const QString answerPath = QStringLiteral("/onboarding/qa/answer");

Json question(const char* type, Json extra = Json::object())
{
    Json q { { "done", false }, { "question", "What do you sell?" }, { "answerType", type } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        q[it.key()] = it.value();
    return q;
}

struct Fixture {
    std::shared_ptr<FakeOnboardingTransport> transport = std::make_shared<FakeOnboardingTransport>();
    QList<OAuthConnectTarget> connects;
    InPlaceConnectResult connectResult = InPlaceConnectResult::success;
    QList<OAuthConnection> connections;
    int doneCalls = 0;
    std::unique_ptr<QaInterviewModel> model;

    QaInterviewCalls calls()
    {
        QaInterviewCalls c = QaInterviewCalls::over(
            OnboardingRepository(std::static_pointer_cast<OnboardingTransport>(transport)), nullptr);
        c.connect = [this](OAuthConnectTarget target) -> QCoro::Task<InPlaceConnectResult> {
            connects << target;
            co_return connectResult;
        };
        c.connections = [this]() -> QCoro::Task<QList<OAuthConnection>> { co_return connections; };
        return c;
    }

    QaInterviewModel& start(const Json& first)
    {
        transport->on("GET", nextPath, FakeOnboardingTransport::json(200, first));
        transport->on(
            "POST", answerPath, FakeOnboardingTransport::json(200, Json { { "qaHistoryLength", 1 } }));
        model = std::make_unique<QaInterviewModel>(calls(), u"research"_qs, u"personal_background"_qs,
            [this](const step_onboarding::QANextResponse&) { ++doneCalls; });
        runDetached(model->fetchNext());
        return *model;
    }
    int posts() const
    {
        int n = 0;
        for (const OnboardingRequest& r : transport->requests)
            n += r.method == "POST" && r.path == answerPath;
        return n;
    }
    QByteArray lastAnswer() const
    {
        const OnboardingRequest* r = transport->last("POST", answerPath);
        return r ? json::dump(r->body) : QByteArray();
    }
};
} // namespace

class TstQaInterview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachWayOfAnsweringSendsItsBody()
    {
        {
            Fixture f;
            f.start(question("text"));
            QCOMPARE(f.model->area(), QaInterviewModel::Area::text);
            runDetached(f.model->submitText(u"  Bread and cakes "_qs));
            QCOMPARE(f.lastAnswer(),
                QByteArray(
                    R"({"stepId":"research","substepId":"personal_background","answer":"Bread and cakes","mode":"answer"})"));
            runDetached(f.model->submitText(u"   "_qs));
            QCOMPARE(f.posts(), 1);
        }
        {
            Fixture f;
            f.start(question("single-select", Json { { "options", Json::array({ "Shop", "Online" }) } }));
            QVERIFY(!f.model->canContinueWithChips());
            f.model->pick(u"Online"_qs);
            f.model->pick(u"Online"_qs); // a second tap keeps it chosen
            QVERIFY(f.model->canContinueWithChips());
            runDetached(f.model->continueWithChips());
            QCOMPARE(f.lastAnswer(),
                QByteArray(
                    R"({"stepId":"research","substepId":"personal_background","answer":"Online","mode":"answer"})"));
        }
        {
            Fixture f;
            f.start(question("multi-select", Json { { "options", Json::array({ "A", "B", "C" }) } }));
            f.model->pick(u"C"_qs);
            f.model->pick(u"A"_qs);
            f.model->pick(u"B"_qs);
            f.model->pick(u"B"_qs); // untick
            runDetached(f.model->continueWithChips());
            QCOMPARE(f.lastAnswer(),
                QByteArray(
                    R"({"stepId":"research","substepId":"personal_background","answer":["C","A"],"mode":"answer"})"));
        }
        {
            Fixture f;
            f.start(question("multi-select", Json { { "options", Json::array({ "A" }) } }));
            f.model->pick(u"A"_qs);
            f.model->openTellMe();
            f.model->setTellMe(u"   "_qs);
            QVERIFY(!f.model->canSendTellMe());
            f.model->setTellMe(u" We also cater "_qs);
            QVERIFY(f.model->canSendTellMe());
            runDetached(f.model->sendTellMe());
            QCOMPARE(f.lastAnswer(),
                QByteArray(
                    R"({"stepId":"research","substepId":"personal_background","answer":"We also cater","mode":"tell-me","rawContent":"We also cater"})"));
            // The next question starts clean.
            QVERIFY(f.model->state().multiChoice.isEmpty());
            QVERIFY(!f.model->state().tellMeOpen);
            QVERIFY(f.model->state().tellMe.isEmpty());
        }
    }

    void theAnswerAreaFollowsTheQuestion()
    {
        using Area = QaInterviewModel::Area;
        struct Case {
            const char* name;
            Json question;
            Area area;
            bool tellMe;
        };
        const QList<Case> cases {
            { "choice without options", question("single-select"), Area::text, true },
            { "choice, no free text",
                question(
                    "multi-select", Json { { "options", Json::array({ "A" }) }, { "allowFreeText", false } }),
                Area::chips, false },
            { "oauth without provider", question("oauth"), Area::text, false },
            { "file upload", question("file-upload"), Area::text, false },
            { "unknown type", question("voice"), Area::text, false },
            { "oauth", question("oauth", Json { { "requiredConnection", "LinkedIn" } }), Area::connect,
                false },
        };
        for (const Case& c : cases) {
            Fixture f;
            f.start(c.question);
            QVERIFY2(f.model->view() == QaInterviewModel::View::question, c.name);
            QVERIFY2(f.model->area() == c.area, c.name);
            QVERIFY2(f.model->showsTellMe() == c.tellMe, c.name);
            QVERIFY2(!f.model->canContinueWithChips(), c.name);
        }
        QVERIFY(!QaInterviewModel::providerFor(u"myspace"_qs));
        QCOMPARE(QaInterviewModel::providerFor(u"X"_qs)->target.provider, u"twitter"_qs);
        QCOMPARE(QaInterviewModel::providerFor(u"meta"_qs)->target.provider, u"facebook"_qs);
    }

    void connectedIsSentOnlyWhenTheConnectionListConfirmsIt()
    {
        struct Case {
            const char* name;
            InPlaceConnectResult result;
            bool listed;
            int posts;
            std::optional<QString> error;
        };
        const QList<Case> cases {
            { "connected and listed", InPlaceConnectResult::success, true, 1, std::nullopt },
            { "window said yes, server does not", InPlaceConnectResult::success, false, 0,
                QaInterviewModel::notConnected },
            { "window closed", InPlaceConnectResult::cancelled, true, 0, std::nullopt },
            { "connect failed", InPlaceConnectResult::failed, true, 0, QaInterviewModel::connectFailed },
        };
        for (const Case& c : cases) {
            Fixture f;
            f.connectResult = c.result;
            if (c.listed) {
                OAuthConnection connection;
                connection.provider = u"linkedin"_qs;
                connection.connected = true;
                f.connections << connection;
            }
            f.start(question("oauth", Json { { "requiredConnection", "LinkedIn" } }));
            runDetached(f.model->connectRequired());
            QCOMPARE(f.connects.size(), 1);
            QCOMPARE(f.connects.first().provider, u"linkedin"_qs);
            QVERIFY2(f.posts() == c.posts, c.name);
            QVERIFY2(f.model->state().connectError == c.error, c.name);
            QVERIFY2(!f.model->state().connecting, c.name);
            if (c.posts)
                QCOMPARE(f.lastAnswer(),
                    QByteArray(
                        R"({"stepId":"research","substepId":"personal_background","answer":{"provider":"LinkedIn","connected":true},"mode":"answer","rawContent":"Connected LinkedIn"})"));
        }
    }

    void failuresOfferRetryWhichNeverResends()
    {
        Fixture f;
        f.transport->onSequence("GET", nextPath,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, question("text")) });
        f.transport->on("POST", answerPath, FakeOnboardingTransport::json(500, Json::object()));
        f.model = std::make_unique<QaInterviewModel>(f.calls(), u"research"_qs, u"p1"_qs);
        runDetached(f.model->fetchNext());
        QCOMPARE(f.model->view(), QaInterviewModel::View::error);
        QCOMPARE(f.model->state().shownError(), std::optional<QString>(QaInterviewModel::loadFailed));
        runDetached(f.model->fetchNext());
        QCOMPARE(f.model->view(), QaInterviewModel::View::question);
        runDetached(f.model->submitText(u"Bread"_qs));
        QCOMPARE(f.model->state().shownError(), std::optional<QString>(QaInterviewModel::submitFailed));
        QVERIFY(!f.model->state().submitting());
        runDetached(f.model->fetchNext());
        QCOMPARE(f.posts(), 1);
        QCOMPARE(f.model->view(), QaInterviewModel::View::question);
    }

    void aFailedAnswerIsLoggedRedacted()
    {
        Fixture f;
        f.start(question("text"));
        f.transport->on("POST", answerPath,
            FakeOnboardingTransport::failWith(u"refused: {\"password\": \"hunter2\", \"answer\": \"x\"}"_qs));
        QStringList lines;
        setDebugPrint([&lines](const QString& line) { lines << line; });
        runDetached(f.model->submitText(u"my password: hunter2"_qs));
        setDebugPrint({});
        QCOMPARE(f.model->state().shownError(), std::optional<QString>(QaInterviewModel::submitFailed));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(u"[OnboardingRepository] Error submitting QA answer: "_qs));
        QVERIFY(!lines.first().contains(u"hunter2"_qs));
        QVERIFY(lines.first().contains(u"***"_qs));
    }

    void theDoneViewListsWhatWasLearnt()
    {
        Fixture f;
        f.start(Json { { "done", true }, { "summary", "You run a bakery." },
            { "extractedData",
                { { "businessName", "Olivia's" }, { "nested", { { "a", 1 } } },
                    { "openDays", Json::array({ "Mon", 2 }) }, { "tags", Json::array() }, { "vegan", true },
                    { "mixed", Json::array({ "a", Json::object() }) }, { "seats", 40 } } } });
        QCOMPARE(f.model->view(), QaInterviewModel::View::done);
        QCOMPARE(f.doneCalls, 1);
        const auto entries = QaInterviewModel::learnedEntries(*f.model->state().response()->extractedData);
        const QList<std::pair<QString, QString>> expected { { u"Business name"_qs, u"Olivia's"_qs },
            { u"Open days"_qs, u"Mon, 2"_qs }, { u"Tags"_qs, QString() }, { u"Vegan"_qs, u"true"_qs } };
        QCOMPARE(entries, expected);
        const QList<std::pair<const char*, const char*>> keys { { "", "" },
            { "businessName", "Business name" }, { "URL", "U r l" }, { "x", "X" } };
        for (const auto& [key, readable] : keys)
            QCOMPARE(QaInterviewModel::humanizeKey(QString::fromLatin1(key)), QString::fromLatin1(readable));
    }

    void aCardGoneMidAnswerChangesNothing()
    {
        Fixture f;
        f.start(question("text"));
        f.transport->on("GET", nextPath, FakeOnboardingTransport::json(200, question("text")));
        auto* card = new OnboardingQACard(f.calls(), u"research"_qs, u"p1"_qs);
        QCoreApplication::processEvents();
        QCOMPARE(card->model()->view(), QaInterviewModel::View::question);
        delete card;
        QCoreApplication::processEvents();
    }

    void theInterviewPageLeavesForItsOpener()
    {
        struct Case {
            const char* name;
            std::optional<Json> extra;
            bool fromRoute;
            QString step, substep, back, done, heading;
        };
        const QList<Case> cases {
            { "no extra", std::nullopt, true, u"research"_qs, u"personal_background"_qs,
                u"/onboarding/walker"_qs, u"/onboarding/walker"_qs, u"Let's learn about your background"_qs },
            { "not a map", Json::array(), true, u"research"_qs, u"personal_background"_qs,
                u"/onboarding/walker"_qs, u"/onboarding/walker"_qs, u"Let's learn about your background"_qs },
            { "one piece", Json { { "substepId", "p1" }, { "returnTo", "/onboarding/research" } }, true,
                u"research"_qs, u"p1"_qs, u"/onboarding/research"_qs, u"/onboarding/research"_qs,
                u"Let's learn about your background"_qs },
            { "gap without title", Json { { "gapEntry", true }, { "returnTo", "/onboarding/area-cards" } },
                true, u"research"_qs, u"personal_background"_qs, u"/onboarding/area-cards"_qs,
                u"/onboarding/area-cards"_qs, u"Tell me what you know"_qs },
            { "the vertical route", std::nullopt, false, u"research"_qs, u"personal_background"_qs,
                u"/onboarding/vertical/ready"_qs, u"/dashboard"_qs, u"Let's learn about your background"_qs },
        };
        for (const Case& c : cases) {
            const InterviewPageArgs args = c.fromRoute
                ? InterviewPageArgs::fromExtra(c.extra ? &*c.extra : nullptr)
                : InterviewPageArgs {};
            QVERIFY2(args.stepId == c.step, c.name);
            QVERIFY2(args.substepId == c.substep, c.name);
            QVERIFY2(args.backRoute() == c.back, c.name);
            QVERIFY2(args.doneRoute() == c.done, c.name);
            QVERIFY2(args.heading() == c.heading, c.name);
        }

        // The opener's state comes back with Back and with the done button.
        Fixture f;
        f.transport->on("GET", nextPath, FakeOnboardingTransport::json(200, question("text")));
        DiscoveryPageFixture pages;
        QList<std::pair<QString, QByteArray>> gone;
        OnboardingDiscoveryServices services = pages.services();
        services.navigation = [&gone](QWidget*) {
            NavigationContext c;
            c.mounted = [] { return true; };
            c.go = [&gone](const QString& location, const RouteExtra& extra) {
                const Json* state = extra.get<Json>();
                gone.append({ location, state ? json::dump(*state) : QByteArray() });
            };
            return c;
        };
        const Json extra { { "returnTo", "/onboarding/area-cards" },
            { "returnState", { { "unticked", Json::array({ "r1" }) } } }, { "showProgress", false } };
        OnboardingVerticalQAPage page(InterviewPageArgs::fromExtra(&extra), services, f.calls());
        QCoreApplication::processEvents();
        QVERIFY(!page.done());
        QVERIFY(page.doneButton()->isHidden());
        page.finish(); // not done yet: stays
        QVERIFY(gone.isEmpty());
        page.goBack();
        f.transport->on("GET", nextPath, FakeOnboardingTransport::json(200, Json { { "done", true } }));
        runDetached(page.card()->model()->fetchNext());
        QVERIFY(page.done());
        QVERIFY(!page.doneButton()->isHidden());
        page.finish();
        const QByteArray state = R"({"unticked":["r1"]})";
        QCOMPARE(gone,
            (QList<std::pair<QString, QByteArray>> {
                { u"/onboarding/area-cards"_qs, state }, { u"/onboarding/area-cards"_qs, state } }));
    }
};

VESK_TEST_MAIN(TstQaInterview)
#include "tst_qa_interview.moc"
