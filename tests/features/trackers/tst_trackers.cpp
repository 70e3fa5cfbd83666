#include "features/trackers/trackers_pages.h"
#include "features/trackers/trackers_view_models.h"
#include "feed_recorder.h"

#include "ui/content/paginated_list_view.h"
#include "ui/content/tracked_source_cards.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/social_post_list.h"

#include "fake_wait.h"
#include "hide_keyboard_probe.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

#define JSON_EQ(actual, expected)                                                                            \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

Q_DECLARE_METATYPE(Json)

class TstTrackers : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    QList<FeaturePresenter::Confirm>& _asked = _presenter.confirms;
    std::optional<bool>& _confirmAnswer = _presenter.confirmAnswer;
    QStringList _pushed;
    std::any _pushResult;
    QList<std::any> _left;
    QStringList _opened;
    std::optional<UnsavedChangesChoice> _unsavedAnswer;
    int _unsavedAsked = 0;

    TrackersServices services()
    {
        TrackersServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return (toast.variant == ToastVariant::error ? u"error:"_s : u"ok:"_s) + toast.title
                + (toast.message.isEmpty() ? QString() : u"|"_s + toast.message);
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = _presenter.presenter();
        s.push = [this](QString location) -> QCoro::Task<std::any> {
            _pushed << location;
            const std::any result = _pushResult;
            co_return result;
        };
        s.leave = [this](std::any result) { _left << result; };
        s.openTrackedPage = [this](QString platform, Json item) {
            _opened << platform + u":"_s + QString::fromStdString(item.dump());
        };
        s.unsavedChanges = [this](QString, QString) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            ++_unsavedAsked;
            const std::optional<UnsavedChangesChoice> answer = _unsavedAnswer;
            co_return answer;
        };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _toasts.clear();
        _asked.clear();
        _confirmAnswer.reset();
        _pushed.clear();
        _pushResult.reset();
        _left.clear();
        _opened.clear();
        _unsavedAnswer.reset();
        _unsavedAsked = 0;
    }
    void cleanup() { _f.reset(); }

    void itemNamesAndIds_data()
    {
        QTest::addColumn<Json>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("name wins") << Json { { "name", "N" }, { "screen_name", "S" }, { "id", "1" } } << "N"
                                   << "1";
        QTest::newRow("screen name") << Json { { "screen_name", "jack" }, { "_id", "m1" } } << "jack"
                                     << "m1";
        QTest::newRow("feed name, numeric id") << Json { { "feedName", "Feed" }, { "id", 42 } } << "Feed"
                                               << "42";
        QTest::newRow("nothing") << Json::object() << "this item"
                                 << "";
    }
    void itemNamesAndIds()
    {
        QFETCH(Json, item);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(TrackerListViewModel::itemName(item), name);
        QCOMPARE(TrackerListViewModel::itemId(item), id);
    }

    void theListPagesAndOpensOnlyPagesWithPosts()
    {
        _f->api.onJson("GET", "/tracking/youtube", 200,
            Json { { "data",
                { { "items", Json::array({ Json { { "id", "y1" } } }) },
                    { "pagination", { { "page", 2 }, { "limit", 20 }, { "total", 21 } } } } } });
        TrackerListViewModel youtube("youtube", services());
        QCOMPARE(youtube.title(), u"Youtube Tracker"_s);
        QCOMPARE(youtube.addTooltip(), u"Add youtube"_s);
        QCOMPARE(youtube.emptyTitle(), u"No youtube tracked"_s);
        const PaginatedResponse<Json> page = runTask(youtube.fetchPage(2, TrackerListViewModel::pageSize));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(_f->api.lastRequest().query.queryItemValue("limit"), u"20"_s);
        QCOMPARE(_f->api.lastRequest().query.queryItemValue("page"), u"2"_s);
        youtube.open(Json { { "id", "y1" } });
        QVERIFY(_opened.isEmpty());
        TrackerListViewModel instagram("instagram", services());
        instagram.open(Json { { "id", "i1" } });
        QCOMPARE(_opened, QStringList { "instagram:{\"id\":\"i1\"}" });
    }

    void removingRestartsTheListAndFailuresExplain()
    {
        _f->api.onJson("DELETE", "/tracking/news/feeds", 200, Json { { "status", "success" } });
        TrackerListViewModel vm("news", services());
        QSignalSpy changes(&vm, &ViewModel::changed);
        const Json item { { "id", "f1" }, { "title", "Daily" } };
        _confirmAnswer = false;
        vm.remove(item);
        QTRY_COMPARE(_asked.size(), 1);
        QCOMPARE(_asked.first().body, u"Remove \"Daily\" from tracking?"_s);
        QCOMPARE(_asked.first().title, u"Remove tracker"_s);
        _confirmAnswer = true;
        FeedRecorder feed({ ChangeKind::tracker });
        vm.remove(item);
        QTRY_COMPARE(vm.state().refresh, 1);
        QCOMPARE(_toasts, QStringList { "ok:Removed \"Daily\" from tracking" });
        // The profile hub under the list hears of it; the list itself starts
        // over once, not again from the feed.
        QTRY_COMPARE(
            feed.changes, QList<Change>({ Change { ChangeKind::tracker, u"news"_s, ChangeWhat::deleted } }));
        QVERIFY(fakeSettle());
        QCOMPARE(vm.state().refresh, 1);
        JSON_EQ(Json::parse(_f->api.lastRequest().body.toStdString()), (Json { { "id", "f1" } }));

        _f->api.onJson("DELETE", "/tracking/reddit/:id", 500, Json { { "message", "boom" } });
        TrackerListViewModel reddit("reddit", services());
        reddit.remove(Json { { "id", "r/1" } });
        QTRY_COMPARE(_toasts.size(), 2);
        QVERIFY(_toasts.last().startsWith(u"error:Failed to remove \"this item\"|"_s));
        QCOMPARE(reddit.state().refresh, 0);
        QCOMPARE(_f->api.lastRequest().rawPath, u"/tracking/reddit/r%2F1"_s);
        QVERIFY(fakeSettle());
        QCOMPARE(feed.changes.size(), 1); // a failed removal tells nothing
    }

    // Each tracked item shows as its platform's card: news (and any type
    // that is no social platform) as a news card, the rest as profile
    // cards, tappable only for Facebook and Instagram. Remove on a card asks,
    // removes and starts the list over with new cards.
    void theListShowsEachItemAsItsCard_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("news");
        QTest::addColumn<bool>("opens");
        QTest::newRow("news") << "news"
                              << "/tracking/news/feeds" << true << false;
        QTest::newRow("twitter") << "twitter"
                                 << "/tracking/twitter" << false << false;
        QTest::newRow("youtube") << "youtube"
                                 << "/tracking/youtube" << false << false;
        QTest::newRow("facebook") << "facebook"
                                  << "/tracking/facebook" << false << true;
        QTest::newRow("instagram") << "instagram"
                                   << "/tracking/instagram" << false << true;
    }
    void theListShowsEachItemAsItsCard()
    {
        QFETCH(QString, type);
        QFETCH(QString, endpoint);
        QFETCH(bool, news);
        QFETCH(bool, opens);
        Json items = Json::array();
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            items.push_back(Json { { "id", "t" + n }, { "name", "Source " + n }, { "username", "user" + n },
                { "url", "https://example.com/" + n },
                { "description",
                    i == 0
                        ? std::string("Fresh bread every morning, weekly specials and the stories behind our "
                                      "bakers; news from the market square and the seasons that shape what "
                                      "we bake and sell.\nOpen daily from seven.\nClosed on Mondays.\n"
                                      "Orders for cakes two days ahead.\nAsk us about catering.")
                        : std::string("Weekly specials.") } });
        }
        _f->api.onJson("GET", endpoint, 200,
            Json { { "data",
                { { "items", items },
                    { "pagination", { { "page", 1 }, { "limit", 20 }, { "total", 3 } } } } } });
        _f->api.onJson(
            "DELETE", endpoint + (news ? u""_s : u"/:id"_s), 200, Json { { "status", "success" } });
        TrackerListPage page(type, services());
        page.resize(700, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.list()->items().size(), 3);
        QTRY_VERIFY(page.list()->rowWidget(2) && page.list()->rowWidget(2)->isVisible());
        for (int i = 0; i < 3; ++i) {
            QWidget* row = page.list()->rowWidget(i);
            QCOMPARE(row->findChild<NewsCard*>() != nullptr, news);
            QCOMPARE(row->findChild<SocialProfileCard*>() != nullptr, !news);
            // Rows lie one under the other, each as high as its card.
            if (i > 0)
                QVERIFY(row->geometry().top() >= page.list()->rowWidget(i - 1)->geometry().bottom());
        }
        QWidget* first = page.list()->rowWidget(0);
        if (auto* card = first->findChild<SocialProfileCard*>()) {
            QTest::mouseClick(card->avatar(), Qt::LeftButton);
            QCOMPARE(_opened.isEmpty(), !opens);
            // A folding description opens in place; the rows below move down.
            if (TextActionButton* more = card->moreLink()) {
                const int below = page.list()->rowWidget(1)->geometry().top();
                QTest::mouseClick(more, Qt::LeftButton);
                QTRY_VERIFY(page.list()->rowWidget(1)->geometry().top() > below);
                QVERIFY(first->geometry().bottom() <= page.list()->rowWidget(1)->geometry().top());
            }
        }

        _confirmAnswer = true;
        ElegantIconButton* remove = nullptr;
        for (ElegantIconButton* button : first->findChildren<ElegantIconButton*>()) {
            if (button->toolTip() == u"Remove"_s)
                remove = button;
        }
        QVERIFY(remove);
        QPointer<QWidget> oldRow(first);
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE(_asked.size(), 1);
        QCOMPARE(_asked.first().body, u"Remove \"Source 0\" from tracking?"_s);
        QTRY_COMPARE(_toasts, QStringList { u"ok:Removed \"Source 0\" from tracking"_s });
        QTRY_VERIFY(!oldRow);
        QTRY_VERIFY(page.list()->rowWidget(0));
        QCOMPARE(_f->api.count("GET", endpoint), 2);
    }

    // Only an add of its own type, told by the change feed, reloads the
    // list; coming back from the form does not.
    void onlyAnAddReloads()
    {
        TrackerListViewModel vm("twitter", services());
        vm.add();
        QVERIFY(fakeSettle());
        QCOMPARE(_pushed.last(), u"/profile/track/twitter/add"_s);
        ChangeFeed::current().publish(ChangeKind::tracker, u"news"_s, ChangeWhat::created);
        QVERIFY(fakeSettle());
        QCOMPARE(vm.state().refresh, 0);
        ChangeFeed::current().publish(ChangeKind::tracker, u"twitter"_s, ChangeWhat::created);
        QTRY_COMPARE(vm.state().refresh, 1);
        QVERIFY(fakeSettle());
        QCOMPARE(vm.state().refresh, 1);
    }

    void theFormChecksItsFields_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("urlError");
        QTest::newRow("blank url, wide") << true << "n"
                                         << "   "
                                         << ""
                                         << "URL is required";
        QTest::newRow("blank url, narrow") << false << "n"
                                           << " "
                                           << ""
                                           << "RSS Feed URL is required";
        QTest::newRow("blank name") << true << " "
                                    << "https://a.example/rss"
                                    << "Name is required"
                                    << "";
        QTest::newRow("site without path") << true << "n"
                                           << "https://a.example"
                                           << ""
                                           << "Please enter a valid URL";
        QTest::newRow("site without path, narrow") << false << "n"
                                                   << "https://a.example"
                                                   << ""
                                                   << "Please enter a valid URL";
        QTest::newRow("site with path") << true << "n"
                                        << " https://a.example/rss "
                                        << ""
                                        << "";
        QTest::newRow("bare path") << true << "n"
                                   << "/rss.xml"
                                   << ""
                                   << "Please enter a valid URL";
        QTest::newRow("no scheme") << false << "n"
                                   << "a.example/rss"
                                   << ""
                                   << "Please enter a valid URL";
        QTest::newRow("ftp") << true << "n"
                             << "ftp://a.example/rss"
                             << ""
                             << "Please enter a valid URL";
    }
    void theFormChecksItsFields()
    {
        QFETCH(bool, expanded);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, nameError);
        QFETCH(QString, urlError);
        TrackerFormViewModel vm("news", services());
        vm.setExpanded(expanded);
        vm.setName(name);
        vm.setUrl(url);
        QCOMPARE(vm.validate(), nameError.isEmpty() && urlError.isEmpty());
        QCOMPARE(vm.state().nameError, nameError);
        QCOMPARE(vm.state().urlError, urlError);
    }

    void aSocialTrackerSendsTheAddressAloneOnTheSharedClient()
    {
        _f->api.onJson("POST", "/tracking/facebook", 201, Json { { "status", "success" } });
        TrackerFormViewModel vm("facebook", services());
        QCOMPARE(vm.title(), u"Add Facebook Tracker"_s);
        vm.setName("My page");
        vm.setUrl("  https://www.facebook.com/acme  ");
        vm.setDescription("about");
        FeedRecorder feed({ ChangeKind::tracker });
        vm.submitAndLeave();
        QTRY_COMPARE(_left.size(), 1);
        QVERIFY(!_left.first().has_value());
        QTRY_COMPARE(feed.changes,
            QList<Change>({ Change { ChangeKind::tracker, u"facebook"_s, ChangeWhat::created } }));
        QCOMPARE(_f->api.count("POST", "/tracking/facebook"), 1); // the fake API host, not a fixed port
        JSON_EQ(Json::parse(_f->api.lastRequest().body.toStdString()),
            (Json { { "pageUrl", "https://www.facebook.com/acme" } }));
        QCOMPARE(_toasts.first(),
            u"ok:Tracker added|New content will appear after the next refresh — usually within the hour."_s);
    }

    void aRefusedAddKeepsTheForm()
    {
        _f->api.onJson("POST", "/tracking/news/feeds", 400, Json { { "message", "no" } });
        TrackerFormViewModel vm("news", services());
        vm.setName(" Daily ");
        vm.setUrl("https://a.example/rss");
        vm.submitAndLeave();
        QTRY_VERIFY(_toasts.contains(u"error:Failed to add tracker|Please try again."_s));
        QVERIFY(!vm.state().submitting());
        QVERIFY(_left.isEmpty());
        JSON_EQ(Json::parse(_f->api.lastRequest().body.toStdString()),
            (Json { { "name", "Daily" }, { "url", "https://a.example/rss" }, { "description", "" } }));
    }

    // A desktop has no on-screen keyboard: the form offers no "Hide
    // keyboard", not even while a field is typed in.
    void theFormOffersNoHideKeyboard()
    {
        TrackerFormPage page(QStringLiteral("news"), services());
        page.resize(1280, 800);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(!offersHideKeyboard(&page));
        auto* name = page.findChild<ElegantTextField*>();
        QVERIFY(name);
        name->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(name->editor(), QStringLiteral("Daily"));
        QCoreApplication::processEvents();
        QVERIFY(name->editor()->hasFocus());
        QVERIFY(!offersHideKeyboard(&page));
    }

    // Below 840 pixels the form is the narrower one: a card for each field
    // and "Add Tracker" across the form; widened, the one card with the
    // button at its right.
    void theFormNarrowsBelowTheExpandedWidth()
    {
        TrackerFormPage page(QStringLiteral("news"), services());
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.formExpanded());
        const auto shownCards = [&page] {
            QList<QWidget*> cards;
            for (QWidget* card : page.findChildren<QWidget*>(QStringLiteral("trackerFieldCard"))) {
                if (card->isVisible())
                    cards << card;
            }
            return cards;
        };
        const auto submit = [&page] {
            for (PrimaryButton* button : page.findChildren<PrimaryButton*>()) {
                if (button->text() == QStringLiteral("Add Tracker"))
                    return button;
            }
            return static_cast<PrimaryButton*>(nullptr);
        };
        QTRY_COMPARE(shownCards().size(), 3);
        // In its own card a field is borderless until it has the focus.
        for (QWidget* card : shownCards()) {
            const QList<ElegantTextField*> fields = card->findChildren<ElegantTextField*>();
            QCOMPARE(fields.size(), 1);
            QCOMPARE(fields.first()->borderWidth(), 0.0);
        }
        auto* name = shownCards().first()->findChild<ElegantTextField*>();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        name->editor()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(name->isEditorFocused());
        QVERIFY(name->borderWidth() > 0);
        name->editor()->clearFocus();
        QVERIFY(submit());
        QTRY_COMPARE(submit()->width(), shownCards().first()->width());
        page.resize(1280, 800);
        QTRY_VERIFY(page.formExpanded());
        QTRY_COMPARE(shownCards().size(), 0);
        QTRY_VERIFY(submit()->width() < 300);
        // Back in the one card, the fields are outlined again.
        QVERIFY(name->borderWidth() > 0);
    }

    void theLeaveGuard_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("choice"); // -1: dismissed
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("left");
        QTest::newRow("nothing typed") << "" << -1 << 0 << 1;
        QTest::newRow("a blank counts, discard") << " " << int(UnsavedChangesChoice::discard) << 1 << 1;
        QTest::newRow("cancel stays") << "x" << int(UnsavedChangesChoice::cancel) << 1 << 0;
        QTest::newRow("dismissed stays") << "x" << -1 << 1 << 0;
        QTest::newRow("save with an empty name stays") << "x" << int(UnsavedChangesChoice::save) << 1 << 0;
    }
    void theLeaveGuard()
    {
        QFETCH(QString, description);
        QFETCH(int, choice);
        QFETCH(int, asked);
        QFETCH(int, left);
        if (choice >= 0)
            _unsavedAnswer = UnsavedChangesChoice(choice);
        TrackerFormViewModel vm("twitter", services());
        vm.setDescription(description);
        vm.setFieldFocused(true);
        vm.leave();
        QVERIFY(fakeSettle());
        QCOMPARE(_unsavedAsked, asked);
        QCOMPARE(_left.size(), left);
        QVERIFY(!vm.state().fieldFocused);
        if (choice == int(UnsavedChangesChoice::save)) {
            QCOMPARE(vm.state().nameError, u"Name is required"_s);
            QCOMPARE(_f->api.count(), 0);
        }
    }

    void theTrackedPageFetchesFromTheRightField_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<Json>("item");
        QTest::addColumn<QString>("request"); // empty: none, and the error
        QTest::addColumn<QString>("title");
        QTest::newRow("facebook page url") << "facebook" << Json { { "pageUrl", "https://fb.example/p" } }
                                           << "GET /facebook/get-user-posts?url=https://fb.example/p"
                                           << "Facebook Page";
        QTest::newRow("url wins") << "facebook"
                                  << Json { { "url", "https://fb.example/u" }, { "pageUrl", "x" },
                                         { "name", "" } }
                                  << "GET /facebook/get-user-posts?url=https://fb.example/u"
                                  << "Facebook Page";
        QTest::newRow("facebook without address") << "facebook" << Json { { "name", "Acme" } } << ""
                                                  << "Acme";
        QTest::newRow("instagram handle")
            << "instagram" << Json { { "handle", "natgeo" }, { "username", nullptr } }
            << "POST /instagram/public-posts natgeo"
            << "Instagram Account";
        QTest::newRow("empty username does not fall back")
            << "instagram" << Json { { "username", "" }, { "handle", "natgeo" } } << ""
            << "Instagram Account";
    }
    void theTrackedPageFetchesFromTheRightField()
    {
        QFETCH(QString, platform);
        QFETCH(Json, item);
        QFETCH(QString, request);
        QFETCH(QString, title);
        const Json posts { { "status", "success" }, { "data", Json::array({ Json { { "id", "p1" } } }) } };
        _f->api.onJson("GET", "/facebook/get-user-posts", 200, posts);
        _f->api.onJson("POST", "/instagram/public-posts", 200, posts);
        TrackedPageViewModel vm(platform, item, services());
        QCOMPARE(vm.title(), title);
        vm.load();
        QTRY_VERIFY(vm.state().posts.isSettled());
        if (request.isEmpty()) {
            QCOMPARE(_f->api.count(), 0);
            QCOMPARE(vm.state().posts.error(), u"Could not load posts"_s);
            return;
        }
        QVERIFY(!vm.state().posts.hasFailed());
        const FakeRequest sent = _f->api.lastRequest();
        const QString seen = QString::fromLatin1(sent.method) + u" "_s + sent.path
            + (sent.method == "GET"
                    ? u"?url="_s + sent.query.queryItemValue("url", QUrl::FullyDecoded)
                    : u" "_s + QString::fromStdString(Json::parse(sent.body.toStdString())["handle"]));
        QCOMPARE(seen, request);
    }

    void aFailedRefreshKeepsThePostsAndTheSnapshotNeedsNoPosts()
    {
        _f->api.onJson("POST", "/instagram/public-posts", 200,
            Json { { "status", "success" }, { "data", Json::array({ Json { { "id", "p1" } } }) } });
        const Json item { { "url", "https://ig.example/a" }, { "username", "a" }, { "followerCount", 12 } };
        TrackedPageViewModel vm("instagram", item, services());
        JSON_EQ(vm.snapshotContent(),
            (Json { { "id", "a" }, { "platform", "instagram" }, { "username", "a" },
                { "url", "https://ig.example/a" }, { "followerCount", 12 } }));
        vm.load();
        QTRY_VERIFY(vm.state().posts.isSettled());
        const qsizetype shown = vm.posts().size();
        _f->api.clearRoutes();
        _f->api.onJson("POST", "/instagram/public-posts", 500, Json { { "status", "error" } });
        vm.refresh();
        QVERIFY(vm.state().posts.isLoading());
        QTRY_VERIFY(vm.state().posts.isSettled());
        QCOMPARE(vm.state().posts.error(), u"Could not load posts"_s);
        QCOMPARE(vm.posts().size(), shown);
        QCOMPARE(TrackedPageViewModel::sidePadding(1200), 200);
        QCOMPARE(TrackedPageViewModel::sidePadding(848), 24);
    }

    // The retry under a failed load of the posts loads them again into the
    // same list: the click that asked for it is still being handled.
    void theTrackedPageRetriesIntoTheSameList()
    {
        _f->api.onSequence("POST", "/instagram/public-posts",
            { FakeReply::json(500, Json { { "status", "error" } }),
                FakeReply::json(200,
                    Json {
                        { "status", "success" }, { "data", Json::array({ Json { { "id", "p1" } } }) } }) });
        TrackedPageDetailPage page("instagram", Json { { "username", "a" } }, services());
        page.resize(900, 800);
        page.show();
        const QPointer<SocialPostList> list(page.findChild<SocialPostList*>());
        QVERIFY(list);
        auto* faces = list->findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        TextActionButton* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(_f->api.count("POST", "/instagram/public-posts"), 2);
        QTRY_VERIFY(list && list->cardFor(u"p1"_s));
        QCOMPARE(page.findChild<SocialPostList*>(), list.data());
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
    }
};

VESK_TEST_MAIN(TstTrackers)
#include "tst_trackers.moc"
