#include "base/async.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/research_page_model.h"
#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString substepsPath = QStringLiteral("/onboarding/config/substeps/research");
const QString statePath = QStringLiteral("/onboarding/state");
const QString hintPath = QStringLiteral("/onboarding/identity-hint");

QString piecePath(const QString& id, const char* verb)
{
    return QStringLiteral("/onboarding/substep/research/") + id + QLatin1Char('/') + QLatin1String(verb);
}

class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Holds the requests to one path until the gate opens.
class GatedTransport : public FakeOnboardingTransport {
public:
    QString gatedPath;
    Gate gate;

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        if (request.path == gatedPath)
            co_await qCoro(&gate, &Gate::opened);
        co_return co_await FakeOnboardingTransport::send(std::move(request));
    }
};

Json substeps(const QStringList& ids)
{
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(
            Json { { "id", json::toStd(id) }, { "title", json::toStd(id + QStringLiteral(" title")) } });
    return Json { { "substeps", list } };
}

Json ready(const QStringList& labels, Json extra = Json::object())
{
    Json candidates = Json::array();
    for (const QString& label : labels)
        candidates.push_back(Json { { "id", "c" }, { "label", json::toStd(label) }, { "confidence", 0.9 } });
    Json body { { "candidates", candidates }, { "source", "web" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body[it.key()] = it.value();
    return body;
}

struct Fixture {
    std::shared_ptr<GatedTransport> transport = std::make_shared<GatedTransport>();
    FakeOnboardingTimers timers;
    QList<QPair<QString, Json>> navigations;
    QStringList prompts;
    std::function<void()> tellMe;
    std::optional<QString> localRole;
    std::optional<QString> serverType;
    int serverReads = 0;
    std::unique_ptr<ResearchPageModel> model;

    Fixture()
    {
        ResearchPageModel::resetEmptyRounds();
        transport->on(
            "GET", hintPath, FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }));
        transport->on("GET", statePath, FakeOnboardingTransport::json(200, state(Json::object())));
    }

    static Json state(const Json& statuses, const char* module = "research", const char* kind = "research",
        Json config = Json::object())
    {
        return Json {
            { "currentSubstep",
                { { "moduleId", module }, { "substepId", "p1" }, { "kind", kind }, { "config", config } } },
            { "researchStatuses", statuses }, { "progress", { { "completed", 2 }, { "total", 12 } } },
            { "beatOrder", Json::array({ "intro", "connect", "research" }) },
            { "revisitableBeats", Json::array({ "intro" }) }
        };
    }

    ResearchPageModel& make()
    {
        ResearchPageModel::Calls calls;
        calls.go = [this](const QString& route, const Json& extra) { navigations.append({ route, extra }); };
        calls.pickedRoleId = [this] { return localRole; };
        calls.serverProfessionType = [this]() -> QCoro::Task<std::optional<QString>> {
            ++serverReads;
            co_return serverType;
        };
        calls.showPrompt = [this](const QString& message, std::function<void()> action) {
            prompts << message;
            tellMe = std::move(action);
        };
        model = std::make_unique<ResearchPageModel>(
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport)), calls, timers);
        return *model;
    }

    void boot()
    {
        if (!model)
            make();
        runDetached(model->bootstrap());
        QCoreApplication::processEvents();
    }
    void run(QCoro::Task<> task) { runDetached(std::move(task)); }
    int count(const QByteArray& method, const QString& path) const
    {
        int n = 0;
        for (const OnboardingRequest& request : transport->requests)
            n += request.method == method && request.path == path;
        return n;
    }
    QStringList routes() const
    {
        QStringList out;
        for (const auto& [route, extra] : navigations)
            out << route;
        return out;
    }
    QByteArray sent(const QString& path) const { return json::dump(transport->last("POST", path)->body); }
};
} // namespace

class TstResearchPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noPiecesGoesBackOnceThenStopsWithRetry()
    {
        Fixture first;
        first.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({})));
        first.boot();
        QCOMPARE(first.routes(), QStringList { u"/onboarding/walker"_qs });
        QCOMPARE(first.model->view(), ResearchPageModel::View::loading);

        // The walker sent the leader straight back: no second round trip.
        ResearchPageModel::Calls none;
        auto transport = first.transport;
        FakeOnboardingTimers timers;
        QList<QString> routes;
        none.go = [&routes](const QString& route, const Json&) { routes << route; };
        ResearchPageModel again(
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport)), none, timers);
        runDetached(again.bootstrap());
        QCOMPARE(again.view(), ResearchPageModel::View::error);
        QCOMPARE(again.loadError(), std::optional<QString>(ResearchPageModel::noPiecesText()));
        QVERIFY(routes.isEmpty());

        // Retry once the server has pieces: content, and the count starts over.
        transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
        transport->on(
            "POST", piecePath("p1", "generate"), FakeOnboardingTransport::json(202, Json::object()));
        runDetached(again.bootstrap());
        QCOMPARE(again.view(), ResearchPageModel::View::content);
        QCOMPARE(ResearchPageModel::emptyRounds(), 0);
    }

    void aForeignSubstepReadsTheResearchBeatsOwn()
    {
        Fixture f;
        f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
        f.transport->on("GET", statePath,
            FakeOnboardingTransport::json(200, Fixture::state(Json::object(), "subjects", "module")));
        f.transport->on(
            "POST", piecePath("p1", "generate"), FakeOnboardingTransport::json(202, Json::object()));
        f.transport->on("GET", QStringLiteral("/onboarding/walker/beat/research"),
            FakeOnboardingTransport::json(200,
                Json { { "substep",
                    { { "moduleId", "research" }, { "substepId", "p1" }, { "kind", "research" },
                        { "config",
                            { { "competitorProposals",
                                Json::array({ { { "id", "a" }, { "name", "Acme" } } }) } } } } } }));
        f.boot();
        QCOMPARE(f.model->view(), ResearchPageModel::View::content);
        QVERIFY(f.model->chapters().showsCompetitors());
        QVERIFY(f.navigations.isEmpty());

        // The server has no research substep to show: back to the walker.
        Fixture g;
        g.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
        g.transport->on("GET", statePath,
            FakeOnboardingTransport::json(200, Fixture::state(Json::object(), "subjects", "module")));
        g.transport->on(
            "GET", QStringLiteral("/onboarding/walker/beat/research"), FakeOnboardingTransport::empty(404));
        g.boot();
        QCOMPARE(g.routes(), QStringList { u"/onboarding/walker"_qs });
        QCOMPARE(g.count("POST", piecePath("p1", "generate")), 0);

        // A reply of the wrong shape is a load error, said plainly.
        Fixture h;
        h.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, Json::array()));
        h.boot();
        QCOMPARE(h.model->view(), ResearchPageModel::View::error);
        QCOMPARE(
            *h.model->loadError(), u"Something went wrong on my end. Give it another try in a moment."_qs);
    }

    void anIdentityHintHoldsGenerationUntilConfirmed()
    {
        Fixture f;
        f.transport->on(
            "GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1", "p2", "p3" })));
        f.transport->on("GET", statePath,
            FakeOnboardingTransport::json(
                200, Fixture::state(Json { { "p3", { { "status", "COMPLETED" } } } })));
        f.transport->on("GET", hintPath,
            FakeOnboardingTransport::json(200, Json { { "data", { { "name", "Ada Lovelace" } } } }));
        for (const char* id : { "p1", "p2", "p3" })
            f.transport->on("POST", piecePath(QString::fromLatin1(id), "generate"),
                FakeOnboardingTransport::json(200, ready({ u"One"_qs })));
        f.boot();
        QCOMPARE(f.model->view(), ResearchPageModel::View::identity);
        QCOMPARE(f.count("POST", piecePath("p1", "generate")), 0);
        f.model->proceedAfterIdentity();
        QCoreApplication::processEvents();
        QCOMPARE(f.model->view(), ResearchPageModel::View::content);
        QCOMPARE(f.count("POST", piecePath("p1", "generate")), 1);
        QCOMPARE(f.count("POST", piecePath("p2", "generate")), 1);
        // The settled piece is a locked row and is neither generated nor committed.
        QCOMPARE(f.count("POST", piecePath("p3", "generate")), 0);
        QVERIFY(f.model->store().isLocked(u"p3"_qs));
        QCOMPARE(f.model->committablePieces().size(), 2);
        f.model->proceedAfterIdentity();
        QCOMPARE(f.count("POST", piecePath("p1", "generate")), 1);
    }

    void professionTypeFallsBackToTheServers()
    {
        struct Case {
            const char* name;
            std::optional<QString> local;
            std::optional<QString> server;
            QString asked;
            int serverReads;
        };
        const QList<Case> cases {
            { "device pick", u"founder"_qs, u"LAWYER"_qs, u"FOUNDER"_qs, 0 },
            { "pick reset", std::nullopt, u"LAWYER"_qs, u"LAWYER"_qs, 1 },
            { "unknown pick", u"no-such-role"_qs, u"LAWYER"_qs, u"LAWYER"_qs, 1 },
            { "nothing anywhere", std::nullopt, std::nullopt, u"OTHER"_qs, 1 },
        };
        for (const Case& c : cases) {
            Fixture f;
            f.localRole = c.local;
            f.serverType = c.server;
            f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({})));
            f.boot();
            const OnboardingRequest* request = f.transport->last("GET", substepsPath);
            QVERIFY2(request, c.name);
            QCOMPARE(request->query.size(), 1);
            QCOMPARE(request->query.first().second, c.asked);
            QCOMPARE(f.serverReads, c.serverReads);
        }
    }

    void continueCommitsEveryPieceThenReturns()
    {
        Fixture f;
        f.transport->on(
            "GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1", "p2", "p3" })));
        f.transport->on("GET", statePath,
            FakeOnboardingTransport::json(
                200, Fixture::state(Json { { "p3", { { "status", "SKIPPED" } } } })));
        f.transport->on("POST", piecePath("p1", "generate"),
            FakeOnboardingTransport::json(200, ready({ u"Bakes bread"_qs, u"Sells cakes"_qs })));
        f.transport->on("POST", piecePath("p2", "generate"), FakeOnboardingTransport::json(200, ready({})));
        f.transport->gatedPath = piecePath("p2", "commit");
        f.transport->on(
            "POST", piecePath("p1", "commit"), FakeOnboardingTransport::json(200, Json::object()));
        f.transport->on(
            "POST", piecePath("p2", "commit"), FakeOnboardingTransport::json(200, Json::object()));
        f.boot();
        f.model->store().setText(u"p1"_qs, u"- Bakes bread\n• Sells cakes\n\n  * Open Sundays"_qs);
        f.model->store().skip(u"p2"_qs);
        QCoreApplication::processEvents();
        f.model->setFreeText(u"  Also a café  "_qs);
        QCOMPARE(f.model->continueLabel(), u"Continue"_qs);
        QVERIFY(f.model->continueEnabled());
        f.run(f.model->onContinue());
        QCOMPARE(f.model->continueLabel(), u"Saving 1 of 2…"_qs);
        QVERIFY(!f.model->continueEnabled());
        QCOMPARE(f.sent(piecePath("p1", "commit")),
            QByteArray(
                R"({"editedOutputs":{"pickedCandidates":["Bakes bread","Sells cakes","Open Sundays"],"freeText":"Also a café"}})"));
        // A second press while saving sends nothing.
        f.run(f.model->onContinue());
        QCOMPARE(f.count("POST", piecePath("p1", "commit")), 1);
        Q_EMIT f.transport->gate.opened();
        QCoreApplication::processEvents();
        QCOMPARE(f.sent(piecePath("p2", "commit")),
            QByteArray(R"({"editedOutputs":{"pickedCandidates":[]},"status":"SKIPPED"})"));
        QCOMPARE(f.count("POST", piecePath("p3", "commit")), 0);
        QCOMPARE(f.routes(), QStringList { u"/onboarding/walker"_qs });
    }

    void theLabelCountsTheChaptersToo()
    {
        Fixture f;
        const Json config { { "operatesCandidates", Json::array({ { { "name", "Lyon" } } }) },
            { "competitorProposals", Json::array({ { { "id", "a" }, { "name", "Acme" } } }) } };
        f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
        f.transport->on("GET", statePath,
            FakeOnboardingTransport::json(
                200, Fixture::state(Json::object(), "research", "research", config)));
        f.transport->on(
            "POST", piecePath("p1", "generate"), FakeOnboardingTransport::json(200, ready({ u"A"_qs })));
        f.transport->on(
            "POST", piecePath("p1", "commit"), FakeOnboardingTransport::json(200, Json::object()));
        const QString footprint = QStringLiteral("/onboarding/substep/footprint/locations/commit");
        f.transport->gatedPath = footprint;
        f.transport->on("POST", footprint, FakeOnboardingTransport::json(500, Json::object()));
        f.boot();
        f.run(f.model->onContinue());
        QCOMPARE(f.model->continueLabel(), u"Saving 1 of 3…"_qs);
        Q_EMIT f.transport->gate.opened();
        QCoreApplication::processEvents();
        // The chapter's own error stops Continue; the page stays.
        QVERIFY(!f.model->saving());
        QVERIFY(f.model->chapters().operatesError());
        QVERIFY(f.navigations.isEmpty());
        QCOMPARE(f.count("POST", QStringLiteral("/onboarding/substep/competitors/confirm/commit")), 0);
    }

    void continueWaitsForPiecesAndSaysWhenItFails()
    {
        Fixture f;
        f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1", "p2" })));
        f.transport->on(
            "POST", piecePath("p1", "generate"), FakeOnboardingTransport::json(200, ready({ u"A"_qs })));
        f.transport->onSequence("POST", piecePath("p2", "generate"),
            { FakeOnboardingTransport::json(202, Json::object()),
                FakeOnboardingTransport::json(200, ready({ u"B"_qs })) });
        f.transport->onSequence("POST", piecePath("p1", "commit"),
            { FakeOnboardingTransport::json(500, Json { { "message", "boom" } }),
                FakeOnboardingTransport::json(200, Json::object()) });
        f.transport->on(
            "POST", piecePath("p2", "commit"), FakeOnboardingTransport::json(200, Json::object()));
        f.boot();
        // p1 has text, so nothing asks for context, but p2 still loads.
        QVERIFY(!f.model->needsOperatorContext());
        QVERIFY(f.model->waitingForPieces());
        QVERIFY(!f.model->continueEnabled());
        f.run(f.model->onContinue());
        QCOMPARE(f.count("POST", piecePath("p1", "commit")), 0);

        f.timers.advance(4s);
        QCoreApplication::processEvents();
        QVERIFY(!f.model->waitingForPieces());
        QVERIFY(f.model->continueEnabled());
        f.run(f.model->onContinue());
        QCoreApplication::processEvents();
        QVERIFY(!f.model->saving());
        QCOMPARE(f.model->continueLabel(), u"Continue"_qs);
        QVERIFY(f.model->continueError());
        QCOMPARE(f.model->view(), ResearchPageModel::View::content);
        QVERIFY(f.navigations.isEmpty());

        // The next Continue commits every piece again from the first.
        f.run(f.model->onContinue());
        QCoreApplication::processEvents();
        QCOMPARE(f.count("POST", piecePath("p1", "commit")), 2);
        QCOMPARE(f.count("POST", piecePath("p2", "commit")), 1);
        QVERIFY(!f.model->continueError());
        QCOMPARE(f.routes(), QStringList { u"/onboarding/walker"_qs });
    }

    // The line beside Continue: why it is off, or why the last Continue
    // stopped on a chapter; nothing while it saves or once nothing holds it.
    void continueSaysWhyItIsOffOrWhyItStopped()
    {
        const QString footprint = QStringLiteral("/onboarding/substep/footprint/locations/commit");
        const QString competitors = QStringLiteral("/onboarding/substep/competitors/confirm/commit");
        struct Case {
            const char* name;
            Json config;
            FakeOnboardingTransport::Reply generate; // of the one piece
            FakeOnboardingTransport::Reply footprintReply;
            FakeOnboardingTransport::Reply competitorsReply;
            QString before; // before any Continue
            QString after; // after one Continue that did not leave
        };
        const Json blankRow { { "operatesCandidates", Json::array({ { { "name", "  " } } }) } };
        const Json singlePlace { { "operatesCandidates", { { "singleLocationLikely", true } } } };
        const Json named { { "operatesCandidates", Json::array({ { { "name", "Lyon" } } }) } };
        const Json withRivals { { "operatesCandidates", Json::array({ { { "name", "Lyon" } } }) },
            { "competitorProposals", Json::array({ { { "id", "a" }, { "name", "Acme" } } }) } };
        const auto okReply = FakeOnboardingTransport::json(200, Json::object());
        const auto text = FakeOnboardingTransport::json(200, ready({ u"A"_qs }));
        const auto unclean = FakeOnboardingTransport::json(200,
            Json { { "outcomes", Json::array({ { { "name", "Acme" }, { "status", "no-handles" } } }) } });
        const QList<Case> cases {
            { "loading", Json::object(), FakeOnboardingTransport::json(202, Json::object()), okReply, okReply,
                ResearchPageModel::waitingHint(), {} },
            { "nothing given", Json::object(), FakeOnboardingTransport::json(200, ready({})), okReply,
                okReply, ResearchPageModel::contextReason(), {} },
            { "blank place", blankRow, text, okReply, okReply, ResearchPageModel::namePlaceReason(), {} },
            { "one place unconfirmed", singlePlace, text, okReply, okReply,
                ResearchPageModel::singlePlaceReason(), {} },
            { "places not saved", named, text, FakeOnboardingTransport::json(500, Json::object()), okReply,
                {}, ResearchPageModel::operatesStoppedReason() },
            { "competitors not saved", withRivals, text, okReply,
                FakeOnboardingTransport::json(500, Json::object()), {},
                ResearchPageModel::competitorsStoppedReason() },
            { "competitors not tracked everywhere", withRivals, text, okReply, unclean, {},
                ResearchPageModel::outcomesStoppedReason() },
        };
        for (const Case& c : cases) {
            Fixture f;
            f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
            f.transport->on("GET", statePath,
                FakeOnboardingTransport::json(
                    200, Fixture::state(Json::object(), "research", "research", c.config)));
            f.transport->on("POST", piecePath("p1", "generate"), c.generate);
            f.transport->on("POST", piecePath("p1", "commit"), okReply);
            f.transport->on("POST", footprint, c.footprintReply);
            f.transport->on("POST", competitors, c.competitorsReply);
            f.boot();
            const auto expected
                = [](const QString& t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
            QVERIFY2(f.model->continueReason() == expected(c.before), c.name);
            QVERIFY2(f.model->continueEnabled() == c.before.isEmpty(), c.name);
            if (!c.before.isEmpty())
                continue;
            f.transport->gatedPath = piecePath("p1", "commit");
            f.run(f.model->onContinue());
            QVERIFY2(f.model->saving(), c.name);
            QVERIFY2(!f.model->continueReason(), c.name);
            Q_EMIT f.transport->gate.opened();
            QCoreApplication::processEvents();
            QVERIFY2(!f.model->saving(), c.name);
            QVERIFY2(f.navigations.isEmpty(), c.name);
            QVERIFY2(f.model->continueReason() == expected(c.after), c.name);
        }

        // Settling the chapter lifts the line: a named place, the one place
        // confirmed.
        Fixture f;
        f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
        f.transport->on("GET", statePath,
            FakeOnboardingTransport::json(
                200, Fixture::state(Json::object(), "research", "research", blankRow)));
        f.transport->on("POST", piecePath("p1", "generate"), text);
        f.boot();
        f.model->chapters().rows().setName(0, u"Lyon"_qs);
        QVERIFY(!f.model->continueReason());
        QVERIFY(f.model->continueEnabled());
    }

    void needsOperatorContextUntilTheLeaderGivesSomething()
    {
        // Each piece as: ready with text (t), ready empty (e), skipped (s),
        // locked (l), failed (x).
        struct Case {
            const char* pieces;
            const char* freeText;
            bool needs;
        };
        const QList<Case> cases {
            { "e", "", true },
            { "e", "  I run a bakery ", false },
            { "et", "", false },
            { "st", "", false },
            { "xe", "", true },
            { "le", "", false },
            { "se", "   ", true },
        };
        for (const Case& c : cases) {
            Fixture f;
            QStringList ids;
            Json statuses = Json::object();
            const QString spec = QString::fromLatin1(c.pieces);
            for (int i = 0; i < spec.size(); ++i) {
                const QString id = QStringLiteral("p%1").arg(i);
                ids << id;
                const QChar kind = spec.at(i);
                if (kind == u'l')
                    statuses[json::toStd(id)] = Json { { "status", "COMPLETED" } };
                f.transport->on("POST", piecePath(id, "generate"),
                    kind == u'x'       ? FakeOnboardingTransport::json(500, Json::object())
                        : kind == u't' ? FakeOnboardingTransport::json(200, ready({ u"Line"_qs }))
                                       : FakeOnboardingTransport::json(200, ready({})));
            }
            f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps(ids)));
            f.transport->on("GET", statePath, FakeOnboardingTransport::json(200, Fixture::state(statuses)));
            f.boot();
            for (int i = 0; i < spec.size(); ++i) {
                if (spec.at(i) == u's')
                    f.model->store().skip(ids.at(i));
            }
            f.model->setFreeText(QString::fromUtf8(c.freeText));
            QVERIFY2(f.model->needsOperatorContext() == c.needs, c.pieces);
            QVERIFY2(f.model->continueEnabled() == !c.needs, c.pieces);
        }
    }

    void backFollowsTheWalker()
    {
        struct Case {
            const char* name;
            FakeOnboardingTransport::Reply state;
            QStringList routes;
            bool canGoBack;
        };
        const Json noEarlier { { "beatOrder", Json::array({ "intro", "research" }) },
            { "revisitableBeats", Json::array() }, { "progress", { { "completed", 0 }, { "total", 3 } } } };
        const QList<Case> cases {
            { "earlier beat", FakeOnboardingTransport::json(200, Fixture::state(Json::object())),
                { u"/onboarding/persona-pick"_qs }, true },
            { "none earlier", FakeOnboardingTransport::json(200, noEarlier), {}, false },
            { "walker unreachable", FakeOnboardingTransport::failConnection(), {}, true },
        };
        for (const Case& c : cases) {
            Fixture f;
            f.make();
            f.transport->on("GET", statePath, c.state);
            f.run(f.model->goBack());
            QCoreApplication::processEvents();
            QVERIFY2(f.routes() == c.routes, c.name);
            QVERIFY2(f.model->canGoBack() == c.canGoBack, c.name);
        }
    }

    void autoSkippedPiecesPromptOnceAndTellMeOpensTheInterview()
    {
        Fixture f;
        f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1", "p2" })));
        const Json skipped { { "autoSkipped", true },
            { "pamperingHooks",
                Json::array({ { { "text", "Your reviews are glowing." }, { "confidence", 0.9 } } }) } };
        f.transport->on(
            "POST", piecePath("p1", "generate"), FakeOnboardingTransport::json(200, ready({}, skipped)));
        f.transport->on(
            "POST", piecePath("p2", "generate"), FakeOnboardingTransport::json(200, ready({}, skipped)));
        f.boot();
        QVERIFY(f.model->store().isSkipped(u"p1"_qs));
        QVERIFY(f.prompts.isEmpty());
        QCOMPARE(f.model->lines().visibleText(), u"Your reviews are glowing."_qs);
        f.timers.advance(900ms);
        QCOMPARE(f.prompts, QStringList { u"I couldn't find much on 2 of these. Want to tell me?"_qs });
        f.tellMe();
        QCOMPARE(f.routes(), QStringList { u"/onboarding/research/interview"_qs });
        QCOMPARE(json::dump(f.navigations.first().second),
            QByteArray(R"({"stepId":"research","substepId":"p1","returnTo":"/onboarding/research"})"));
    }

    void aPageGoneMidRequestChangesNothing()
    {
        Fixture f;
        f.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({ "p1" })));
        f.transport->on(
            "POST", piecePath("p1", "generate"), FakeOnboardingTransport::json(200, ready({ u"A"_qs })));
        f.transport->on(
            "POST", piecePath("p1", "commit"), FakeOnboardingTransport::json(200, Json::object()));
        f.boot();
        f.transport->gatedPath = piecePath("p1", "commit");
        f.run(f.model->onContinue());
        f.model.reset();
        Q_EMIT f.transport->gate.opened();
        QCoreApplication::processEvents();
        QVERIFY(f.navigations.isEmpty());

        Fixture g;
        g.transport->gatedPath = statePath;
        g.transport->on("GET", substepsPath, FakeOnboardingTransport::json(200, substeps({})));
        g.boot();
        g.model.reset();
        Q_EMIT g.transport->gate.opened();
        QCoreApplication::processEvents();
        QVERIFY(g.navigations.isEmpty());
        QCOMPARE(ResearchPageModel::emptyRounds(), 0);
    }
};

VESK_TEST_MAIN(TstResearchPage)
#include "tst_research_page.moc"
