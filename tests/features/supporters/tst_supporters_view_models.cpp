#include "fake_wait.h"
#include "features/supporters/associates_view_models.h"
#include "features/supporters/card_controller.h"
#include "features/supporters/my_leaders_view_models.h"
#include "features/supporters/my_supporters_view_model.h"
#include "features/supporters/qr_image.h"
#include "features/supporters/support_link_view_models.h"
#include "features/supporters/supporters_texts.h"
#include "feed_recorder.h"
#include "platform/platform_folders.h"
#include "supporters_fixture.h"
#include "test_environment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFloat16>
#include <QImage>
#include <QTest>

namespace {

QString pngBase64(int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

Json cardJson(const QString& qr = pngBase64())
{
    return Json { { "id", "card-rec-1" }, { "cardId", "VESK-1" }, { "leaderId", "user-owner" },
        { "supportLink", "https://vesk.local/support/olivia" }, { "qrCode", json::toStd(qr) },
        { "leader", { { "id", "user-owner" }, { "name", "Olivia Owner" } } } };
}

// Serves "/supporters" by its "page" query from `total` supporters.
void servePages(FakeHost& host, int total, const Json& metadata = nullptr)
{
    host.on("GET", "/supporters", [total, metadata](const FakeRequest& request, FakeResponder& responder) {
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        responder.json(200, supporterPage(page, total, metadata));
    });
}

} // namespace

class TstSupportersViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<SupportersFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<SupportersFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void slugExtraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug"); // empty: none
        QTest::newRow("full link") << "https://vesk.app/support/olivia-owner"
                                   << "olivia-owner";
        QTest::newRow("no scheme") << "vesk.app/support/olivia-owner"
                                   << "olivia-owner";
        QTest::newRow("supporters") << "https://vesk.app/supporters/olivia_1"
                                    << "olivia_1";
        QTest::newRow("one segment") << "https://vesk.app/olivia"
                                     << "olivia";
        QTest::newRow("three segments") << "https://vesk.app/a/b/c"
                                        << "";
        QTest::newRow("ends in support") << "https://vesk.app/support/"
                                         << "support";
        QTest::newRow("bare slug") << "  olivia-42  "
                                   << "olivia-42";
        QTest::newRow("bare with dot") << "olivia.owner"
                                       << "";
        QTest::newRow("query ignored") << "https://vesk.app/support/olivia?ref=x#top"
                                       << "olivia";
        QTest::newRow("empty") << "   "
                               << "";
        QTest::newRow("encoded slash stays in segment") << "https://vesk.app/support/a%2F..%2Fcard"
                                                        << "";
        QTest::newRow("encoded dots") << "https://vesk.app/support/%2E%2E"
                                      << "";
        QTest::newRow("space inside") << "https://vesk.app/support/a%20b"
                                      << "";
        QTest::newRow("too long") << QString(129, QLatin1Char('a')) << "";
        QTest::newRow("longest") << QString(128, QLatin1Char('a')) << QString(128, QLatin1Char('a'));
        QTest::newRow("unicode") << "https://vesk.app/support/%C3%A9"
                                 << "";
    }
    void slugExtraction()
    {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(supporters::extractSlug(text).value_or(QString()), slug);
    }

    void sharedTexts()
    {
        const QDateTime now(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC);
        QCOMPARE(supporters::joinedAge(now.addSecs(-30 * 3600), now), QStringLiteral("1 days ago"));
        QCOMPARE(supporters::joinedAge(now.addSecs(-5 * 3600 - 10), now), QStringLiteral("5 hours ago"));
        QCOMPARE(supporters::joinedAge(now.addSecs(-59 * 60), now), QStringLiteral("Just now"));
        QCOMPARE(supporters::joinedAge(now.addSecs(3600), now), QStringLiteral("Just now"));
        // The UTC date, whatever the zone the instant is held in.
        const QDateTime lateUtc(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
        QCOMPARE(supporters::joinedDate(lateUtc.toOffsetFromUtc(5 * 3600)), QStringLiteral("Mar 5, 2024"));
        QCOMPARE(supporters::initials(QStringLiteral("ada  lovelace king")), QStringLiteral("al"));
        QCOMPARE(supporters::initials(QString()), QStringLiteral("?"));
        QCOMPARE(supporters::firstLetter(QStringLiteral(" olivia")), QStringLiteral("O"));
        QCOMPARE(supporters::firstLetter(QString()), QStringLiteral("?"));
        const QList<std::pair<const char*, SupportLevel>> categories { { "ii", SupportLevel::regular },
            { "i", SupportLevel::full }, { "FULL", SupportLevel::full },
            { "Sensitive", SupportLevel::sensitive }, { "III", SupportLevel::regular },
            { "", SupportLevel::regular } };
        for (const auto& [category, level] : categories)
            QCOMPARE(supporters::levelForCategory(QString::fromLatin1(category)), level);
    }

    void qrDecoder()
    {
        const QString png = pngBase64(200);
        QCOMPARE(supporters::qrImage(png).size(), QSize(200, 200));
        QCOMPARE(supporters::qrImage(QStringLiteral("data:image/png;base64,") + png).size(), QSize(200, 200));
        QVERIFY(supporters::qrImage(QStringLiteral("data:image/png;base64")).isNull());
        QVERIFY(!supporters::qrBytes(QStringLiteral("not base64 !!")));
        QVERIFY(supporters::qrImage(QStringLiteral("aGVsbG8=")).isNull()); // base64, but no image

        supporters::TarvenixCard card;
        card.qrCode = QStringLiteral("%%%");
        card.qrCodeDataUrl = QStringLiteral("https://cdn.example.org/qr.png");
        supporters::QrSource source = supporters::qrSource(card);
        QVERIFY(source.image.isNull());
        QCOMPARE(source.remote, QUrl(QStringLiteral("https://cdn.example.org/qr.png")));
        card.qrCodeDataUrl = QStringLiteral("file:///etc/passwd");
        QVERIFY(supporters::qrSource(card).isPlaceholder());
        card.qrCode = png;
        QVERIFY(!supporters::qrSource(card).image.isNull());
    }

    void botTabTellsAFailedCheckFromNoCard()
    {
        _f->net.api.onJson("GET", "/supporters/card", 503, Json { { "status", "error" } });
        CardController vm(CardController::botTab(), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().card.isSettled());
        QCOMPARE(vm.error(), QStringLiteral("Failed to check card status"));
        QVERIFY(!vm.hasCard());

        _f->net.api.onJson("GET", "/supporters/card", 200, Json { { "status", "error" } });
        vm.load();
        QTRY_VERIFY(vm.state().card.isSettled());
        QVERIFY(!vm.error());
        QVERIFY(!vm.hasCard());

        // Generation answered without a card: the error card.
        _f->net.api.onJson("POST", "/supporters/generate-card", 200, Json { { "status", "error" } });
        vm.generate();
        QTRY_VERIFY(!vm.state().generating);
        QCOMPARE(vm.error(), QStringLiteral("Failed to generate card"));

        _f->net.api.onJson("POST", "/supporters/generate-card", 200, success(cardJson()));
        vm.generate();
        QTRY_VERIFY(vm.hasCard());
        QVERIFY(!vm.error());
        vm.copyLink(QStringLiteral("Link copied"));
        QCOMPARE(_f->copied, QStringList({ "https://vesk.local/support/olivia" }));
        QVERIFY(_f->shown.contains(QStringLiteral("success:Link copied|")));
    }

    void cardPageGeneratesOnceAndRegeneratesOnlyOnConfirm()
    {
        _f->net.api.onJson("POST", "/supporters/generate-card", 200, success(cardJson()));
        MyVeskCardViewModel vm(_f->services());
        vm.generate();
        vm.generate(); // while the first runs: nothing more
        QTRY_VERIFY(vm.hasCard());
        QCOMPARE(_f->net.api.count("POST", "/supporters/generate-card"), 1);
        QVERIFY(_f->shown.contains(QStringLiteral("success:Vesk Card generated|")));

        _f->confirmAnswers = { false, std::nullopt };
        vm.regenerate();
        vm.regenerate();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->shown.filter(QStringLiteral("confirm:Regenerate your Vesk Card")).size(), 2);
        QCOMPARE(_f->net.api.count("POST", "/supporters/generate-card"), 1);

        // A failed generation keeps the card and tells it in a toast.
        _f->net.api.onJson("POST", "/supporters/generate-card", 500, Json { { "status", "error" } });
        vm.regenerate();
        QTRY_COMPARE(_f->net.api.count("POST", "/supporters/generate-card"), 2);
        QTRY_VERIFY(!vm.state().generating);
        QVERIFY(vm.hasCard());
        QVERIFY(!_f->shown.filter(QStringLiteral("error:Failed to generate card|")).isEmpty());

        // Answered without a card: the no-card view and no success toast.
        _f->shown.clear();
        _f->net.api.onJson("POST", "/supporters/generate-card", 200, Json { { "status", "error" } });
        vm.generate();
        QTRY_VERIFY(!vm.hasCard());
        QCOMPARE(_f->shown, QStringList({ "error:Failed to generate card|" }));
    }

    void downloadHandsAPrivateFileToTheShareLayer()
    {
        MyVeskCardViewModel vm(_f->services());
        vm.download();
        QTRY_COMPARE(_f->shown, QStringList({ "error:No QR code to download|" }));

        _f->net.api.onJson("GET", "/supporters/card", 200, success(cardJson()));
        vm.load();
        QTRY_VERIFY(vm.hasCard());
        const QByteArray png = QByteArray::fromBase64(pngBase64().toLatin1());

        _f->share->outcome.kind = ImageShare::Outcome::Kind::unavailable;
        vm.download();
        QTRY_COMPARE(_f->share->requests.size(), 1);
        const ImageShare::Request request = _f->share->requests.constLast();
        QCOMPARE(_f->share->fileContents.constLast(), png);
        QCOMPARE(request.mimeType, QStringLiteral("image/png"));
        QCOMPARE(request.subject, QStringLiteral("My Vesk Card"));
        QCOMPARE(request.text, QStringLiteral("Here is my Vesk Card QR code."));
        QVERIFY(QFileInfo(request.filePath).fileName().startsWith(QStringLiteral("my-vesk-card-")));
        QVERIFY(
            !request.filePath.startsWith(PlatformFolders::temporary() + QStringLiteral("/my-vesk-card-")));
        QCOMPARE(QFile::permissions(request.filePath) & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
        QCOMPARE(QFile::permissions(QFileInfo(request.filePath).absolutePath())
                & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
            QFile::Permissions());
        QTRY_VERIFY(
            _f->shown.contains(QStringLiteral("info:Saved to ") + request.filePath + QLatin1Char('|')));
        QVERIFY(QFile::exists(request.filePath)); // kept

        _f->share->outcome.kind = ImageShare::Outcome::Kind::saved;
        _f->share->outcome.savedPath = QStringLiteral("/home/p/Pictures/card.png");
        vm.download();
        QTRY_COMPARE(_f->share->requests.size(), 2);
        QTRY_VERIFY(_f->shown.contains(QStringLiteral("info:Saved to /home/p/Pictures/card.png|")));
        QTRY_VERIFY(!QFile::exists(_f->share->requests.constLast().filePath));

        _f->shown.clear();
        _f->share->outcome.kind = ImageShare::Outcome::Kind::dismissed;
        vm.download();
        QTRY_COMPARE(_f->share->requests.size(), 3);
        QTRY_VERIFY(!QFile::exists(_f->share->requests.constLast().filePath));
        QVERIFY(_f->shown.isEmpty());
    }

    void supportersTabFiltersAndRemoves()
    {
        Json items = Json::array();
        const char* statuses[] = { "PENDING", "CONFIRMED", "SUSPENDED", "DECLINED" };
        for (int i = 0; i < 20; ++i)
            items.push_back(supporterJson(i, statuses[i % 4]));
        items[1]["supporter"]["name"] = "ADA pending";
        items[1]["status"] = "PENDING";
        _f->net.api.onJson("GET", "/supporters", 200,
            success(Json { { "items", items }, { "pagination", { { "page", 1 }, { "hasMore", true } } } }));
        SupportersTabViewModel vm(_f->services());
        vm.load();
        QTRY_VERIFY(vm.state().supporters.isSettled());
        QCOMPARE(vm.shown().size(), 20);
        QCOMPARE(_f->net.api.lastRequest("GET", "/supporters").queryValue("limit"), QStringLiteral("20"));
        vm.setFilter(StatusFilter::pending);
        QCOMPARE(vm.shown().size(), 6);
        vm.setSearch(QStringLiteral("ada"));
        QCOMPARE(vm.shown().size(), 1);
        vm.setFilter(StatusFilter::suspended);
        QVERIFY(vm.shown().isEmpty());
        QCOMPARE(vm.emptyTitle(), QStringLiteral("No supporters match your filters"));

        const EnrichedSupporter first = vm.state().supporters.value()->constFirst();
        QCOMPARE(SupportersTabViewModel::levelLine(first), QStringLiteral("Level: Regular (General)"));
        QVERIFY(SupportersTabViewModel::skillsLine(first).isEmpty());
        QCOMPARE(SupportersTabViewModel::joinedLine(first, _f->now), QStringLiteral("Joined: 9 days ago"));

        _f->confirmAnswers = { false };
        vm.remove(first);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("PUT", "/supporters/:id/status"), 0);
        _f->net.api.onJson("PUT", "/supporters/:id/status", 200, success(Json { { "id", "rel-0" } }));
        vm.remove(first);
        QTRY_VERIFY(_f->shown.contains(QStringLiteral("success:Person 0 removed|")));
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 2);
        _f->net.api.onJson("PUT", "/supporters/:id/status", 200, Json { { "status", "error" } });
        vm.remove(first);
        QTRY_VERIFY(_f->shown.contains(QStringLiteral("error:Failed to remove Person 0|")));
    }

    void mySupportersPagesUntilTheEnd()
    {
        servePages(_f->net.api, 45);
        _f->net.api.onJson("GET", "/supporters/tags", 200, success(Json { { "tags", { "vip", "donor" } } }));
        MySupportersViewModel vm(_f->services());
        vm.load();
        QTRY_COMPARE(vm.supporters().size(), 20);
        QCOMPARE(vm.state().allTags, QStringList({ "vip", "donor" }));
        QCOMPARE(vm.counts().total, 20); // no metadata: the loaded ones
        vm.scrolled(0, 1000); // far from the end
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters"), 1);
        vm.scrolled(800, 1000);
        vm.scrolled(800, 1000); // one request at a time
        QTRY_COMPARE(vm.supporters().size(), 40);
        vm.setSearch(QStringLiteral("person 4"));
        QCOMPARE(vm.state().filtered.size(), 1); // "Person 4" only: 40 and on are not loaded yet
        vm.scrolled(0, 0); // the page does not fill the view: at once
        QTRY_COMPARE(vm.supporters().size(), 45);
        QCOMPARE(vm.state().filtered.size(), 6); // the new matches show at once
        QVERIFY(!vm.hasMore());
        vm.scrolled(0, 0);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters"), 3);
        QCOMPARE(_f->net.api.count("GET", "/supporters/tags"), 1);
    }

    void mySupportersFiltersGoToTheServer()
    {
        servePages(_f->net.api, 5,
            Json {
                { "byLevel", { { "SENSITIVE", 2 }, { "REGULAR", 5 }, { "FULL", 0 }, { "X", nullptr } } } });
        _f->net.api.onJson(
            "GET", "/supporters/tags", 200, success(Json { { "tags", { "vip", "donor", "VIP-2" } } }));
        MySupportersViewModel vm(_f->services());
        vm.load();
        QTRY_COMPARE(vm.supporters().size(), 5);
        const MySupportersViewModel::Counts counts = vm.counts();
        QCOMPARE(counts.total, 7);
        QCOMPARE(counts.sensitive, 2);
        QCOMPARE(counts.full, 0);

        vm.setLevel(SupportLevel::full);
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 2);
        vm.setLevel(SupportLevel::full);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters"), 2);
        QCOMPARE(
            _f->net.api.lastRequest("GET", "/supporters").queryValue("supportLevel"), QStringLiteral("FULL"));

        vm.toggleTag(QStringLiteral("donor"));
        vm.toggleTag(QStringLiteral("vip"));
        QCOMPARE(vm.tagsFilterLabel(), QStringLiteral("2 tags"));
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 4);
        QTRY_VERIFY(!vm.isLoading());
        QCOMPARE(
            _f->net.api.lastRequest("GET", "/supporters").queryValue("tags"), QStringLiteral("donor,vip"));
        vm.toggleTag(QStringLiteral("donor"));
        QCOMPARE(vm.tagsFilterLabel(), QStringLiteral("vip"));
        vm.toggleTag(QStringLiteral("vip"));
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 6);
        QTRY_VERIFY(!vm.isLoading());
        QVERIFY(!_f->net.api.lastRequest("GET", "/supporters").hasQueryItem("tags"));

        const EnrichedSupporter first = vm.supporters().constFirst();
        EnrichedSupporter tagged = first;
        tagged.tags = { QStringLiteral("vip") };
        QCOMPARE(vm.tagSuggestions(QStringLiteral("  VIP "), tagged), QStringList({ "VIP-2" }));
        QVERIFY(vm.tagSuggestions(QStringLiteral("   "), tagged).isEmpty());
        QVERIFY(!runTask(vm.addTag(first, QStringLiteral("   "))));
        QCOMPARE(_f->net.api.count("POST", "/supporters/tags/add"), 0);
        // A tag call answered without success still closes the sheet and reloads.
        _f->net.api.onJson("POST", "/supporters/tags/add", 200, Json { { "status", "error" } });
        QVERIFY(runTask(vm.addTag(first, QStringLiteral(" Ward 12 "))));
        QCOMPARE(_f->net.api.lastRequest("POST", "/supporters/tags/add").json(),
            (Json { { "supporterIds", Json::array({ "user-0" }) }, { "tags", Json::array({ "Ward 12" }) } }));
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 7);
        _f->net.api.onJson("POST", "/supporters/tags/remove", 500, Json::object());
        QVERIFY(!runTask(vm.removeTag(first, QStringLiteral("vip"))));
        QVERIFY(!_f->net.debugLines.filter(QStringLiteral("Failed to remove tag: ")).isEmpty());
    }

    void mySupportersFailures()
    {
        int call = 0;
        _f->net.api.on("GET", "/supporters", [&call](const FakeRequest& request, FakeResponder& responder) {
            ++call;
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            if (page == 2 && call == 2)
                responder.json(500, Json::object());
            else
                responder.json(200, supporterPage(page, 45));
        });
        _f->net.api.onJson("GET", "/supporters/tags", 200, success(Json { { "tags", Json::array() } }));
        MySupportersViewModel vm(_f->services());
        vm.load();
        QTRY_COMPARE(vm.supporters().size(), 20);
        vm.scrolled(1000, 1000);
        QTRY_COMPARE(call, 2);
        QTRY_VERIFY(!vm.isLoadingMore());
        QCOMPARE(vm.supporters().size(), 20);
        QVERIFY(!vm.error()); // silent
        vm.scrolled(1000, 1000);
        QTRY_COMPARE(vm.supporters().size(), 40);
        QCOMPARE(_f->net.api.lastRequest("GET", "/supporters").queryValue("page"), QStringLiteral("2"));

        // The tag catalogue failing fails the full load; the list stays in memory.
        _f->net.api.onJson("GET", "/supporters/tags", 500, Json::object());
        vm.load();
        QTRY_COMPARE(vm.error(), QStringLiteral("Failed to load supporters"));
        QCOMPARE(vm.supporters().size(), 40);
        QCOMPARE(vm.emptyTitle(), QStringLiteral("No supporters yet"));
    }

    void entryPageResolvesASlug()
    {
        SupportEntryViewModel vm(_f->services());
        vm.setText(QStringLiteral("https://vesk.app/a/b/c"));
        vm.resolve();
        QTRY_COMPARE(vm.state().error, QStringLiteral("Please paste a support link or slug."));
        QCOMPARE(_f->net.api.count(), 0);
        vm.setText(QStringLiteral("o"));
        QVERIFY(!vm.state().error);

        _f->net.api.onJson("GET", "/supporters/by-slug/:slug", 404, Json { { "message", "Card not found" } });
        vm.setText(QStringLiteral("vesk.app/support/missing"));
        vm.resolve();
        QTRY_COMPARE(vm.state().error,
            QStringLiteral("We couldn't find that support link. Make sure you copied it in full."));
        QVERIFY(!vm.state().resolving);
        _f->net.api.onJson("GET", "/supporters/by-slug/:slug", 200, Json { { "status", "error" } });
        vm.resolve();
        QTRY_COMPARE(
            vm.state().error, QStringLiteral("That link doesn't look right. Double-check it and try again."));
        _f->net.api.onJson("GET", "/supporters/by-slug/:slug", 500, Json::object());
        vm.resolve();
        QTRY_COMPARE(vm.state().error, QStringLiteral("Something went wrong. Please try again."));

        _f->net.api.onJson(
            "GET", "/supporters/by-slug/:slug", 200, success(Json { { "id", "rec/7" }, { "cardId", "C" } }));
        vm.resolve();
        vm.resolve(); // Enter while the lookup runs: ignored
        QTRY_COMPARE(_f->pushed, QStringList({ "/support-join/rec%2F7" }));
        QTRY_VERIFY(!vm.state().resolving); // cleared when the pushed page returned
        QCOMPARE(_f->net.api.count("GET", "/supporters/by-slug/:slug"), 4);
    }

    // Only the answer's status tells a missing card: a "404" in the slug or
    // id (or in the host's port) is no such answer.
    void notFoundIsTheAnswersStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("entryError");
        QTest::addColumn<QString>("joinError");
        QTest::newRow("404") << 404 << "We couldn't find that support link. Make sure you copied it in full."
                             << "Card not found. Please check the link and try again.";
        QTest::newRow("500") << 500 << "Something went wrong. Please try again."
                             << "Failed to load card. Please try again.";
        QTest::newRow("503") << 503 << "Something went wrong. Please try again."
                             << "Failed to load card. Please try again.";
    }
    void notFoundIsTheAnswersStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, entryError);
        QFETCH(QString, joinError);
        _f->net.api.onJson("GET", "/supporters/by-slug/:slug", status, Json { { "message", "Room 404" } });
        SupportEntryViewModel entry(_f->services());
        entry.setText(QStringLiteral("vesk.app/support/room-404"));
        entry.resolve();
        QTRY_VERIFY(entry.state().error.has_value());
        QVERIFY(!entry.state().resolving);
        QCOMPARE(*entry.state().error, entryError);

        _f->net.api.onJson("GET", "/supporters/card/:id", status, Json::object());
        SupportJoinViewModel join(QStringLiteral("card-404"), _f->services());
        join.load();
        QTRY_VERIFY(join.error().has_value());
        QVERIFY(join.state().card.isSettled());
        QCOMPARE(*join.error(), joinError);
        QCOMPARE(_f->net.api.count(), 2);
    }

    void joinPageLoadsPledgesAndUpgrades()
    {
        _f->net.api.onJson("GET", "/supporters/card/:id", 404, Json { { "message", "nope" } });
        SupportJoinViewModel missing(QStringLiteral("c-1"), _f->services());
        missing.load();
        QTRY_COMPARE(missing.error(), QStringLiteral("Card not found. Please check the link and try again."));
        _f->net.api.onJson("GET", "/supporters/card/:id", 500, Json::object());
        missing.load();
        QTRY_COMPARE(missing.error(), QStringLiteral("Failed to load card. Please try again."));

        _f->net.api.onJson("GET", "/supporters/card/:id", 200, success(cardJson()));
        SupportJoinViewModel vm(QStringLiteral("card-rec-1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.card());
        QCOMPARE(vm.leaderName(), QStringLiteral("Olivia Owner"));

        _f->net.api.onJson("POST", "/supporters/confirm", 400,
            Json { { "message", "You are already supporting this leader" } });
        vm.pledge();
        QVERIFY(vm.state().working);
        vm.pledge(); // ignored while working
        QTRY_COMPARE(vm.error(), QStringLiteral("You are already supporting this leader."));
        QCOMPARE(_f->net.api.count("POST", "/supporters/confirm"), 1);
        QCOMPARE(_f->net.api.lastRequest("POST", "/supporters/confirm").json(),
            (Json { { "cardId", "card-rec-1" }, { "supportLevel", "REGULAR" },
                { "subcategory", "General Supporter" }, { "message", nullptr }, { "skills", nullptr },
                { "availability", nullptr } }));

        // An open leaders list reads itself again once per support given or
        // changed here; a refused pledge leaves it alone.
        _f->net.api.onJson("GET", "/supporters/my-leaders", 200, success(Json::array()));
        MyLeadersViewModel leaders(_f->services());
        leaders.load();
        QTRY_VERIFY(leaders.state().leaders.isSettled());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 1);
        FeedRecorder feed({ ChangeKind::supportedLeader });
        _f->net.api.onJson("POST", "/supporters/confirm", 200, success(Json { { "id", "rel-1" } }));
        vm.pledge();
        QTRY_VERIFY(vm.state().pledged);
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 2);
        QCOMPARE(vm.successText(), QStringLiteral("You are now supporting Olivia Owner as a Goal Supporter"));

        _f->net.api.onJson("PUT", "/supporters/:id/relationship", 200, success(Json { { "id", "rel-1" } }));
        vm.registerAsOfficeBot();
        QTRY_COMPARE(_f->went, QStringList({ "/supporter-home" }));
        QCOMPARE(_f->net.api.count("POST", "/supporters/confirm"), 2); // no second pledge
        const FakeRequest upgrade = _f->net.api.lastRequest("PUT", "/supporters/:id/relationship");
        QCOMPARE(upgrade.rawPath, QStringLiteral("/supporters/user-owner/relationship"));
        QCOMPARE(upgrade.json(), (Json { { "supportLevel", "SENSITIVE" }, { "subcategory", "Office" } }));
        QCOMPARE(_f->sessionReloads, 1);
        QVERIFY(_f->shown.contains(QStringLiteral("success:Upgraded to Office Bot|")));
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 3);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 3);
        QCOMPARE(feed.changes,
            QList<Change>(
                { { ChangeKind::supportedLeader, QStringLiteral("user-owner"), ChangeWhat::created },
                    { ChangeKind::supportedLeader, QStringLiteral("user-owner"), ChangeWhat::updated } }));

        vm.goHome();
        QTRY_COMPARE(_f->sessionReloads, 2);
        QCOMPARE(_f->went.size(), 2);
    }

    void myLeadersReloadOnlyAfterAChange()
    {
        _f->net.api.onJson("GET", "/supporters/my-leaders", 200, success(Json::array()));
        MyLeadersViewModel vm(_f->services());
        vm.load();
        QTRY_VERIFY(vm.state().leaders.isSettled());
        QVERIFY(vm.state().leaders.valueOr().isEmpty());
        QVERIFY(!vm.state().leaders.hasFailed());

        const Json leader { { "leader", { { "id", "user-owner" }, { "name", "Olivia Owner" } } },
            { "relationshipId", "rel-1" }, { "category", "II" } };
        const Json incomplete { { "leader", { { "id", "user-owner" }, { "name", "Olivia" } } },
            { "category", "II" } };
        QVERIFY(!MyLeadersViewModel::targetOf(incomplete));
        _f->net.api.onJson("GET", "/supporters/my-leaders", 200, success(Json::array({ leader })));
        _f->editResult = std::any();
        vm.edit(leader);
        QTRY_COMPARE(_f->edits.size(), 1);
        QCOMPARE(_f->edits.constFirst().category, QStringLiteral("II"));
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 1);
        // Withdrawn on the edit page: read again, once.
        ChangeFeed::current().publish(
            ChangeKind::supportedLeader, QStringLiteral("user-owner"), ChangeWhat::deleted);
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 2);
        QTRY_COMPARE(vm.state().leaders.valueOr().size(), 1);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/supporters/my-leaders"), 2);
        _f->net.api.onJson("GET", "/supporters/my-leaders", 500, Json::object());
        ChangeFeed::current().publish(
            ChangeKind::supportedLeader, QStringLiteral("user-owner"), ChangeWhat::updated);
        QTRY_COMPARE(vm.state().leaders.error(), QStringLiteral("Failed to load leaders"));
        vm.scanQrCode();
        QVERIFY(_f->shown.contains(QStringLiteral("info:QR Scanner coming soon|")));
    }

    void editSupportSavesAndWithdraws()
    {
        EditSupportViewModel vm(
            { QStringLiteral("lead/1"), QStringLiteral("Olivia"), QStringLiteral("i") }, _f->services());
        FeedRecorder feed({ ChangeKind::supportedLeader });
        QCOMPARE(vm.state().level, SupportLevel::full);
        _f->net.api.onJson("PUT", "/supporters/:id/relationship", 500, Json::object());
        vm.choose(SupportLevel::sensitive);
        vm.save();
        QTRY_VERIFY(!vm.state().saving());
        QVERIFY(!_f->shown.filter(QStringLiteral("error:Failed to update|")).isEmpty());
        QVERIFY(_f->popped.isEmpty());
        // An answer without the relation changed nothing.
        _f->net.api.onJson("PUT", "/supporters/:id/relationship", 200, Json { { "status", "error" } });
        vm.save();
        QTRY_COMPARE(_f->net.api.count("PUT", "/supporters/:id/relationship"), 2);
        QTRY_VERIFY(!vm.state().saving());
        QCOMPARE(_f->shown.filter(QStringLiteral("error:Failed to update")).size(), 2);
        QVERIFY(_f->popped.isEmpty());
        _f->net.api.onJson("PUT", "/supporters/:id/relationship", 200,
            success(Json { { "id", "r" }, { "supportLevel", "SENSITIVE" } }));
        vm.save();
        QTRY_COMPARE(_f->popped.size(), 1);
        QVERIFY(!_f->popped.constFirst().has_value());
        QTRY_COMPARE(feed.changes,
            QList<Change>(
                { Change { ChangeKind::supportedLeader, QStringLiteral("lead/1"), ChangeWhat::updated } }));
        QCOMPARE(_f->net.api.lastRequest("PUT", "/supporters/:id/relationship").json(),
            (Json { { "supportLevel", "SENSITIVE" } }));
        QCOMPARE(_f->net.api.lastRequest("PUT", "/supporters/:id/relationship").rawPath,
            QStringLiteral("/supporters/lead%2F1/relationship"));
        QVERIFY(_f->shown.contains(QStringLiteral("success:Support level updated to Sensitive|")));
        // The server's level is what the page tells, not the one asked for.
        _f->net.api.onJson("PUT", "/supporters/:id/relationship", 200,
            success(Json { { "id", "r" }, { "supportLevel", "REGULAR" } }));
        vm.choose(SupportLevel::full);
        vm.save();
        QTRY_COMPARE(_f->popped.size(), 2);
        QVERIFY(_f->shown.contains(QStringLiteral("success:Support level updated to Regular|")));
        QCOMPARE(vm.state().level, SupportLevel::regular);

        _f->confirmAnswers = { std::nullopt };
        vm.withdraw();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("DELETE", "/supporters/:id/relationship"), 0);
        QVERIFY(_f->shown.contains(
            QStringLiteral("confirm:Withdraw Support|Are you sure you want to stop supporting "
                           "Olivia?\n\nThis action cannot be undone. You'll need to "
                           "re-register using their Vesk Card to support them again.")));
        _f->net.api.onJson("DELETE", "/supporters/:id/relationship", 200, success(Json { { "id", "r" } }));
        vm.withdraw();
        QTRY_COMPARE(_f->popped.size(), 3);
        QVERIFY(!_f->popped.constLast().has_value());
        QTRY_COMPARE(feed.changes.last(),
            (Change { ChangeKind::supportedLeader, QStringLiteral("lead/1"), ChangeWhat::deleted }));
        QVERIFY(_f->shown.contains(QStringLiteral("info:Support withdrawn|")));
    }

    void associatesPageWaitsThenShowsTheBotTab()
    {
        AssociatesViewModel vm(_f->services());
        QVERIFY(!vm.state().start.isSettled());
        QVERIFY(vm.state().botTab);
        vm.start();
        QTRY_VERIFY(vm.state().start.isSettled());
        const int built = vm.state().generation;
        vm.selectBotTab(false);
        vm.selectBotTab(true);
        QCOMPARE(vm.state().generation, built + 2); // each switch builds the tab anew
        QCOMPARE(_f->net.api.count(), 0);
    }

    // A support level saved or support withdrawn on the edit page over My
    // Leaders: My Leaders reads again once and shows what the server now
    // holds; the edit page reads nothing again.
    void aSupportChangeReachesMyLeadersOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("leaders"); // "id:level" afterwards
        QTest::newRow("level saved") << "save" << QStringList { "lead-1:SENSITIVE", "lead-2:REGULAR" };
        QTest::newRow("support withdrawn") << "withdraw" << QStringList { "lead-2:REGULAR" };
    }
    void aSupportChangeReachesMyLeadersOnce()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, leaders);
        FakeHost& api = _f->net.api;
        QMap<QString, QString> held { { "lead-1", "REGULAR" }, { "lead-2", "REGULAR" } }; // id: level
        api.on("GET", "/supporters/my-leaders", [&held](const FakeRequest&, FakeResponder& r) {
            Json list = Json::array();
            for (auto it = held.begin(); it != held.end(); ++it)
                list.push_back({ { "relationshipId", "rel-" + json::toStd(it.key()) },
                    { "category", "Goal Supporter" }, { "supportLevel", json::toStd(it.value()) },
                    { "leader",
                        { { "id", json::toStd(it.key()) },
                            { "name", "Leader " + json::toStd(it.key()) } } } });
            r.reply(200, { { "Content-Type", "application/json" } }, json::dump(success(list)));
        });
        api.on("PUT", "/supporters/:id/relationship", [&held](const FakeRequest& request, FakeResponder& r) {
            const QString id = request.param(QStringLiteral("id"));
            held[id] = QString::fromStdString(request.json().value("supportLevel", std::string()));
            r.reply(200, { { "Content-Type", "application/json" } },
                json::dump(success(
                    Json { { "id", "rel-" + json::toStd(id) }, { "supportLevel", json::toStd(held[id]) } })));
        });
        api.on(
            "DELETE", "/supporters/:id/relationship", [&held](const FakeRequest& request, FakeResponder& r) {
                held.remove(request.param(QStringLiteral("id")));
                r.reply(200, { { "Content-Type", "application/json" } },
                    json::dump(success(Json { { "id", "rel" } })));
            });
        MyLeadersViewModel page(_f->services());
        page.load();
        QTRY_VERIFY(page.state().leaders.isSettled());
        const std::optional<EditSupportTarget> target
            = MyLeadersViewModel::targetOf(page.state().leaders.value()->first());
        QVERIFY(target);
        EditSupportViewModel edit(*target, _f->services());
        QVERIFY(fakeSettle());
        const int before = api.count("GET", "/supporters/my-leaders");

        if (write == u"save") {
            edit.choose(SupportLevel::sensitive);
            edit.save();
        } else {
            edit.withdraw();
        }

        QTRY_COMPARE(_f->popped.size(), 1);
        QTRY_COMPARE(api.count("GET", "/supporters/my-leaders"), before + 1);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(api.count("GET", "/supporters/my-leaders"), before + 1);
        QStringList shown;
        for (const Json& leader : *page.state().leaders.value())
            shown << QString::fromStdString(leader["leader"]["id"].get<std::string>()) + u':'
                    + QString::fromStdString(leader["supportLevel"].get<std::string>());
        QCOMPARE(shown, leaders);
    }
};

VESK_TEST_MAIN(TstSupportersViewModels)
#include "tst_supporters_view_models.moc"
