#include "base/async.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/artifacts/saga_review_data.h"
#include "data/artifacts/saga_review_fixture.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

class TstSagaReview : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedSagaSource> _source;

    // An artifact over the scripted source whose first fetch has ended.
    std::unique_ptr<SagaReviewGridArtifact> loaded(const Json& page)
    {
        _source = std::make_shared<ScriptedSagaSource>();
        _source->steady = sagaResponse(page);
        auto artifact
            = std::make_unique<SagaReviewGridArtifact>(QStringLiteral("i1"), QStringLiteral("s1"), _source);
        if (!QTest::qWaitFor([&] { return !artifact->isLoading(); }, 3000))
            return nullptr;
        return artifact;
    }

private Q_SLOTS:
    void pageParsing_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("expect");
        QTest::newRow("saga without status is malformed")
            << QByteArray(R"({"saga":{"id":"s"},"sections":[{"channel":"voice","mode":"m","rows":[]}]})")
            << "null";
        QTest::newRow("section without mode disappears") << QByteArray(
            R"({"saga":{"id":"s","status":"OPEN"},"sections":[{"channel":"voice","rows":[{"postId":"p"}]},)"
            R"({"channel":"email","mode":"m"}]})") << "sections=email";
        QTest::newRow("row defaults and a flag without code")
            << QByteArray(
                   R"({"saga":{"id":"s","status":"OPEN"},"sections":[{"channel":"voice","mode":"m","rows":[)"
                   R"({"postId":"p","flags":[{"message":"x"}]},{"itemIndex":2}]}]})")
            << "rows=1 status=PENDING target=Unnamed flagged=0 ready=1";
        QTest::newRow("numbers truncate, page defaults")
            << QByteArray(R"({"saga":{"id":"s","status":"OPEN","totalPosts":12.9,"reviewRequired":"yes"}})")
            << "total=12 review=0 page=0/100/0";
        QTest::newRow("nested values of the wrong kind are absent") << QByteArray(
            R"({"saga":{"id":"s","status":"OPEN","counts":[1]},"page":"x","sections":[{"channel":"c",)"
            R"("mode":"m","header":"h","rows":[{"postId":"p","target":"t","variables":[],"media":[{"url":"u"}]}]}]})")
                                                                    << "rows=1 status=PENDING target=Unnamed "
                                                                       "flagged=0 ready=1";
    }
    void pageParsing()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, expect);
        const auto parsed = SagaReviewResponse::fromJson(json::parseOrThrow(page));
        if (expect == QLatin1String("null")) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QString got;
        if (expect.startsWith(QLatin1String("sections="))) {
            QStringList channels;
            for (const auto& s : parsed->sections)
                channels << s.channel;
            got = QStringLiteral("sections=") + channels.join(QLatin1Char(','));
        } else if (expect.startsWith(QLatin1String("rows="))) {
            const auto& rows = parsed->sections.first().rows;
            got = QStringLiteral("rows=%1 status=%2 target=%3 flagged=%4 ready=%5")
                      .arg(rows.size())
                      .arg(rows.first().status, rows.first().target.name)
                      .arg(int(rows.first().isFlagged()))
                      .arg(int(rows.first().isReady()));
        } else {
            got = QStringLiteral("total=%1 review=%2 page=%3/%4/%5")
                      .arg(parsed->saga.totalPosts)
                      .arg(int(parsed->saga.reviewRequired))
                      .arg(parsed->page.offset)
                      .arg(parsed->page.limit)
                      .arg(parsed->page.total);
        }
        QCOMPARE(got, expect);
    }

    void wronglyTypedScalarIsRefused()
    {
        const Json page = json::parseOrThrow(QByteArray(
            R"({"saga":{"id":"s","status":"OPEN"},"sections":[{"channel":"c","mode":"m","rows":[{"postId":7}]}]})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, SagaReviewResponse::fromJson(page));
    }

    void httpCalls()
    {
        NetFixture f;
        QVERIFY(f.start());
        f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        HttpSagaReviewDataSource source(f.client.get());
        f.api.onJson("GET", "/broadcast/saga/:id/review", 200,
            Json { { "status", "success" }, { "data", sagaPage(Json::array({ sagaRow("p1") })) } });
        const SagaReviewResponse page = runTask(source.fetchReview(QStringLiteral("a/b")));
        QCOMPARE(page.rowCount(), 1);
        const FakeRequest get = f.api.lastRequest();
        QCOMPARE(get.rawPath, QStringLiteral("/broadcast/saga/a%2Fb/review"));
        QCOMPARE(get.queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        QCOMPARE(get.queryValue(QStringLiteral("limit")), QStringLiteral("100"));
        QCOMPARE(get.header("authorization"), QByteArray("Bearer at"));

        // A body that is not a success names itself in the error; no toast.
        f.api.onJson("GET", "/broadcast/saga/:id/review", 200,
            Json { { "status", "pending" }, { "data", sagaPage(Json::array()) } });
        try {
            runTask(source.fetchReview(QStringLiteral("s1")));
            QFAIL("a page whose status is not success was accepted");
        } catch (const SagaReviewFormatError& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Malformed saga review response for s1: {")));
        }
        f.api.onJson("POST", "/broadcast/saga/:id/release", 500, Json { { "message", "down" } });
        QVERIFY_THROWS_EXCEPTION(
            HttpError, runTask(source.release(QStringLiteral("s1"), QStringLiteral("remainder"))));
        QCOMPARE(f.ui->count(QStringLiteral("toast:")), 0);

        f.api.onJson("POST", "/broadcast/saga/:id/release", 200, Json::object());
        runTask(source.release(QStringLiteral("s1"), QStringLiteral("all-unflagged"), {}, 5));
        QVERIFY(f.api.lastRequest().json() == (Json { { "scope", "all-unflagged" }, { "canaryCount", 5 } }));
        f.api.onJson("PATCH", "/broadcast/saga/:id/posts/:post", 200, Json::object());
        runTask(source.patchPost(QStringLiteral("s1"), QStringLiteral("p/1")));
        QCOMPARE(f.api.lastRequest().rawPath, QStringLiteral("/broadcast/saga/s1/posts/p%2F1"));
        QVERIFY(f.api.lastRequest().json() == Json::object());
        runTask(source.patchPost(QStringLiteral("s1"), QStringLiteral("p1"), true,
            QMap<QString, QString> { { QStringLiteral("first_name"), QStringLiteral("Bo") } }));
        QVERIFY(f.api.lastRequest().json()
            == (Json { { "fields", { { "first_name", "Bo" } } }, { "skip", true } }));
    }

    // The review reads every page of a big broadcast, merging the channels,
    // and counts what lies beyond the limit it shows.
    void fetchesLaterPages()
    {
        auto source = std::make_shared<ScriptedSagaSource>();
        const qint64 total = 1230;
        source->pager = [total](int limit, int offset) -> std::optional<SagaReviewResponse> {
            Json rows = Json::array();
            for (int i = offset; i < std::min<qint64>(offset + limit, total); ++i)
                rows.push_back(sagaRow(QStringLiteral("p%1").arg(i)));
            return sagaResponse(sagaPage(rows, QStringLiteral("OPEN"), total));
        };
        SagaReviewApi api(source);
        const SagaReviewResponse merged = runTask(api.fetchReview(QStringLiteral("s1")));
        QCOMPARE(merged.sections.size(), 1);
        QCOMPARE(merged.rowCount(), SagaReviewApi::maxRows);
        QCOMPARE(merged.notShownCount, total - SagaReviewApi::maxRows);
        QCOMPARE(source->calls.first(), QStringLiteral("fetch:0:100"));
        QCOMPARE(source->calls.last(), QStringLiteral("fetch:900:100"));

        source->calls.clear();
        source->pager = [](int, int offset) -> std::optional<SagaReviewResponse> {
            return sagaResponse(sagaPage(Json::array({ sagaRow(QStringLiteral("p%1").arg(offset)) })));
        };
        const SagaReviewResponse small = runTask(api.fetchReview(QStringLiteral("s1")));
        QCOMPARE(source->calls, QStringList { QStringLiteral("fetch:0:100") });
        QCOMPARE(small.notShownCount, 0);
    }

    void selectionOnlyTakesReadyRows()
    {
        auto artifact = loaded(sagaPage(Json::array(
            { sagaRow("ready"), sagaRow("flagged", "PENDING", true), sagaRow("sending", "EXECUTING") })));
        QVERIFY(artifact);
        QSignalSpy changed(artifact.get(), &Artifact::changed);
        for (const char* id : { "flagged", "sending", "nobody" })
            artifact->toggleSelected(QString::fromLatin1(id));
        QCOMPARE(changed.count(), 0);
        QVERIFY(artifact->selectedPostIds().isEmpty());
        artifact->toggleSelected(QStringLiteral("ready"));
        QCOMPARE(artifact->selectedPostIds(), QStringList { QStringLiteral("ready") });

        // The row is flagged on the next page: it leaves the selection.
        _source->steady = sagaResponse(sagaPage(Json::array({ sagaRow("ready", "PENDING", true) })));
        runTask(artifact->refresh(true));
        QVERIFY(artifact->selectedPostIds().isEmpty());
        changed.clear();
        artifact->selectAllUnflagged();
        QCOMPARE(changed.count(), 1);
        QVERIFY(artifact->selectedPostIds().isEmpty());
    }

    void actionsCallTheServerAndRefresh()
    {
        auto artifact = loaded(sagaPage(Json::array({ sagaRow("a"), sagaRow("b") })));
        QVERIFY(artifact);
        artifact->selectAllUnflagged();
        QVERIFY(!runTask(artifact->regenerateSelected(QStringLiteral("   "))));
        QVERIFY(_source->actionCalls().isEmpty());
        QVERIFY(runTask(artifact->regenerateSelected(QStringLiteral("  warmer  "))));
        QCOMPARE(artifact->selectedPostIds().size(), 2);
        const int fetches = _source->fetches;
        QVERIFY(runTask(artifact->release(QStringLiteral("remainder"))));
        QVERIFY(artifact->selectedPostIds().isEmpty());
        QCOMPARE(_source->fetches, fetches + 1);
        QVERIFY(runTask(artifact->skipRow(QStringLiteral("a"))));
        QVERIFY(runTask(artifact->editRowVariables(
            QStringLiteral("b"), { { QStringLiteral("first_name"), QStringLiteral("Bo") } })));
        QCOMPARE(_source->actionCalls(),
            (QStringList { QStringLiteral("regenerate:warmer:a,b"), QStringLiteral("release:remainder::-"),
                QStringLiteral("patch:a:skip:"), QStringLiteral("patch:b:first_name=Bo") }));

        // A failed action keeps the selection and reports false.
        artifact->selectAllUnflagged();
        _source->failActions = true;
        QVERIFY(!runTask(
            artifact->release(QStringLiteral("selected"), std::nullopt, artifact->selectedPostIds())));
        QCOMPARE(artifact->selectedPostIds().size(), 2);
        QVERIFY(!runTask(artifact->cancelRemaining()));
    }

    void loadFailureAndSilentFailure()
    {
        _source = std::make_shared<ScriptedSagaSource>();
        SagaReviewGridArtifact artifact(QString(), QStringLiteral("s1"), _source);
        QTRY_VERIFY(!artifact.isLoading());
        QCOMPARE(artifact.error(), std::optional<QString>(SagaReviewGridArtifact::loadFailedMessage));
        _source->steady = sagaResponse(sagaPage(Json::array({ sagaRow("a") })));
        runTask(artifact.refresh());
        QVERIFY(artifact.response());
        QVERIFY(!artifact.error());
        _source->steady.reset();
        QSignalSpy changed(&artifact, &Artifact::changed);
        runTask(artifact.refresh(true));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(artifact.response()->rowCount(), 1);
    }

    // Refreshes that overlap: the newest one's answer settles the review,
    // an overtaken one's late answer is dropped, and a quiet refresh that
    // overtook a shown one and fails ends its loading face.
    void overlappingRefreshesSettleOnTheNewest()
    {
        auto artifact = loaded(sagaPage(Json::array({ sagaRow("a") })));
        QVERIFY(artifact);
        artifact->onVisibilityChanged(false); // no poll of its own meanwhile
        _source->hold = true;
        runDetached(artifact->refresh());
        QVERIFY(artifact->isLoading());
        runDetached(artifact->refresh(true));
        QCOMPARE(_source->held.size(), 2);

        // The quiet one fails first: the shown face ends with the failure,
        // the rows stay.
        _source->steady.reset();
        _source->held[1]->finish();
        QTRY_VERIFY(!artifact->isLoading());
        QCOMPARE(artifact->error(), std::optional<QString>(SagaReviewGridArtifact::loadFailedMessage));
        QCOMPARE(artifact->response()->rowCount(), 1);

        // The overtaken shown one answers late: nothing changes.
        _source->steady = sagaResponse(sagaPage(Json::array({ sagaRow("a"), sagaRow("b") })));
        QSignalSpy changed(artifact.get(), &Artifact::changed);
        _source->held[0]->finish();
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(artifact->response()->rowCount(), 1);

        // A newer shown refresh ends it with its own page.
        runDetached(artifact->refresh());
        QVERIFY(artifact->isLoading());
        _source->held[2]->finish();
        QTRY_VERIFY(!artifact->isLoading());
        QVERIFY(!artifact->error());
        QCOMPARE(artifact->response()->rowCount(), 2);
    }

    // A review opened into the panel polls at once; hiding stops it, a
    // finished broadcast ends it, a failed refresh does not.
    void polling()
    {
        auto artifact = loaded(sagaPage(Json::array({ sagaRow("a") })));
        QVERIFY(artifact);
        QVERIFY(artifact->isPolling());
        artifact->onVisibilityChanged(false);
        QVERIFY(!artifact->isPolling());
        artifact->onVisibilityChanged(true);
        QVERIFY(artifact->isPolling());
        _source->steady.reset();
        runTask(artifact->refresh(true));
        QVERIFY(artifact->isPolling());
        _source->steady
            = sagaResponse(sagaPage(Json::array({ sagaRow("a", "COMPLETED") }), QStringLiteral("ABANDONED")));
        runTask(artifact->refresh(true));
        QVERIFY(!artifact->isPolling());

        SagaReviewGridArtifact other(QStringLiteral("i2"), QStringLiteral("s1"), _source);
        QCOMPARE(other.fingerprint(), artifact->fingerprint());
    }

    // What the leader typed into a row survives polls until it is saved or
    // the row can no longer be edited.
    void draftsSurviveRefreshes()
    {
        auto artifact = loaded(sagaPage(Json::array({ sagaRow("a"), sagaRow("b") })));
        QVERIFY(artifact);
        artifact->setDraftValue(QStringLiteral("a"), QStringLiteral("first_name"), QStringLiteral("Anna"));
        runTask(artifact->refresh(true));
        QVERIFY(artifact->draft(QStringLiteral("a")));
        QCOMPARE(artifact->draft(QStringLiteral("a"))->value(QStringLiteral("first_name")),
            QStringLiteral("Anna"));
        QVERIFY(runTask(artifact->skipRow(QStringLiteral("b"))));
        QVERIFY(artifact->draft(QStringLiteral("a")));
        QVERIFY(runTask(artifact->editRowVariables(
            QStringLiteral("a"), { { QStringLiteral("first_name"), QStringLiteral("Anna") } })));
        QVERIFY(!artifact->draft(QStringLiteral("a")));

        artifact->setDraftValue(QStringLiteral("a"), QStringLiteral("first_name"), QStringLiteral("Ann"));
        _source->steady = sagaResponse(sagaPage(Json::array({ sagaRow("a", "EXECUTING") })));
        runTask(artifact->refresh(true));
        QVERIFY(!artifact->draft(QStringLiteral("a")));
    }
};

VESK_TEST_MAIN(TstSagaReview)
#include "tst_saga_review.moc"
