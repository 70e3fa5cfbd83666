#include "briefings_fixture.h"
#include "features/briefings/briefings_parts.h"
#include "features/briefings/broadcast_pages.h"
#include "features/briefings/digest_pages.h"
#include "features/briefings/update_formats.h"
#include "features/briefings/update_pages.h"
#include "test_environment.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

SocialUpdate updateFrom(const Json& extra)
{
    Json item { { "id", "u1" }, { "title", "T" }, { "publishedAt", "2026-03-30T10:00:00Z" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item[it.key()] = it.value();
    return SocialUpdate::fromJson(item);
}

} // namespace

class TstBriefingsPages : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    BriefingsRecorder _r;

    BriefingsServices services()
    {
        return briefingsServices(*_f, _r, QDateTime(QDate(2026, 3, 30), QTime(12, 0)));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    // What the digest and broadcast pages show once their load settled
    // without content: the failure with the page's sentence and its retry,
    // or the page's own empty face.
    void pagesShowTheirSettledLoad_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        const int failed = int(LoadFaces::Phase::failed);
        const int empty = int(LoadFaces::Phase::empty);
        QTest::newRow("no latest digest")
            << QStringLiteral("digest") << QStringLiteral("/digest/latest")
            << QByteArray(R"({"success": false})") << empty << QStringLiteral("No digest available");
        QTest::newRow("no digests") << QStringLiteral("digests") << QStringLiteral("/digest/history")
                                    << QByteArray(R"({"data": {"items": []}})") << empty
                                    << QStringLiteral("No digests yet");
        QTest::newRow("failed broadcasts")
            << QStringLiteral("broadcasts") << QStringLiteral("/broadcast/activity")
            << QByteArray(R"({"status": "error"})") << failed << QStringLiteral("Failed to load broadcasts");
        QTest::newRow("no broadcasts")
            << QStringLiteral("broadcasts") << QStringLiteral("/broadcast/activity")
            << QByteArray(R"({"success": true, "data": {"items": []}})") << empty
            << QStringLiteral("No broadcast history yet");
        QTest::newRow("failed run") << QStringLiteral("run") << QStringLiteral("/broadcast/saga/:id")
                                    << QByteArray(R"({"status": "error"})") << failed
                                    << QStringLiteral("Failed to load broadcast details");
        QTest::newRow("run without data")
            << QStringLiteral("run") << QStringLiteral("/broadcast/saga/:id")
            << QByteArray(R"({"success": true})") << empty << QStringLiteral("No data available");
    }
    void pagesShowTheirSettledLoad()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(int, phase);
        QFETCH(QString, text);
        _f->api.onJson("GET", path, 200, Json::parse(reply.toStdString()));
        std::unique_ptr<QWidget> shown;
        if (page == u"digest")
            shown = std::make_unique<DigestDetailPage>(std::nullopt, services());
        else if (page == u"digests")
            shown = std::make_unique<DigestsListPage>(services());
        else if (page == u"broadcasts")
            shown = std::make_unique<BroadcastActivityPage>(services());
        else
            shown = std::make_unique<BroadcastRunPage>(QStringLiteral("r1"), std::nullopt, services());
        shown->resize(1000, 700);
        shown->show();
        auto* faces = shown->findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(int(faces->phase()), phase);
        QVERIFY(fakeSettle());
        QCOMPARE(int(faces->phase()), phase);
        QVERIFY(faces->faceText());
        QCOMPARE(faces->faceText()->text(), text);
        auto* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QCOMPARE(retry != nullptr, phase == int(LoadFaces::Phase::failed));
        if (!retry)
            return;
        QCOMPARE(retry->text(), QStringLiteral("Try Again"));
        const int asked = _f->api.count("GET", path);
        Q_EMIT retry->activated();
        QTRY_COMPARE(_f->api.count("GET", path), asked + 1);
    }

    void digestPageOffersHistoryOnlyWithADigest()
    {
        _f->api.onJson("GET", "/digest/:id", 200,
            Json { { "data",
                { { "id", "d1" }, { "content", "# Hi" },
                    { "audioUrl",
                        "https:/"
                        "/cdn.example/a.mp3" } } } });
        DigestDetailPage page(QStringLiteral("d1"), services());
        page.resize(800, 700);
        page.show();
        QVERIFY(page.findChildren<ElegantIconButton*>().isEmpty());
        QTRY_VERIFY(page.narration());
        ElegantIconButton* history = nullptr;
        for (ElegantIconButton* b : page.findChildren<ElegantIconButton*>())
            if (b->objectName() == QLatin1String("viewHistory"))
                history = b;
        QVERIFY(history);
        Q_EMIT history->activated();
        QCOMPARE(_r.pushed, QStringList { QStringLiteral("/digests") });

        // A position report touches the time line, never the whole page.
        QSignalSpy changed(page.viewModel(), &ViewModel::changed);
        page.viewModel()->togglePlayPause();
        _r.players.first()->reportDuration(65'000);
        _r.players.first()->reportPosition(61'000);
        QCOMPARE(page.narration()->secondLine()->text(), QStringLiteral("1:01 / 1:05"));
        QCOMPARE(page.narration()->firstLine()->text(), QStringLiteral("Listen to your brief"));
    }

    // The page of an update by id: a failed load offers "Retry", which loads
    // again and puts the update's own page in place of the faces; a missing
    // update is said without a retry.
    void updateByIdFaces_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("retry");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed") << 500 << "Retry"
                                << "Couldn't load this update. Check your connection and try again.";
        QTest::newRow("missing") << 404 << ""
                                 << "This update is no longer available.";
    }
    void updateByIdFaces()
    {
        QFETCH(int, status);
        QFETCH(QString, retry);
        QFETCH(QString, message);
        bool healthy = false;
        _f->api.on("GET", "/content/item/:id", [&healthy, status](const FakeRequest&, FakeResponder& r) {
            if (!healthy) {
                r.reply(status, { { "Content-Type", "application/json" } }, "{}");
                return;
            }
            const Json body { { "data", { { "id", "u1" }, { "title", "T" } } } };
            r.reply(200, { { "Content-Type", "application/json" } }, QByteArray::fromStdString(body.dump()));
        });
        UpdateDetailByIdPage page(QStringLiteral("u1"), services());
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QVERIFY(page.faces());
        QCOMPARE(page.faces()->phase(), LoadFaces::Phase::failed);
        QWidget* face = page.faces()->currentFace();
        QStringList texts;
        for (const KitLabel* label : face->findChildren<KitLabel*>())
            texts << label->text();
        QVERIFY2(texts.contains(message), qPrintable(texts.join(u'|')));
        auto* button = face->findChild<PrimaryButton*>();
        QVERIFY(!face->findChild<TextActionButton*>());
        if (retry.isEmpty()) {
            QVERIFY(!button);
            return;
        }
        QVERIFY(button);
        QCOMPARE(button->text(), retry);
        healthy = true;
        Q_EMIT button->activated();
        QTRY_VERIFY(page.detail());
        QVERIFY(!page.faces());
        QTRY_VERIFY(page.detail()->isVisible());
    }

    void updateSections_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("bare") << QByteArray("{}") << QStringList { "header", "offTarget" };
        QTest::newRow("brief summary only, story, url") << QByteArray(
            R"({"developmentCard":{"summary":"S"},"story":" Text ","url":"https:/)"
            R"(/x.example/a"})") << QStringList { "header", "seeing", "said", "source", "offTarget" };
        QTest::newRow("moments win over the story") << QByteArray(
            R"({"story":"Text","developmentCard":{"keyMoments":[{"startSeconds":5,"title":"A"}],"suggestedPrompts":["Go"]}})")
                                                    << QStringList { "header", "next", "transcript",
                                                           "offTarget" };
        QTest::newRow("empty engagement, timeline by count")
            << QByteArray(R"({"engagement":{},"developmentCount":2,"quotedTweetId":"q1"})")
            << QStringList { "header", "timeline", "quoted", "offTarget" };
    }
    void updateSections()
    {
        QFETCH(QByteArray, extra);
        _f->api.onJson("GET", "/content/item/:id", 500, Json::object()); // the timeline's refetch
        UpdateDetailPage page(updateFrom(*json::parse(extra)), services());
        QTEST(page.sectionNames(), "sections");
    }

    void longPostShowsItsLeadAsPlainText()
    {
        const QString story = QStringLiteral("**Loud** [link](https:/") + QStringLiteral("/x.example) ")
            + QString(600, QLatin1Char('a'));
        UpdateDetailPage page(updateFrom(Json { { "story", story.toStdString() } }), services());
        auto* said = page.findChild<KitLabel*>(QStringLiteral("saidText"));
        QVERIFY(said);
        QVERIFY(said->text().startsWith(QStringLiteral("**Loud** [link]("))); // not rendered
        QVERIFY(said->text().endsWith(QStringLiteral("…")));
        QCOMPARE(said->text(), update_formats::lead(story));
        bool toggle = false;
        for (KitLabel* l : page.findChildren<KitLabel*>())
            toggle = toggle || l->text() == QLatin1String("Read the full post");
        QVERIFY(toggle);
    }

    void openSourceAndMomentsStayOutsideOnlyForWebAddresses()
    {
        UpdateDetailPage web(updateFrom(Json { { "url",
                                 "https:/"
                                 "/x.example/v?a=1" } }),
            services());
        QVERIFY(web.openSource());
        UpdateDetailPage local(updateFrom(Json { { "url",
                                   "file:/"
                                   "//etc/hosts" } }),
            services());
        QVERIFY(!local.openSource());
        QCOMPARE(_r.opened.size(), 1);
    }

    void offTargetFeedbackNeedsAUser()
    {
        int posts = 0;
        _f->api.on("POST", "/notes/feedback", [&posts](const FakeRequest&, FakeResponder& r) {
            ++posts;
            r.json(200, Json { { "success", true } });
        });
        BriefingsServices s = services();
        s.signedInUserId = [] { return std::optional<QString>(); };
        UpdateDetailPage none(updateFrom(Json::object()), s);
        QVERIFY(!runTask(none.sendFeedback(QStringLiteral("old news"))));
        QCOMPARE(posts, 0);
        QString sent;
        BriefingsServices withUser = services();
        withUser.recordFeedback = [&sent](QString feedback, QString userId) -> QCoro::Task<bool> {
            sent = feedback + QLatin1Char('|') + userId;
            co_return true;
        };
        UpdateDetailPage page(updateFrom(Json::object()), withUser);
        QVERIFY(runTask(page.sendFeedback(QStringLiteral("old news"))));
        QCOMPARE(sent, QStringLiteral("Off-target development: \"T\". Operator said: old news|u1"));
    }

    void broadcastListPaintsRowsAndPagesOnTheSpinnerRow()
    {
        QList<int> pages;
        _f->api.on("GET", "/broadcast/activity", [&pages](const FakeRequest& request, FakeResponder& r) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            pages << page;
            Json items = Json::array();
            for (int i = 0; i < 3; ++i)
                items.push_back(
                    Json { { "sagaId", QStringLiteral("p%1-%2").arg(page).arg(i).toStdString() } });
            r.json(200,
                Json { { "success", true },
                    { "data", { { "items", items }, { "pagination", { { "totalPages", 2 } } } } } });
        });
        BroadcastActivityPage page(services());
        page.resize(1280, 800);
        page.show();
        // Three short cards and the spinner row fit on the screen: the
        // spinner row in view asks for page 2 at once.
        QTRY_COMPARE(pages, (QList<int> { 1, 2 }));
        QTRY_COMPARE(page.viewModel()->runs().size(), 6);
        QVERIFY(page.list());
        QCOMPARE(page.list()->rowCount(), 6); // no spinner row on the last page
        QVERIFY(page.findChildren<QWidget*>(QStringLiteral("postCard")).isEmpty());
    }

    // By keyboard: Tab comes to the list on its first card with the ring,
    // the arrows walk the cards (scrolling the one reached into view), and
    // Enter or Space open the card the keyboard is on.
    void broadcastCardsOpenByKeyboard()
    {
        _f->api.on("GET", "/broadcast/activity", [](const FakeRequest&, FakeResponder& r) {
            Json items = Json::array();
            for (int i = 0; i < 12; ++i)
                items.push_back(Json { { "sagaId", QStringLiteral("s%1").arg(i).toStdString() },
                    { "conversationTitle", QStringLiteral("Run %1").arg(i).toStdString() },
                    { "status", "COMPLETED" }, { "totalPosts", 3 },
                    { "createdAt", "2026-03-30T11:00:00Z" } });
            r.json(200,
                Json { { "success", true },
                    { "data", { { "items", items }, { "pagination", { { "totalPages", 1 } } } } } });
        });
        QWidget frame;
        auto* column = new QVBoxLayout(&frame);
        auto* before = new QPushButton(QStringLiteral("before"));
        column->addWidget(before);
        auto* page = new BroadcastActivityPage(services());
        column->addWidget(page, 1);
        frame.resize(1000, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(&frame);
        QTRY_COMPARE(page->viewModel()->runs().size(), 12);
        QTRY_VERIFY(page->list() && page->list()->isVisible());
        briefings_parts::PaintedRowList* list = page->list();
        before->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20 && QApplication::focusWidget() != list; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);
        KitPaint::forgetLastFocusRingWidget();
        list->grab();
        QCOMPARE(KitPaint::lastFocusRingWidget(), list);

        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 2);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(_r.pushed.size(), 1);
        QVERIFY2(_r.pushed.first().contains(QStringLiteral("s2")), qPrintable(_r.pushed.first()));

        // The last card comes into view; Space opens it.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentRow(), 11);
        QVERIFY(list->viewport()->rect().contains(list->rowRect(11)));
        QTest::keyClick(list, Qt::Key_Space);
        QTRY_COMPARE(_r.pushed.size(), 2);
        QVERIFY2(_r.pushed.last().contains(QStringLiteral("s11")), qPrintable(_r.pushed.last()));
    }

    // The list keeps each card as a picture: what it shows after a new
    // filter's runs or a later clock must be what a fresh page paints.
    void broadcastCardPicturesFollowTheRunsAndTheClock()
    {
        _f->api.on("GET", "/broadcast/activity", [](const FakeRequest& request, FakeResponder& r) {
            const QString status = request.queryValue(QStringLiteral("status"));
            Json items = Json::array();
            for (int i = 0; i < 3; ++i)
                items.push_back(Json { { "sagaId", QStringLiteral("s%1").arg(i).toStdString() },
                    { "conversationTitle",
                        (status.isEmpty() ? QStringLiteral("Alpha %1") : QStringLiteral("Beta %1"))
                            .arg(i)
                            .toStdString() },
                    { "status", status.isEmpty() ? "COMPLETED" : "FAILED" },
                    { "invokingUser", { { "name", "Ada" } } }, { "totalPosts", 3 },
                    { "createdAt", "2026-03-30T11:00:00Z" } });
            r.json(200,
                Json { { "success", true },
                    { "data", { { "items", items }, { "pagination", { { "totalPages", 1 } } } } } });
        });
        auto clock = std::make_shared<QDateTime>(QDate(2026, 3, 30), QTime(12, 0));
        BriefingsServices s = services();
        s.now = [clock] { return *clock; };
        const auto shot
            = [](BroadcastActivityPage& page) { return page.list()->viewport()->grab().toImage(); };
        // The runs in, and the list laid out across the page (on a busy
        // machine a list may still have its first, small size a turn after).
        const auto ready = [](BroadcastActivityPage& page, const QString& title) {
            return page.list() && page.list()->isVisible()
                && page.list()->viewport()->width() > page.width() / 2 && page.viewModel()->runs().size() == 3
                && page.viewModel()->runs().front().value("conversationTitle", std::string())
                == title.toStdString();
        };

        BroadcastActivityPage page(s);
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(ready(page, QStringLiteral("Alpha 0")));
        const QImage alpha = shot(page);
        page.viewModel()->setFilter(QStringLiteral("FAILED"));
        QTRY_VERIFY(ready(page, QStringLiteral("Beta 0")));
        const QImage beta = shot(page);
        QVERIFY(beta != alpha);
        {
            BroadcastActivityPage fresh(s);
            fresh.resize(900, 700);
            fresh.show();
            fresh.viewModel()->setFilter(QStringLiteral("FAILED"));
            QTRY_VERIFY(ready(fresh, QStringLiteral("Beta 0")));
            QCOMPARE(shot(fresh), beta);
        }
        // Three hours on, the cards' time text is new.
        *clock = clock->addSecs(3 * 3600);
        const QImage later = shot(page);
        QVERIFY(later != beta);
        BroadcastActivityPage fresh(s);
        fresh.resize(900, 700);
        fresh.show();
        fresh.viewModel()->setFilter(QStringLiteral("FAILED"));
        QTRY_VERIFY(ready(fresh, QStringLiteral("Beta 0")));
        QCOMPARE(shot(fresh), later);
    }

    // A broadcast run and an update sit in the zoomed main pane: their page
    // margins, the gaps between their cards, their rows' spacing and fixed
    // widths follow a zoom change, and come back with it.
    void pageLengthsFollowTheZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2.0") << 2.0;
    }
    void pageLengthsFollowTheZoom()
    {
        QFETCH(double, zoom);
        const Json post { { "platform", "x" }, { "status", "POSTED" }, { "user", { { "name", "Ann" } } },
            { "content", { { "text", "One" } } } };
        _f->api.onJson("GET", "/broadcast/saga/:id", 200,
            Json { { "status", "success" },
                { "data",
                    { { "conversationTitle", "Launch" }, { "status", "COMPLETED" },
                        { "invokingUser", { { "name", "Ann" } } }, { "createdAt", "2026-03-30T10:00:00Z" },
                        { "posts", Json::array({ post, post }) } } } });
        _f->api.onJson("GET", "/content/item/:id", 500, Json::object()); // the timeline's refetch
        ZoomScope scope;
        scope.resize(1000, 1600);
        auto* run = new BroadcastRunPage(QStringLiteral("s1"), std::nullopt, services(), &scope);
        run->resize(1000, 1600);
        auto* update = new UpdateDetailPage(
            updateFrom(Json { { "developmentCard",
                { { "keyMoments", { { { "startSeconds", 5 }, { "title", "A" } } } } } } }),
            services(), &scope);
        update->resize(1000, 1600);
        scope.show();
        QTRY_VERIFY(run->viewModel()->state().run.isLoaded() && run->viewModel()->run());
        QList<QWidget*> posts;
        QTRY_COMPARE((posts = run->findChildren<QWidget*>(QStringLiteral("postCard"))).size(), 2);
        std::sort(posts.begin(), posts.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        KitLabel* number = nullptr;
        for (KitLabel* label : posts[0]->findChildren<KitLabel*>())
            if (label->text() == QLatin1String("1"))
                number = label;
        QVERIFY(number);
        QWidget* header = update->section(QStringLiteral("header"));
        QVERIFY(header);
        auto* moment = update->findChild<QWidget*>(QStringLiteral("momentRow"));
        QVERIFY(moment);
        const QList<KitLabel*> momentLabels = moment->findChildren<KitLabel*>(Qt::FindDirectChildrenOnly);
        QVERIFY(!momentLabels.isEmpty());
        KitLabel* stamp = momentLabels.first();

        const struct {
            const char* what;
            std::function<int()> actual;
            int atOne;
        } measures[] = {
            { "run page side", [&] { return posts[0]->parentWidget()->layout()->contentsMargins().left(); },
                16 },
            { "run page foot", [&] { return posts[0]->parentWidget()->layout()->contentsMargins().bottom(); },
                24 },
            { "gap between posts", [&] { return posts[1]->y() - posts[0]->geometry().bottom() - 1; }, 12 },
            { "post number width", [&] { return number->width(); }, 28 },
            { "update page side", [&] { return header->parentWidget()->layout()->contentsMargins().left(); },
                24 },
            { "gap between update cards", [&] { return header->parentWidget()->layout()->spacing(); }, 16 },
            { "moment row top", [&] { return moment->layout()->contentsMargins().top(); }, 4 },
            { "moment row spacing", [&] { return moment->layout()->spacing(); }, 10 },
            { "moment stamp width", [&] { return stamp->maximumWidth(); }, 52 },
        };
        const auto expectAt = [&](double factor) {
            for (const auto& m : measures) {
                const int expected = int(std::lround(m.atOne * factor));
                QTRY_VERIFY2(m.actual() == expected,
                    qPrintable(QStringLiteral("%1: %2, not %3 at %4")
                                   .arg(QLatin1String(m.what))
                                   .arg(m.actual())
                                   .arg(expected)
                                   .arg(factor)));
            }
        };
        expectAt(1.0);
        QVERIFY(!QTest::currentTestFailed());
        scope.setFactor(zoom);
        expectAt(zoom);
        QVERIFY(!QTest::currentTestFailed());
        scope.setFactor(1.0);
        expectAt(1.0);
    }

    void initialsAvatarOfAnEmptyName()
    {
        briefings_parts::InitialsAvatar empty(QString(), briefings_parts::InitialsAvatar::Size::small);
        QCOMPARE(empty.initial(), QString());
        empty.grab(); // paints the neutral mark
        briefings_parts::InitialsAvatar named(
            QStringLiteral("ada"), briefings_parts::InitialsAvatar::Size::large);
        QCOMPARE(named.initial(), QStringLiteral("A"));
        QVERIFY(
            !briefings_parts::isFetchablePicture(QStringLiteral("file:/") + QStringLiteral("//etc/passwd")));
        QVERIFY(!briefings_parts::isFetchablePicture(QStringLiteral(":/icons/x.png")));
        QVERIFY(!briefings_parts::isFetchablePicture(QStringLiteral("/home/u/x.png")));
        QVERIFY(briefings_parts::isFetchablePicture(
            QStringLiteral("https:/") + QStringLiteral("/cdn.example/x.png")));
    }
};

VESK_TEST_MAIN(TstBriefingsPages)
#include "tst_briefings_pages.moc"
