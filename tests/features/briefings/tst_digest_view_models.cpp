#include "briefings_fixture.h"
#include "fake_wait.h"
#include "features/briefings/digest_view_models.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

namespace {

Json digestJson(const QString& id, const QString& createdAt, bool audio = false)
{
    Json d { { "id", id.toStdString() }, { "digestType", "EVENING" }, { "content", "## Hi\n\nBody" },
        { "createdAt", createdAt.toStdString() } };
    if (audio)
        d["audioUrl"] = "https:/"
                        "/cdn.example/a.mp3";
    return d;
}

} // namespace

class TstDigestViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    BriefingsRecorder _r;
    const QDateTime _now { QDate(2026, 3, 30), QTime(20, 0) };

    BriefingsServices services() { return briefingsServices(*_f, _r, _now); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void latestThatFailsShowsTheEmptyState()
    {
        _f->api.onJson("GET", "/digest/latest", 200, Json { { "success", false } });
        DigestDetailViewModel vm(std::nullopt, services());
        QCOMPARE(vm.title(), QStringLiteral("Digest"));
        QVERIFY(!vm.state().digest.isSettled());
        vm.load();
        QTRY_VERIFY(vm.state().digest.isLoaded());
        QVERIFY(!vm.digest());
        QCOMPARE(vm.title(), QStringLiteral("Digest"));
        // No digest: the button does nothing.
        vm.togglePlayPause();
        QVERIFY(_r.players.first()->played().isEmpty());
    }

    void narrationInHandPlaysPausesAndResumes()
    {
        _f->api.onJson(
            "GET", "/digest/:id", 200, Json { { "data", digestJson("d1", "2026-03-30T19:05:00", true) } });
        DigestDetailViewModel vm(QStringLiteral("d1"), services());
        vm.load();
        QTRY_VERIFY(vm.state().digest.isLoaded() && vm.digest());
        QCOMPARE(vm.title(), QStringLiteral("Evening Brief"));
        QCOMPARE(vm.digest()->timeOfDay(), QStringLiteral("7:05 PM"));
        QCOMPARE(vm.firstLine(), QStringLiteral("Listen to your brief"));
        QCOMPARE(vm.secondLine(), QStringLiteral("0:00 / 0:00"));
        QCOMPARE(vm.sliderValue(), 0.0);
        FakeAudioStreamPlayer* player = _r.players.first();

        vm.togglePlayPause();
        QCOMPARE(player->played(), QStringList { QStringLiteral("https://cdn.example/a.mp3") });
        QCOMPARE(vm.button(), DigestDetailViewModel::Button::pause);
        vm.togglePlayPause();
        QCOMPARE(vm.button(), DigestDetailViewModel::Button::play);
        vm.togglePlayPause();
        QCOMPARE(player->played().size(), 1); // resumed, not set again
        QVERIFY(player->isPlaying());
        QVERIFY(_f->api.requests("POST", "/digest/:id/audio").isEmpty());

        // A position report is not a full change.
        QSignalSpy changed(&vm, &ViewModel::changed);
        QSignalSpy moved(&vm, &DigestDetailViewModel::positionChanged);
        player->reportDuration(65'000);
        player->reportPosition(61'000);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(moved.size(), 2);
        QCOMPARE(vm.secondLine(), QStringLiteral("1:01 / 1:05"));
        vm.seekTo(0.5);
        QCOMPARE(player->seeks(), QList<qint64> { 32'500 });
    }

    void narrationIsProducedOnce()
    {
        _f->api.onJson(
            "GET", "/digest/:id", 200, Json { { "data", digestJson("d 2", "2026-03-30T08:00:00") } });
        int posts = 0;
        _f->api.on("POST", "/digest/:id/audio", [&posts](const FakeRequest&, FakeResponder& r) {
            ++posts;
            r.reply(200, { { "Content-Type", "application/json" } },
                QByteArray(R"({"success":true,"data":{"audioUrl":"https:/)"
                           R"(/cdn.example/n.mp3"}})"));
        });
        DigestDetailViewModel vm(QStringLiteral("d 2"), services());
        vm.load();
        QTRY_VERIFY(vm.state().digest.isLoaded() && vm.digest());
        QCOMPARE(vm.firstLine(), QStringLiteral("Tap to generate audio"));
        vm.togglePlayPause();
        QCOMPARE(vm.button(), DigestDetailViewModel::Button::spinner);
        QCOMPARE(vm.firstLine(), QStringLiteral("Preparing audio..."));
        QCOMPARE(vm.secondLine(), QStringLiteral("This may take a few seconds"));
        vm.togglePlayPause(); // ignored while generating
        FakeAudioStreamPlayer* player = _r.players.first();
        QTRY_COMPARE(player->played().size(), 1);
        QCOMPARE(posts, 1);
        QCOMPARE(_f->api.requests("POST", "/digest/:id/audio").first().rawPath,
            QStringLiteral("/digest/d%202/audio"));
        QVERIFY(vm.digest()->hasAudio());
        vm.togglePlayPause();
        vm.togglePlayPause();
        QCOMPARE(posts, 1);
        QCOMPARE(player->played().size(), 1);
        QVERIFY(_r.toasts.isEmpty());
    }

    void failedNarrationOffersItAgain()
    {
        _f->api.onJson(
            "GET", "/digest/:id", 200, Json { { "data", digestJson("d3", "2026-03-30T08:00:00") } });
        _f->api.onJson("POST", "/digest/:id/audio", 200,
            Json { { "success", true }, { "data", { { "audioUrl", "" } } } });
        DigestDetailViewModel vm(QStringLiteral("d3"), services());
        vm.load();
        QTRY_VERIFY(vm.state().digest.isLoaded() && vm.digest());
        vm.togglePlayPause();
        QTRY_COMPARE(_r.toasts, QStringList { QStringLiteral("error|Failed to generate audio|") });
        QCOMPARE(vm.firstLine(), QStringLiteral("Tap to generate audio"));
        QCOMPARE(vm.button(), DigestDetailViewModel::Button::play);
        QVERIFY(_r.players.first()->played().isEmpty());
    }

    void playerFailureIsToldAndLogged()
    {
        _f->api.onJson(
            "GET", "/digest/:id", 200, Json { { "data", digestJson("d4", "2026-03-30T08:00:00", true) } });
        DigestDetailViewModel vm(QStringLiteral("d4"), services());
        vm.load();
        QTRY_VERIFY(vm.state().digest.isLoaded() && vm.digest());
        vm.togglePlayPause();
        _r.players.first()->fail(QStringLiteral("no route"));
        QCOMPARE(_r.toasts, QStringList { QStringLiteral("error|Failed to play audio|") });
        QVERIFY(_f->debugLines.contains(QStringLiteral("[DigestDetail] Audio error: no route")));
    }

    void formatsAndSnapshot()
    {
        QCOMPARE(DigestDetailViewModel::formatDuration(61'900), QStringLiteral("1:01"));
        QCOMPARE(DigestDetailViewModel::formatDuration(3'725'000), QStringLiteral("62:05")); // no hours
        Digest d = Digest::fromJson(digestJson("d5", "2026-03-30T08:00:00Z", true));
        d.summary = QStringLiteral("  ");
        const Json map = DigestDetailViewModel::serialize(d);
        QVERIFY(!map.contains("summary"));
        QCOMPARE(map["hasAudio"].get<bool>(), true);
        QCOMPARE(QString::fromStdString(map["createdAt"].get<std::string>()),
            QStringLiteral("2026-03-30T08:00:00.000Z"));
        QCOMPARE(map.begin().key(), std::string("id"));
    }

    void listGroupsByDayAndPages()
    {
        QList<int> pages;
        _f->api.on("GET", "/digest/history", [&pages](const FakeRequest& request, FakeResponder& r) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            pages << page;
            Json items = Json::array();
            if (page == 1) {
                items.push_back(digestJson("a", "2026-03-30T19:00:00"));
                items.push_back(digestJson("b", "2026-03-29T19:00:00"));
                items.push_back(digestJson("c", "2026-03-30T07:00:00")); // today again, apart
                items.push_back(Json { { "id", "d" } }); // no createdAt: today
            } else {
                items.push_back(digestJson("e", "2026-03-29T07:00:00"));
            }
            const Json body { { "data",
                { { "digests", items }, { "pagination", { { "page", page }, { "totalPages", 2 } } } } } };
            r.reply(200, { { "Content-Type", "application/json" } }, QByteArray::fromStdString(body.dump()));
        });
        DigestsListViewModel vm(services());
        QVERIFY(!vm.state().load.isSettled());
        vm.load();
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.digests().isEmpty());
        auto shape = [&vm] {
            QStringList out;
            for (const DigestListRow& row : vm.rows())
                out << (row.kind == DigestListRow::Kind::label     ? row.label
                        : row.kind == DigestListRow::Kind::spinner ? QStringLiteral("…")
                                                                   : vm.digests()[row.digest].id);
            return out.join(QLatin1Char(' '));
        };
        QCOMPARE(shape(), QStringLiteral("Today a c d Yesterday b"));
        vm.scrolled(100, 1000); // far from the end
        QCOMPARE(pages, QList<int> { 1 });
        vm.scrolled(800, 1000);
        QCOMPARE(shape(), QStringLiteral("Today a c d Yesterday b …"));
        vm.scrolled(1000, 1000); // one page at a time
        QTRY_COMPARE(shape(), QStringLiteral("Today a c d Yesterday b e"));
        QCOMPARE(pages, (QList<int> { 1, 2 }));
        vm.scrolled(1000, 1000); // page 2 of 2: no further page
        QVERIFY(fakeSettle());
        QCOMPARE(pages.size(), 2);
        vm.open(1);
        QCOMPARE(_r.pushed, QStringList { QStringLiteral("/digest/b") });
    }

    void failedFurtherPageEndsPagingUntilReload()
    {
        int calls = 0;
        _f->api.on("GET", "/digest/history", [&calls](const FakeRequest& request, FakeResponder& r) {
            ++calls;
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            if (page == 2) {
                r.reply(500, { { "Content-Type", "application/json" } }, "{}");
                return;
            }
            const Json body { { "digests", Json::array({ Json { { "id", "a" } } }) },
                { "pagination", { { "page", 1 }, { "totalPages", 3 } } } };
            r.reply(200, { { "Content-Type", "application/json" } }, QByteArray::fromStdString(body.dump()));
        });
        DigestsListViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isLoaded() && !vm.digests().isEmpty());
        vm.loadMore();
        QTRY_VERIFY(!vm.isLoadingMore());
        QCOMPARE(calls, 2);
        QVERIFY(!vm.hasMore());
        QCOMPARE(vm.digests().size(), 1);
        vm.scrolled(1000, 1000);
        QVERIFY(fakeSettle());
        QCOMPARE(calls, 2);
        vm.load(); // pull-to-refresh: paging resumes
        QTRY_COMPARE(calls, 3);
        QTRY_VERIFY(vm.hasMore());
    }

    void emptyHistoryIsTheEmptyState()
    {
        _f->api.onJson("GET", "/digest/history", 200, Json { { "data", { { "items", Json::array() } } } });
        DigestsListViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isLoaded());
        QVERIFY(vm.digests().isEmpty());
    }
};

VESK_TEST_MAIN(TstDigestViewModels)
#include "tst_digest_view_models.moc"
