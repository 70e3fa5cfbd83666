#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/auto_skip_prompt.h"
#include "features/onboarding_discovery/discovery_lines.h"
#include "features/onboarding_discovery/research_piece_store.h"
#include "features/onboarding_discovery/research_text.h"
#include "net/http_error.h"
#include "net/http_response.h"
#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Releases every request a gated fake holds.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

ResearchSubstepEntry entry(const QString& id, const QString& title = {})
{
    ResearchSubstepEntry e;
    e.id = id;
    e.title = title.isEmpty() ? id : title;
    return e;
}

Json readyBody(const QStringList& labels, Json extra = Json::object())
{
    Json candidates = Json::array();
    for (const QString& label : labels)
        candidates.push_back(Json { { "id", "c" }, { "label", label.toStdString() }, { "confidence", 0.9 } });
    Json body = Json { { "candidates", candidates } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body[it.key()] = it.value();
    return body;
}

QString generatePath(const QString& id)
{
    return QStringLiteral("/onboarding/substep/research/") + id + QStringLiteral("/generate");
}

// A store over the real walker client on a fake transport and a fake clock.
struct StoreFixture {
    std::shared_ptr<FakeOnboardingTransport> transport = std::make_shared<FakeOnboardingTransport>();
    FakeOnboardingTimers timers;
    QList<Json> hooks;
    QStringList autoSkipped;
    std::unique_ptr<ResearchPieceStore> store;

    explicit StoreFixture(QList<ResearchSubstepEntry> pieces)
    {
        ResearchPieceStore::Calls calls = ResearchPieceStore::callsFor(
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport)));
        calls.now = [this] { return timers.now(); };
        calls.hooksArrived = [this](const Json& list) { hooks << list; };
        calls.autoSkipped = [this](const ResearchSubstepEntry& piece) { autoSkipped << piece.id; };
        store = std::make_unique<ResearchPieceStore>(calls, timers);
        store->setPieces(std::move(pieces));
    }

    int generateCalls(const QString& id) const
    {
        int count = 0;
        for (const OnboardingRequest& request : transport->requests)
            count += request.path == generatePath(id) ? 1 : 0;
        return count;
    }
};
} // namespace

class TstResearchModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bulletsParseAndRewrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("dash blank star") << u"- Bakery\n\n  * Cafe"_qs << QStringList { "Bakery", "Cafe" };
        QTest::newRow("bullet and dash") << u"• Delhi\n-Mumbai "_qs << QStringList { "Delhi", "Mumbai" };
        QTest::newRow("only markers") << u"-\n *\n•"_qs << QStringList {};
        QTest::newRow("inner dash kept")
            << u"- Mother-dairy - north"_qs << QStringList { "Mother-dairy - north" };
        QTest::newRow("empty") << QString() << QStringList {};
    }

    void bulletsParseAndRewrite()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(research::parseBullets(text), lines);
        QStringList dashed;
        for (const QString& line : lines)
            dashed << u"- "_qs + line;
        QCOMPARE(research::asBulletLines(text), dashed.join(u'\n'));
    }

    void loadFailuresAreWorded()
    {
        const QUrl url(u"http://127.0.0.1/x"_qs);
        auto worded
            = [](auto error) { return research::describeLoadFailure(std::make_exception_ptr(error)); };
        QCOMPARE(worded(HttpError(HttpErrorKind::receiveTimeout, "POST", u"/x"_qs, url, u"slow"_qs)),
            u"This took too long to come back."_qs);
        QCOMPARE(worded(HttpError(HttpErrorKind::connectionTimeout, "POST", u"/x"_qs, url, u"slow"_qs)),
            u"This took too long to come back."_qs);
        QCOMPARE(worded(HttpError(HttpErrorKind::connectionError, "POST", u"/x"_qs, url, u"refused"_qs)),
            u"I couldn't reach the server."_qs);
        const HttpResponse response("POST", u"/x"_qs, url, 503, {}, "{}");
        QCOMPARE(
            worded(HttpError(HttpErrorKind::badResponse, "POST", u"/x"_qs, url, u"HTTP 503"_qs, response)),
            u"The server answered with an error (503)."_qs);
        QCOMPARE(worded(std::runtime_error("boom")), u"Something went wrong on the way."_qs);
    }

    // Ready, failed and transport-failed pieces, the request body and the
    // encoded piece id in the path.
    void piecesSettleFromTheirAnswers()
    {
        StoreFixture f(
            { entry(u"places"_qs), entry(u"audience"_qs), entry(u"rivals/x"_qs), entry(u"down"_qs) });
        f.transport->on("POST", generatePath(u"places"_qs),
            FakeOnboardingTransport::json(200, readyBody({ u"Delhi"_qs, u"Pune"_qs })));
        f.transport->on("POST", generatePath(u"audience"_qs),
            FakeOnboardingTransport::json(200, Json { { "status", "failed" } }));
        f.transport->on(
            "POST", generatePath(u"rivals%2Fx"_qs), FakeOnboardingTransport::json(200, readyBody({})));
        f.transport->on("POST", generatePath(u"down"_qs), FakeOnboardingTransport::failConnection());
        f.store->loadAll();

        const ResearchPiece places = *f.store->piece(u"places"_qs);
        QVERIFY(places.isReady());
        QCOMPARE(places.text, u"- Delhi\n- Pune"_qs);
        QCOMPARE(places.seededText, u"- Delhi\n- Pune"_qs);
        QCOMPARE(f.store->picks(u"places"_qs), QStringList({ u"Delhi"_qs, u"Pune"_qs }));
        QCOMPARE(f.store->piece(u"audience"_qs)->message, u"Generation failed."_qs);
        const ResearchPiece rivals = *f.store->piece(u"rivals/x"_qs);
        QVERIFY(rivals.isReady());
        QCOMPARE(rivals.text, QString());
        QCOMPARE(rivals.result->source, u"catalog-defaults"_qs);
        QCOMPARE(f.store->piece(u"down"_qs)->message, u"I couldn't reach the server."_qs);
        QCOMPARE(json::dump(f.transport->last("POST", generatePath(u"places"_qs))->body),
            QByteArray(R"({"async":true})"));
        QVERIFY(!f.store->isPolling());
        QVERIFY(!f.store->anyLoading());
    }

    // A 202 keeps the piece loading and polled every 4 s, one request per
    // tick; the first tick past five minutes asks no more and gives up.
    void generatingPiecesArePolledThenGivenUp()
    {
        StoreFixture f({ entry(u"slow"_qs), entry(u"late"_qs) });
        f.transport->on("POST", generatePath(u"slow"_qs), FakeOnboardingTransport::json(202, Json::object()));
        f.transport->on("POST", generatePath(u"late"_qs), FakeOnboardingTransport::json(202, Json::object()));
        f.store->loadAll();
        QVERIFY(f.store->isGenerating(u"slow"_qs));
        QVERIFY(f.store->anyLoading());
        QCOMPARE(f.timers.nextDue(), 4000ms);

        f.timers.advance(4s);
        QCOMPARE(f.generateCalls(u"slow"_qs), 2);
        f.transport->on(
            "POST", generatePath(u"late"_qs), FakeOnboardingTransport::json(200, readyBody({ u"A"_qs })));
        f.timers.advance(4s);
        QVERIFY(f.store->piece(u"late"_qs)->isReady());
        QVERIFY(!f.store->isGenerating(u"late"_qs));
        QCOMPARE(f.generateCalls(u"slow"_qs), 3);

        // Ticks at 12 s ... 300 s still ask; the one at 304 s does not.
        for (int second = 12; second <= 300; second += 4)
            f.timers.advance(4s);
        const int asked = f.generateCalls(u"slow"_qs);
        QCOMPARE(asked, 1 + 300 / 4); // the first answer at 0 s, then one per tick up to 300 s
        f.timers.advance(4s);
        QCOMPARE(f.generateCalls(u"slow"_qs), asked);
        QCOMPARE(f.store->piece(u"slow"_qs)->message, ResearchPieceStore::tookTooLongText());
        QVERIFY(!f.store->isPolling());
        QCOMPARE(f.timers.pending(), 0);
        QCOMPARE(f.generateCalls(u"late"_qs), 3);
    }

    void aPieceNoLongerListedLeavesPollingSilently()
    {
        StoreFixture f({ entry(u"gone"_qs) });
        f.transport->on("POST", generatePath(u"gone"_qs), FakeOnboardingTransport::json(202, Json::object()));
        f.store->loadAll();
        f.store->setPieces({});
        f.timers.advance(4s);
        QCOMPARE(f.generateCalls(u"gone"_qs), 1);
        QVERIFY(!f.store->isPolling());
        QVERIFY(!f.store->piece(u"gone"_qs)->message);
    }

    // Two retries, 0.5 s then 1 s after the tap, forced; the editor's text
    // survives the loading state; a third tap does nothing.
    void retriesAreForcedAndCapped()
    {
        StoreFixture f({ entry(u"p"_qs) });
        f.transport->on("POST", generatePath(u"p"_qs),
            FakeOnboardingTransport::json(200, Json { { "status", "failed" } }));
        f.store->loadAll();
        f.store->setText(u"p"_qs, u"- my own line"_qs);
        QVERIFY(f.store->canRetry(u"p"_qs));
        f.store->retry(u"p"_qs);
        QVERIFY(!f.store->canRetry(u"p"_qs));
        f.store->retry(u"p"_qs); // waiting: ignored
        f.timers.advance(499ms);
        QCOMPARE(f.generateCalls(u"p"_qs), 1);
        f.timers.advance(1ms);
        QCOMPARE(f.generateCalls(u"p"_qs), 2);
        QCOMPARE(json::dump(f.transport->requests.last().body), QByteArray(R"({"async":true,"force":true})"));
        QCOMPARE(f.store->piece(u"p"_qs)->text, u"- my own line"_qs);
        f.store->retry(u"p"_qs);
        f.timers.advance(999ms);
        QCOMPARE(f.generateCalls(u"p"_qs), 2);
        f.timers.advance(1ms);
        QCOMPARE(f.generateCalls(u"p"_qs), 3);
        QCOMPARE(f.store->retryCount(u"p"_qs), 2);
        QVERIFY(!f.store->canRetry(u"p"_qs));
        f.store->retry(u"p"_qs);
        f.timers.advance(5s);
        QCOMPARE(f.generateCalls(u"p"_qs), 3);
    }

    // Skip commits at once with its exact body; opening takes it back
    // without a word to the server; skipping drops "Looks right".
    void skipApproveAndOpen()
    {
        StoreFixture f({ entry(u"p"_qs) });
        f.transport->on(
            "POST", generatePath(u"p"_qs), FakeOnboardingTransport::json(200, readyBody({ u"A"_qs })));
        const QString commit = u"/onboarding/substep/research/p/commit"_qs;
        f.transport->on("POST", commit, FakeOnboardingTransport::json(500, Json::object()));
        f.store->loadAll();
        f.store->approve(u"p"_qs);
        QVERIFY(f.store->isApproved(u"p"_qs));
        f.store->skip(u"p"_qs);
        QVERIFY(f.store->isSkipped(u"p"_qs));
        QVERIFY(!f.store->isApproved(u"p"_qs));
        const OnboardingRequest* sent = f.transport->last("POST", commit);
        QVERIFY(sent);
        QCOMPARE(json::dump(sent->body),
            QByteArray(R"({"editedOutputs":{"pickedCandidates":[]},"status":"SKIPPED"})"));
        const qsizetype requests = f.transport->requests.size();
        f.store->open(u"p"_qs);
        QVERIFY(!f.store->isSkipped(u"p"_qs));
        QCOMPARE(f.transport->requests.size(), requests);
        f.store->approve(u"p"_qs);
        f.store->open(u"p"_qs);
        QVERIFY(!f.store->isApproved(u"p"_qs));
    }

    // Locked pieces reopen from their saved content, or are generated when
    // there is none.
    void lockedPiecesReopen()
    {
        StoreFixture f({ entry(u"saved"_qs), entry(u"bare"_qs) });
        ResearchPieceStatus saved;
        saved.status = u"COMPLETED"_qs;
        saved.content = u"• Delhi\n-Mumbai"_qs;
        ResearchPieceStatus bare;
        bare.status = u"SKIPPED"_qs;
        bare.content = u"  "_qs;
        f.store->setResearchStatuses({ { u"saved"_qs, saved }, { u"bare"_qs, bare } });
        f.store->setLocked({ u"saved"_qs, u"bare"_qs });
        f.transport->on(
            "POST", generatePath(u"bare"_qs), FakeOnboardingTransport::json(200, readyBody({ u"X"_qs })));
        f.store->loadAll();
        QVERIFY(f.transport->requests.isEmpty());

        f.store->reopenLocked(u"saved"_qs);
        QVERIFY(!f.store->isLocked(u"saved"_qs));
        const ResearchPiece piece = *f.store->piece(u"saved"_qs);
        QVERIFY(piece.isReady());
        QCOMPARE(piece.text, u"- Delhi\n- Mumbai"_qs);
        QCOMPARE(piece.result->source, u"preflight"_qs);
        QCOMPARE(piece.result->candidates.size(), 2);
        QCOMPARE(piece.result->candidates.at(1).confidence, 1.0);
        QVERIFY(f.transport->requests.isEmpty());

        f.store->reopenLocked(u"bare"_qs);
        QCOMPARE(f.generateCalls(u"bare"_qs), 1);
        QCOMPARE(f.store->piece(u"bare"_qs)->text, u"- X"_qs);
    }

    // Operates candidates are taken from the first result that has some;
    // auto-skipped pieces are skipped and announced once; hooks are handed on.
    void resultsFeedTheirListeners()
    {
        StoreFixture f({ entry(u"a"_qs), entry(u"b"_qs), entry(u"c"_qs) });
        const Json emptyOperates { { "operatesCandidates", { { "candidates", Json::array() } } } };
        const Json operates {
            { "operatesCandidates",
                { { "category_hint", "REGION" }, { "candidates", Json::array({ { { "name", "Goa" } } }) } } },
            { "autoSkipped", true },
            { "pamperingHooks", Json::array({ { { "text", "Known" }, { "confidence", 0.9 } } }) }
        };
        f.transport->on(
            "POST", generatePath(u"a"_qs), FakeOnboardingTransport::json(200, readyBody({}, emptyOperates)));
        f.transport->on(
            "POST", generatePath(u"b"_qs), FakeOnboardingTransport::json(200, readyBody({}, operates)));
        f.transport->on(
            "POST", generatePath(u"c"_qs), FakeOnboardingTransport::json(200, readyBody({}, operates)));
        f.store->loadAll();
        QVERIFY(f.store->operatesCandidates());
        QCOMPARE(f.store->operatesCandidates()->categoryHint, u"REGION"_qs);
        QVERIFY(f.store->isSkipped(u"b"_qs));
        QCOMPARE(f.autoSkipped, QStringList({ u"b"_qs, u"c"_qs }));
        f.store->retry(u"b"_qs);
        f.timers.advance(1s);
        QCOMPARE(f.autoSkipped, QStringList({ u"b"_qs, u"c"_qs }));
        QCOMPARE(f.hooks.size(), 4);
    }

    // The store deleted while a generation is under way: its answer changes
    // nothing and nothing is left running.
    void storeDeletedMidRequest()
    {
        FakeOnboardingTimers timers;
        Gate gate;
        int started = 0;
        ResearchPieceStore::Calls calls;
        calls.generate = [&](QString, bool) -> QCoro::Task<SubstepGenerateAsyncResult> {
            ++started;
            return [](Gate* g) -> QCoro::Task<SubstepGenerateAsyncResult> {
                co_await qCoro(g, &Gate::opened);
                co_return SubstepGenerateGenerating {};
            }(&gate);
        };
        auto* store = new ResearchPieceStore(calls, timers);
        store->setPieces({ entry(u"p"_qs) });
        store->loadAll();
        QCOMPARE(started, 1);
        delete store;
        Q_EMIT gate.opened();
        QCOMPARE(timers.pending(), 0);
    }

    // At most six lines, each shown 3.2 s with 0.32 s between; low
    // confidence, repeats (shown or queued) and malformed entries never show.
    void discoveryLinesShowOneAtATime()
    {
        FakeOnboardingTimers timers;
        DiscoveryLineQueue lines(timers);
        auto hook = [](const char* text, double confidence) {
            return Json { { "text", text }, { "confidence", confidence }, { "source", "web" } };
        };
        lines.enqueue(Json::array({ hook("low", 0.59), hook("edge", 0.6), hook("edge", 0.9), "not an object",
            Json { { "text", "bad" }, { "confidence", "high" } }, hook("pct", 75), hook("", 1) }));
        QCOMPARE(lines.visibleText(), u"edge"_qs);
        QCOMPARE(lines.queuedCount(), 1);
        timers.advance(3199ms);
        QVERIFY(lines.visible());
        timers.advance(1ms);
        QVERIFY(!lines.visible());
        QVERIFY(lines.current());
        timers.advance(320ms);
        QCOMPARE(lines.visibleText(), u"pct"_qs);
        lines.enqueue(Json::array({ hook("edge", 1), hook("three", 1), hook("four", 1), hook("five", 1),
            hook("six", 1), hook("seven", 1) }));
        QCOMPARE(lines.queuedCount(), 4);
        QStringList shown { u"edge"_qs, u"pct"_qs };
        for (int i = 0; i < 10; ++i) {
            timers.advance(3520ms);
            if (lines.visible())
                shown << lines.visibleText();
        }
        QCOMPARE(shown, QStringList({ "edge", "pct", "three", "four", "five", "six" }));
        QCOMPARE(lines.shownCount(), 6);
        lines.enqueue(Json::array({ hook("eight", 1) }));
        QVERIFY(!lines.current());
        QCOMPARE(timers.pending(), 0);
    }

    void autoSkipPromptBatches()
    {
        FakeOnboardingTimers timers;
        QStringList messages;
        QList<QStringList> batches;
        AutoSkipPrompt prompt(timers, [&](const QString& message, const QList<ResearchSubstepEntry>& batch) {
            messages << message;
            QStringList ids;
            for (const ResearchSubstepEntry& e : batch)
                ids << e.id;
            batches << ids;
        });
        prompt.queue(entry(u"a"_qs, u"your audience"_qs));
        timers.advance(899ms);
        prompt.queue(entry(u"b"_qs));
        timers.advance(899ms);
        QVERIFY(messages.isEmpty());
        timers.advance(1ms);
        QCOMPARE(messages, QStringList({ u"I couldn't find much on 2 of these. Want to tell me?"_qs }));
        QCOMPARE(batches.first().first(), u"a"_qs);
        prompt.queue(entry(u"c"_qs, u"your rivals"_qs));
        timers.advance(900ms);
        QCOMPARE(messages.last(), u"I couldn't find much on your rivals. Want to tell me?"_qs);
        QCOMPARE(timers.pending(), 0);
    }
};

VESK_TEST_MAIN(TstResearchModels)
#include "tst_research_models.moc"
