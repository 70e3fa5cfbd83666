#include "data/connections/connection_settings_service.h"
#include "fake_host.h"
#include "features/inbox/content_page.h"
#include "features/inbox/emails_view_model.h"
#include "features/inbox/inbox_pages.h"
#include "features/inbox/notifications_view_model.h"
#include "features/inbox/system_alerts_page.h"
#include "features/inbox/system_alerts_view_model.h"
#include "focus_ring_probe.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QCoro/QCoroTimer>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

Json mailThread(const std::string& key, bool attention = false)
{
    return Json { { "threadKey", key }, { "subject", "About " + key }, { "fromAddress", key + "@x.test" },
        { "needsAttention", attention }, { "receivedAt", "2026-03-05T09:00:00Z" } };
}

Json threadPage(const QStringList& keys, const char* cursor = nullptr, int days = 30)
{
    Json items = Json::array();
    for (const QString& key : keys)
        items.push_back(mailThread(key.toStdString()));
    Json body { { "items", items }, { "hotWindowDays", days } };
    if (cursor)
        body["nextCursor"] = cursor;
    return body;
}

QStringList keysOf(const QList<EmailThread>& threads)
{
    QStringList out;
    for (const EmailThread& t : threads)
        out.append(t.threadKey);
    return out;
}

Json notification(const char* id, bool read, Json data = nullptr)
{
    Json n { { "id", id }, { "title", std::string("Title ") + id }, { "body", "Body" }, { "read", read },
        { "createdAt", "2026-03-05T09:00:00Z" } };
    if (!data.is_null())
        n["data"] = data;
    return n;
}

// The retry the failed face offers, when it shows.
PrimaryButton* retryOf(const LoadFaces* faces)
{
    return faces->phase() == LoadFaces::Phase::failed ? faces->currentFace()->findChild<PrimaryButton*>()
                                                      : nullptr;
}

// Whether `widget` draws the kit's focus ring when it paints now.

} // namespace

class TestInbox : public QObject {
    Q_OBJECT

private:
    FakeHost _host;
    SignedInSession _session;
    QStringList _snacks;
    QStringList _pushed;
    QStringList _went;
    QStringList _fileLines;

    InboxServices services()
    {
        InboxServices s;
        s.snack = [this](const QString& message) { _snacks.append(message); };
        s.push = [this](const QString& location) { _pushed.append(location); };
        s.go = [this](const QString& location) { _went.append(location); };
        s.fileLog = [this](const QString& line) { _fileLines.append(line); };
        s.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); };
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _snacks.clear();
        _pushed.clear();
        _went.clear();
        _fileLines.clear();
    }

    void firstPageOlderPagesAndTheNote()
    {
        _host.onSequence("GET", "/inbox/threads",
            { FakeReply::json(200, threadPage({ "a", "b" }, "c1", 14)),
                FakeReply::json(200, threadPage({ "c" }, nullptr, 7)) });
        EmailsViewModel vm(services());
        vm.load(true);
        QTRY_VERIFY(!vm.state().loading());
        QCOMPARE(keysOf(vm.state().threads), QStringList({ "a", "b" }));
        QCOMPARE(vm.state().hotWindowDays, 14);
        QVERIFY(vm.windowNote().startsWith(QStringLiteral("Showing the last 14 days.")));
        vm.loadMore();
        vm.loadMore(); // refused while one runs
        QTRY_VERIFY(!vm.state().loadingMore());
        QCOMPARE(keysOf(vm.state().threads), QStringList({ "a", "b", "c" }));
        QVERIFY(!vm.state().nextCursor);
        QCOMPARE(vm.state().hotWindowDays, 14); // an older page never changes it
        const QList<FakeRequest> seen = _host.requests("GET", QStringLiteral("/inbox/threads"));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(1).queryValue(QStringLiteral("cursor")), QStringLiteral("c1"));
        vm.loadMore(); // no cursor: nothing
        QVERIFY(fakeSettle());
        QCOMPARE(_host.requests("GET", QStringLiteral("/inbox/threads")).size(), 2);
    }

    void aFilterOvertakesShowOlder()
    {
        QList<FakeResponder> held;
        _host.on("GET", "/inbox/threads", [&](const FakeRequest& request, FakeResponder& responder) {
            if (request.hasQueryItem(QStringLiteral("cursor")))
                held.append(responder);
            else if (request.hasQueryItem(QStringLiteral("classification")))
                responder.json(200, threadPage({ "urgent" }));
            else
                responder.json(200, threadPage({ "a" }, "c1"));
        });
        EmailsViewModel vm(services());
        vm.load(true);
        QTRY_COMPARE(keysOf(vm.state().threads), QStringList({ "a" }));
        vm.loadMore();
        QTRY_COMPARE(held.size(), 1);
        vm.setAttentionOnly(true);
        QVERIFY(vm.state().loading());
        QVERIFY(vm.state().threads.isEmpty());
        QTRY_COMPARE(keysOf(vm.state().threads), QStringList({ "urgent" }));
        held[0].json(200, threadPage({ "older" }, "c2"));
        QVERIFY(fakeSettle());
        QCOMPARE(keysOf(vm.state().threads), QStringList({ "urgent" }));
        QVERIFY(!vm.state().nextCursor);
        QCOMPARE(_host.lastRequest().queryValue(QStringLiteral("classification")),
            QStringLiteral("needs_operator"));
    }

    void providerAndLabels()
    {
        _host.onJson("GET", "/inbox/threads", 200, threadPage({}));
        EmailsViewModel vm(services());
        QCOMPARE(vm.mailboxLabel(), QStringLiteral("All accounts"));
        vm.toggleKind(QStringLiteral("OUTLOOK"));
        QTRY_VERIFY(!vm.state().loading());
        QCOMPARE(_host.lastRequest().queryValue(QStringLiteral("provider")), QStringLiteral("microsoft"));
        QCOMPARE(vm.mailboxLabel(), QStringLiteral("Outlook"));
        vm.toggleKind(QStringLiteral("GMAIL"));
        QTRY_COMPARE(_host.count(), 2);
        QTRY_VERIFY(!vm.state().loading());
        QVERIFY(!_host.lastRequest().hasQueryItem(QStringLiteral("provider")));
        QCOMPARE(vm.mailboxLabel(), QStringLiteral("2 accounts"));
        QCOMPARE(vm.emptyTitle(), QStringLiteral("Nothing matches these filters"));
        vm.toggleKind(QStringLiteral("GMAIL"));
        vm.toggleKind(QStringLiteral("OUTLOOK"));
        QTRY_VERIFY(!vm.state().loading());
        QCOMPARE(vm.emptyTitle(), QStringLiteral("No emails here yet"));
        QCOMPARE(vm.emptyText(),
            QStringLiteral(
                "Connect Gmail or Outlook and your mail from the last 30 days will show up here."));
    }

    void failuresAreNotAnEmptyInbox()
    {
        _host.onJson("GET", "/inbox/threads", 503, Json { { "error", "down" } });
        EmailsViewModel vm(services());
        vm.load(true);
        QTRY_VERIFY(!vm.state().loading());
        QVERIFY(vm.state().loadFailed());

        _host.onJson("GET", "/inbox/threads", 200, threadPage({ "a", "b" }, "c1"));
        vm.load(true);
        QTRY_COMPARE(vm.state().threads.size(), 2);
        QVERIFY(!vm.state().loadFailed());

        // A failed refresh and a failed older page keep the rows and the cursor.
        _host.onJson("GET", "/inbox/threads", 500, Json { { "error", "x" } });
        vm.load(false);
        QTRY_COMPARE(_snacks.size(), 1);
        vm.loadMore();
        QTRY_COMPARE(_snacks.size(), 2);
        QCOMPARE(keysOf(vm.state().threads), QStringList({ "a", "b" }));
        QCOMPARE(vm.state().nextCursor.value_or(QString()), QStringLiteral("c1"));
        QVERIFY(!vm.state().loadFailed() && !vm.state().loadingMore());
    }

    void checkForNewMail()
    {
        _host.onJson("GET", "/inbox/threads", 200, threadPage({ "a" }));
        EmailsViewModel vm(services());
        vm.load(true);
        QTRY_VERIFY(!vm.state().loading());

        _host.onJson("POST", "/inbox/resync", 200, Json { { "data", { { "streamCount", 0 } } } });
        vm.checkForNewMail();
        QTRY_VERIFY(!vm.state().checking());
        QCOMPARE(_snacks, QStringList({ "No mailbox connected yet. Connect one in Setup." }));
        QCOMPARE(_host.requests("GET", QStringLiteral("/inbox/threads")).size(), 1);

        _host.onJson("POST", "/inbox/resync", 500, Json { { "error", "x" } });
        vm.checkForNewMail();
        QTRY_VERIFY(!vm.state().checking());
        QCOMPARE(
            _snacks.last(), QStringLiteral("I couldn't reach your mail just now. Try again in a moment."));

        _host.onJson("POST", "/inbox/resync", 200, Json { { "data", { { "streamCount", 2 } } } });
        _host.onJson("GET", "/inbox/threads", 200, threadPage({ "new", "a" }));
        vm.checkForNewMail();
        QVERIFY(vm.state().checking());
        QTRY_VERIFY(!vm.state().checking());
        QCOMPARE(keysOf(vm.state().threads), QStringList({ "new", "a" }));
    }

    void routesAndSnapshot()
    {
        EmailThread plain = EmailThread::fromJson(mailThread("a/b#c", true));
        QCOMPARE(EmailsViewModel::threadRoute(plain), QStringLiteral("/emails/a%2Fb%23c"));
        EmailThread drafted = plain;
        drafted.pendingActionId = QStringLiteral("pa/1");
        QCOMPARE(EmailsViewModel::threadRoute(drafted), QStringLiteral("/pending-action/pa%2F1"));
        QCOMPARE(EmailsViewModel::tagsOf(drafted), QStringList({ "Reply ready for you" }));
        drafted.messageCount = 3;
        drafted.hasAttachments = true;
        QCOMPARE(EmailsViewModel::tagsOf(drafted),
            QStringList({ "Reply ready for you", "3 messages", "Attachment" }));
        QCOMPARE(EmailsViewModel::snapshotSummary({}), QStringLiteral("No emails to show."));
        EmailThread calm = EmailThread::fromJson(mailThread("b"));
        QCOMPARE(EmailsViewModel::snapshotSummary({ calm }), QStringLiteral("1 conversations"));
        QCOMPARE(EmailsViewModel::snapshotSummary({ plain, calm }),
            QStringLiteral("2 conversations, 1 wanting attention"));
        const Json item = EmailsViewModel::snapshotItem(drafted);
        QCOMPARE(item["awaitingApproval"].get<bool>(), true);
        QVERIFY(!item.contains("preview"));
        QVERIFY(!QString::fromStdString(item["receivedAt"].get<std::string>()).endsWith(QLatin1Char('Z')));
    }

    void notificationGroupsAndTheirQuery()
    {
        _host.onJson("GET", "/push-notification", 200,
            Json::array({ notification("1", false, Json { { "type", "incoming_dm" } }),
                notification("2", true,
                    Json { { "notificationType", "ENGAGEMENT_ALERT" }, { "type", "INCOMING_DM" } }),
                notification("3", true) }));
        NotificationsViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().notifications.isSettled());
        QVERIFY(!_host.lastRequest().hasQueryItem(QStringLiteral("types")));
        QCOMPARE(vm.visible().size(), 3);
        QCOMPARE(vm.filterTooltip(), QStringLiteral("Filter"));

        vm.toggleGroup(QStringLiteral("messages"));
        QTRY_VERIFY(vm.state().notifications.isSettled());
        QCOMPARE(_host.lastRequest().queryValue(QStringLiteral("types")),
            QStringLiteral("INCOMING_DM,NEW_CONVERSATION"));
        QCOMPARE(vm.visible().size(), 1);
        QCOMPARE(vm.visible().first().id, QStringLiteral("1"));
        QCOMPARE(vm.filterTooltip(), QStringLiteral("Messages"));

        vm.toggleGroup(QStringLiteral("messages"));
        vm.toggleGroup(QStringLiteral("mentions"));
        vm.toggleGroup(QStringLiteral("content"));
        QTRY_VERIFY(vm.state().notifications.isSettled());
        // The three loads may reach the host on parallel connections in any
        // order: the newest one asked for both groups.
        const QString both = QStringLiteral(
            "ENGAGEMENT_ALERT,RESPONSE_SUGGESTION,NEW_TWEET,NEW_NEWS,CONTENT_READY,NEW_REEL,"
            "NEW_YOUTUBE_VIDEO,NEW_FACEBOOK_POST,NEW_INSTAGRAM_POST,NEW_REDDIT_POST,NEW_LINKEDIN_POST,"
            "CONTENT_PROPOSAL_READY,BROADCAST_COMPLETE");
        const auto askedForBoth = [&] {
            const QList<FakeRequest> requests = _host.requests();
            return std::any_of(requests.cbegin(), requests.cend(),
                [&](const FakeRequest& r) { return r.queryValue(QStringLiteral("types")) == both; });
        };
        QTRY_VERIFY(askedForBoth());
        QCOMPARE(vm.filterTooltip(), QStringLiteral("2 types"));
        QCOMPARE(vm.visible().size(), 1); // grouped by notificationType first
        QCOMPARE(vm.visible().first().id, QStringLiteral("2"));
        QVERIFY(vm.hasUnread()); // the hidden unread row counts

        _host.onJson("GET", "/push-notification", 200, Json::array());
        vm.toggleGroup(QStringLiteral("content"));
        QTRY_VERIFY(vm.state().notifications.isSettled());
        QCOMPARE(vm.emptyTitle(), QStringLiteral("No notifications"));
        QCOMPARE(vm.emptyText(), QStringLiteral("You're all caught up."));
    }

    void aTapMarksReadThenRoutes()
    {
        _host.onJson("GET", "/push-notification", 200,
            Json::array(
                { notification("n/1", false,
                      Json { { "notificationType", "ENGAGEMENT_ALERT" }, { "pendingActionId", "pa-7" } }),
                    notification("n2", true,
                        Json { { "notificationType", "ENGAGEMENT_ALERT" }, { "pendingActionId", "pa-8" } }),
                    notification("n3", false),
                    notification("n4", false, Json { { "notificationType", "ACCOUNT" } }) }));
        QStringList marked;
        InboxServices s = services();
        s.markRead = [&marked](QString id) -> QCoro::Task<> {
            marked.append(id);
            co_return;
        };
        bool markedAll = false;
        s.markAllRead = [&markedAll]() -> QCoro::Task<> {
            markedAll = true;
            co_return;
        };
        NotificationsViewModel vm(s);
        vm.load();
        QTRY_VERIFY(vm.state().notifications.isSettled());
        vm.tap(QStringLiteral("n/1"));
        QTRY_COMPARE(_went.size(), 1);
        QCOMPARE(marked, QStringList({ "n/1" }));
        QVERIFY(vm.notifications().first().read);
        QCOMPARE(_went.first(), QStringLiteral("/pending-action/pa-7"));

        vm.tap(QStringLiteral("n2")); // already read: no mark, routes at once
        QTRY_COMPARE(_went.size(), 2);
        QCOMPARE(marked.size(), 1);

        vm.tap(QStringLiteral("n3")); // no payload: marked, no route
        QTRY_COMPARE(marked.size(), 2);
        QVERIFY(fakeSettle());
        QCOMPARE(_went.size(), 2);

        // One whose place is this list (an account notice without its
        // connection): marked, and the page stays instead of being made again.
        vm.tap(QStringLiteral("n4"));
        QTRY_COMPARE(marked.size(), 3);
        QVERIFY(fakeSettle());
        QCOMPARE(_went.size(), 2);

        QVERIFY(!vm.hasUnread());
        vm.markAllRead();
        QTRY_VERIFY(!vm.state().markingAll);
        QVERIFY(markedAll);
    }

    void aFailedLoadSaysSo()
    {
        _host.onJson("GET", "/push-notification", 200, Json { { "items", Json::array() } });
        NotificationsViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().notifications.isSettled());
        QVERIFY(vm.state().notifications.hasFailed());
        QCOMPARE(
            _fileLines.filter(QStringLiteral("[NOTIFICATIONS_PAGE] \u274C Failed to fetch notifications: "))
                .size(),
            1);

        _host.onJson("GET", "/push-notification", 200, Json::array({ notification("1", false) }));
        vm.load();
        QTRY_COMPARE(vm.notifications().size(), 1);
        QVERIFY(!vm.state().notifications.hasFailed());
        _host.onJson("GET", "/push-notification", 500, Json { { "error", "x" } });
        vm.load();
        QTRY_VERIFY(vm.state().notifications.hasFailed());
        QCOMPARE(vm.notifications().size(), 1); // the earlier rows stay
    }

    void mailTimesAndTheThreadPage()
    {
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        QCOMPARE(EmailThreadPage::whenText(QDateTime(QDate(2026, 3, 5), QTime(9, 7)), now),
            QStringLiteral("09:07"));
        QCOMPARE(EmailThreadPage::whenText(QDateTime(QDate(2025, 3, 5), QTime(9, 7)), now),
            QStringLiteral("5/3 09:07"));

        _host.onJson("GET", "/inbox/threads/:key", 200,
            Json { { "subject", "   " }, { "pendingAction", { { "id", "pa-1" } } },
                { "messages",
                    Json::array(
                        { Json { { "fromAddress", "a@x.test" }, { "bodyText", "<b>Hi</b> https://x.test" },
                            { "toAddresses", Json::array({ "b@x.test", "c@x.test", "d@x.test" }) } } }) } });
        EmailThreadPage page(QStringLiteral("k/1"), services());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.title(), QStringLiteral("Email"));
        QCOMPARE(_host.lastRequest().rawPath, QStringLiteral("/inbox/threads/k%2F1"));
        const QStringList texts = page.shownTexts();
        QVERIFY(texts.contains(QStringLiteral("To b@x.test, c@x.test, d@x.test")));
        QVERIFY(texts.contains(QStringLiteral("<b>Hi</b> https://x.test"))); // plain text, as sent

        _host.onJson("GET", "/inbox/threads/:key", 404, Json { { "error", "gone" } });
        EmailThreadPage gone(QStringLiteral("k2"), services());
        QTRY_VERIFY(!gone.isLoading());
        QVERIFY(!gone.detail());
    }

    void conversationHistory()
    {
        QList<QPair<int, int>> asked;
        ContentPage empty(
            [&asked](int page, int limit) -> QCoro::Task<PaginatedResponse<Conversation>> {
                asked.append({ page, limit });
                co_return PaginatedResponse<Conversation> {};
            },
            [this](const QString& location) { _pushed.append(location); });
        QTRY_COMPARE(empty.list()->state(), PaginationState::loaded);
        QVERIFY(empty.list()->items().isEmpty());
        QCOMPARE(asked, (QList<QPair<int, int>> { { 1, 20 } }));

        Conversation c;
        c.id = QStringLiteral("c/1");
        c.title = QStringLiteral("Weekly plan");
        Message last;
        last.content = QStringLiteral("Here is the plan");
        c.messages = QList<Message> { last };
        QCOMPARE(ContentPage::routeOf(c), QStringLiteral("/conversation/c%2F1"));
        const CleanChatListItem::Content row = ContentPage::rowOf(c);
        QCOMPARE(row.title, QStringLiteral("Weekly plan"));
        QCOMPARE(row.preview, QStringLiteral("Here is the plan"));

        ContentPage full(
            [c](int, int) -> QCoro::Task<PaginatedResponse<Conversation>> {
                PaginatedResponse<Conversation> page;
                page.items = { c };
                co_return page;
            },
            [this](const QString& location) { _pushed.append(location); });
        full.resize(900, 600);
        full.show();
        QTRY_COMPARE(full.list()->items().size(), 1);
        (void)full.grab(); // paints a row through the list item's own code
        Q_EMIT full.list()->rowActivated(0);
        QCOMPARE(_pushed, QStringList({ "/conversation/c%2F1" }));
    }

    // The Content list paints its rows itself at the compact width: every
    // row in view shows its title, also after the pointer moves over a row
    // and it repaints hovered. A preview shows the message's plain text.
    void contentRowsPaintTheirTitles()
    {
        QList<Conversation> conversations;
        for (int i = 0; i < 6; ++i) {
            Conversation c;
            c.id = QStringLiteral("c%1").arg(i);
            c.title = QStringLiteral("Weekly plan number %1").arg(i);
            Message last;
            last.content = QStringLiteral("Here is **the plan** for week %1").arg(i);
            c.messages = QList<Message> { last };
            c.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
            conversations << c;
        }
        ContentPage page(
            [conversations](int, int) -> QCoro::Task<PaginatedResponse<Conversation>> {
                PaginatedResponse<Conversation> answer;
                answer.items = conversations;
                co_return answer;
            },
            [](const QString&) {});
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.list()->items().size(), 6);
        QListView* view = page.list()->listView();
        QWidget* viewport = view->viewport();
        // The screen's picture of the window: what the paint events drew.
        auto shot = [&page] {
            QApplication::processEvents();
            return page.windowHandle()->screen()->grabWindow(page.winId()).toImage();
        };
        auto titleInk = [&](const QImage& image, int row) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            const QPoint origin = viewport->mapTo(&page, cell.topLeft());
            const QColor ground = image.pixelColor(origin + QPoint(4, 4));
            // The title's line: right of the icon, under the row's padding.
            const QRect title(origin + QPoint(58, 22), QSize(120, 14));
            int ink = 0;
            for (int y = title.top(); y <= title.bottom(); ++y) {
                for (int x = title.left(); x <= title.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    ink += qAbs(c.lightness() - ground.lightness()) > 80 ? 1 : 0;
                }
            }
            return ink;
        };
        auto rowsInView = [&] {
            QList<int> rows;
            for (int i = 0; i < 6; ++i) {
                const QRect cell = view->visualRect(view->model()->index(i, 0));
                if (cell.isValid() && viewport->rect().contains(cell))
                    rows << i;
            }
            return rows;
        };
        QTRY_VERIFY(rowsInView().size() >= 3);
        QImage image = shot();
        for (int row : rowsInView())
            QVERIFY2(titleInk(image, row) > 20, qPrintable(QStringLiteral("row %1").arg(row)));
        const QRect first = view->visualRect(view->model()->index(0, 0));
        QTest::mouseMove(viewport, first.center());
        QTest::qWait(50);
        image = shot();
        for (int row : rowsInView())
            QVERIFY2(titleInk(image, row) > 20, qPrintable(QStringLiteral("hovered, row %1").arg(row)));
        QCOMPARE(
            ContentPage::rowOf(conversations.first()).preview, QStringLiteral("Here is the plan for week 0"));
    }

    // Each list page: a failed first load shows the failure with its retry,
    // which loads again; an empty answer then shows the empty face.
    void pageFacesFailThenRetryToEmpty_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("empty");
        QTest::newRow("emails") << "emails"
                                << "I couldn't load your mail just now."
                                << "No emails here yet";
        QTest::newRow("notifications") << "notifications"
                                       << "I couldn't load your notifications just now."
                                       << "No notifications";
        QTest::newRow("system alerts") << "alerts"
                                       << "Something went wrong reaching the server. Your accounts are "
                                          "probably fine. I just can't confirm it right now."
                                       << "No alerts";
    }
    void pageFacesFailThenRetryToEmpty()
    {
        QFETCH(QString, page);
        QFETCH(QString, failure);
        QFETCH(QString, empty);
        int fetches = 0;
        std::unique_ptr<QWidget> shown;
        if (page == u"emails") {
            _host.onSequence("GET", "/inbox/threads",
                { FakeReply::json(503, Json { { "error", "down" } }), FakeReply::json(200, threadPage({})) });
            shown = std::make_unique<EmailsPage>(services());
        } else if (page == u"notifications") {
            _host.onSequence("GET", "/push-notification",
                { FakeReply::json(500, Json { { "error", "x" } }), FakeReply::json(200, Json::array()) });
            shown = std::make_unique<NotificationsPage>(services());
        } else {
            SystemAlertsViewModel::Services s;
            s.fetch = [&fetches]() -> QCoro::Task<ConnectionHealthSnapshot> {
                ConnectionHealthSnapshot report;
                report.unavailable = ++fetches == 1;
                co_return report;
            };
            shown = std::make_unique<SystemAlertsPage>(s);
        }
        shown->resize(800, 600);
        shown->show();
        auto* faces = shown->findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(faces->currentFace()->isVisible());
        QStringList texts;
        for (const KitLabel* l : faces->currentFace()->findChildren<KitLabel*>())
            texts << l->text();
        QVERIFY2(texts.contains(failure), qPrintable(texts.join(u'|')));
        PrimaryButton* retry = retryOf(faces);
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::empty);
        texts.clear();
        for (const KitLabel* l : faces->currentFace()->findChildren<KitLabel*>())
            texts << l->text();
        QVERIFY2(texts.contains(empty), qPrintable(texts.join(u'|')));
        // The unfiltered empty inbox offers to connect a mailbox; the others offer nothing.
        auto* action = faces->currentFace()->findChild<PrimaryButton*>();
        QCOMPARE(action ? action->text() : QString(),
            page == u"emails" ? QStringLiteral("Connect an account") : QString());
        if (page == u"alerts")
            QCOMPARE(fetches, 2);
        else
            QCOMPARE(_host.count(), 2);
    }

    // Enter on a notification row marks it read; the row is made again,
    // and the focus stays on that notification's row, with the ring when
    // the keyboard brought it there and without it after a click.
    void enterOnARowKeepsTheFocusThere_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("tabbed to") << true;
        QTest::newRow("clicked") << false;
    }
    void enterOnARowKeepsTheFocusThere()
    {
        QFETCH(bool, byKeyboard);
        _host.onJson("GET", "/push-notification", 200,
            Json::array({ notification("1", false), notification("2", false), notification("3", false) }));
        InboxServices s = services();
        QStringList marked;
        s.markRead = [&marked](QString id) -> QCoro::Task<> {
            marked.append(id);
            co_return;
        };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* page = new NotificationsPage(s);
        column->addWidget(page, 1);
        // What follows the page in the focus chain (the window's menu buttons).
        column->addWidget(new QPushButton(QStringLiteral("After")));
        window.resize(800, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(page->rows().size(), 3);
        auto focusedRow
            = [] { return qobject_cast<CleanNotificationListItem*>(QApplication::focusWidget()); };
        if (byKeyboard) {
            for (int i = 0; i < 30 && !focusedRow(); ++i)
                QTest::keyClick(
                    QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        } else {
            QTest::mouseClick(page->rows().at(1), Qt::LeftButton);
            QTRY_COMPARE(marked.size(), 1); // a click marks it read too
            QTRY_COMPARE(focusedRow() ? focusedRow()->content().title : QString(), QStringLiteral("Title 2"));
        }
        CleanNotificationListItem* row = focusedRow();
        QVERIFY(row);
        const QString title = row->content().title;
        QCOMPARE(drawsFocusRing(row), byKeyboard);
        if (byKeyboard)
            QVERIFY(!row->content().read);
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_VERIFY(focusedRow() && focusedRow()->content().read);
        QCOMPARE(focusedRow()->content().title, title);
        QCOMPARE(drawsFocusRing(focusedRow()), byKeyboard);
        QVERIFY(marked.contains(title.section(u' ', 1)));
        QVERIFY(fakeSettle());
        QCOMPARE(focusedRow() ? focusedRow()->content().title : QString(), title);
    }

    // A reload of the notifications keeps the rows that show the same, so
    // the focus in them and the scroll stay.
    void notificationsReloadKeepsTheirRows()
    {
        _host.onJson("GET", "/push-notification", 200,
            Json::array({ notification("1", false), notification("2", true) }));
        NotificationsPage page(services());
        page.resize(800, 600);
        page.show();
        QTRY_COMPARE(page.rows().size(), 2);
        QPointer<CleanNotificationListItem> first = page.rows().first();
        QPointer<CleanNotificationListItem> second = page.rows().at(1);
        _host.onJson("GET", "/push-notification", 200,
            Json::array({ notification("1", true), notification("2", true) }));
        page.viewModel()->load();
        // The kept row stands alone until the next layout pass builds the
        // other one again: wait for both.
        QTRY_VERIFY(page.rows().size() == 2 && page.rows().first()->content().read);
        QVERIFY(!first); // its read state changed: made again
        QCOMPARE(page.rows().at(1), second.data()); // the same: kept
    }

    // Zoomed in at the same width, each row of a lazily built list is as
    // tall as its content at the new zoom: its lower lines are not cut and
    // the rows do not overlap.
    void listRowsGrowWithTheZoom_data()
    {
        QTest::addColumn<bool>("emails");
        QTest::newRow("notifications") << false;
        QTest::newRow("emails") << true;
    }
    void listRowsGrowWithTheZoom()
    {
        QFETCH(bool, emails);
        _host.onJson("GET", "/push-notification", 200,
            Json::array({ notification("1", false), notification("2", true) }));
        _host.onJson("GET", "/inbox/threads", 200, threadPage({ "a", "b" }));
        ZoomScope scope;
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        NotificationsPage* notifications = nullptr;
        EmailsPage* mail = nullptr;
        if (emails)
            column->addWidget(mail = new EmailsPage(services()));
        else
            column->addWidget(notifications = new NotificationsPage(services()));
        const auto rows = [&] {
            QList<QWidget*> out;
            if (mail) {
                for (InboxTapRow* row : mail->rows())
                    out << row;
            } else {
                for (CleanNotificationListItem* row : notifications->rows())
                    out << row;
            }
            return out;
        };
        scope.resize(800, 600);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QTRY_COMPARE(rows().size(), 2);
        const auto fitted = [&] {
            const QList<QWidget*> shown = rows();
            for (QWidget* row : shown) {
                const int needed = row->layout() && row->layout()->hasHeightForWidth()
                    ? row->layout()->totalHeightForWidth(row->width())
                    : row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                               : row->sizeHint().height();
                if (row->height() != needed)
                    return false;
            }
            return shown.size() == 2;
        };
        QTRY_VERIFY(fitted());
        const int before = rows().first()->height();
        scope.setFactor(2.0);
        QTRY_VERIFY(rows().size() == 2 && rows().first()->height() > before * 3 / 2);
        QTRY_VERIFY(fitted());
    }

    void showOlderKeepsTheRowsOnShow()
    {
        _host.onSequence("GET", "/inbox/threads",
            { FakeReply::json(200, threadPage({ "a", "b" }, "c1")), FakeReply::json(200, threadPage({ "c" })),
                FakeReply::json(200, threadPage({ "z", "a" })) });
        EmailsPage page(services());
        QTRY_COMPARE(page.rows().size(), 2);
        QPointer<InboxTapRow> first = page.rows().first();
        QVERIFY(page.showOlderButton());
        page.viewModel()->loadMore();
        QTRY_COMPARE(page.rows().size(), 3);
        QCOMPARE(page.rows().first(), first.data()); // kept, not rebuilt
        QVERIFY(!page.showOlderButton());
        // A refresh whose first rows differ builds the list again.
        page.viewModel()->load(false);
        QTRY_COMPARE(page.rows().size(), 2);
        QTRY_VERIFY(!first);
        QCOMPARE(keysOf(page.viewModel()->state().threads), QStringList({ "z", "a" }));
    }

    void healthReportShapes()
    {
        _host.onJson("GET", "/bios/connections/health-issues", 200,
            Json { { "status", "success" },
                { "data",
                    { { "issues",
                          Json::array({ Json { { "connectionId", "c1" }, { "provider", "google" } }, 4 }) },
                        { "quiet", "none" } } } });
        ConnectionHealthSnapshot report
            = runTask(ConnectionSettingsService(&DioClient::instance()).fetchHealthIssues());
        QVERIFY(!report.unavailable);
        QCOMPARE(report.issues.size(), 1);
        QVERIFY(report.quiet.isEmpty());

        _host.onJson("GET", "/bios/connections/health-issues", 200, Json::array());
        QVERIFY(runTask(ConnectionSettingsService(&DioClient::instance()).fetchHealthIssues()).unavailable);
        _session.debugLines.clear();
        _host.onJson("GET", "/bios/connections/health-issues", 500, Json { { "error", "x" } });
        report = runTask(ConnectionSettingsService(&DioClient::instance()).fetchHealthIssues());
        QVERIFY(report.unavailable && report.isEmpty());
        QCOMPARE(
            _session.debugLines.filter("[ConnectionSettingsService] fetchHealthIssues error: ").size(), 1);
    }

    void alertsReconnectOneAtATime()
    {
        ConnectionHealthSnapshot report;
        report.issues = { ConnectionHealthIssue::fromJson(
                              Json { { "connectionId", "c1" }, { "provider", "instagram" },
                                  { "action", "reconnect" }, { "providerAccountId", "acct-1" } }),
            ConnectionHealthIssue::fromJson(Json { { "connectionId", "c2" }, { "provider", "instagram" },
                { "action", "reconnect" }, { "providerAccountId", "acct-2" } }),
            ConnectionHealthIssue::fromJson(Json { { "connectionId", "c3" }, { "provider", "employee_hub" },
                { "providerAccountId", "acct-3" } }) };
        report.quiet = { ConnectionQuietStream::fromJson(Json { { "id", "q1" } }),
            ConnectionQuietStream::fromJson(
                Json { { "id", "q2" }, { "meta", { { "connectionId", "c9" } } } }) };
        int loads = 0;
        QList<QString> connects;
        bool finish = false;
        SystemAlertsViewModel::Services s;
        s.fetch = [&]() -> QCoro::Task<ConnectionHealthSnapshot> {
            ++loads;
            const ConnectionHealthSnapshot copy = report; // a capture named in co_return may be moved from
            co_return copy;
        };
        s.reconnect = [&](QString provider, std::optional<QString>, QString title) -> QCoro::Task<bool> {
            connects.append(provider + "/" + title);
            while (!finish)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return true;
        };
        s.push = [this](const QString& location) { _pushed.append(location); };
        SystemAlertsViewModel vm(s);
        vm.load();
        QTRY_VERIFY(vm.state().report.isSettled());
        // Two accounts of one service carry their account ids; a single one does not.
        QCOMPARE(vm.accountLineFor(report.issues.at(0)).value_or(QString()), QStringLiteral("acct-1"));
        QVERIFY(!vm.accountLineFor(report.issues.at(2)));

        vm.reconnect(report.issues.at(0));
        vm.reconnect(report.issues.at(1)); // refused while one runs
        QCOMPARE(vm.state().reconnecting.value_or(QString()), QStringLiteral("c1"));
        QTRY_COMPARE(connects.size(), 1);
        finish = true;
        QTRY_VERIFY(!vm.state().reconnecting);
        QTRY_COMPARE(loads, 2); // reloaded after the connect ended
        QCOMPARE(connects.size(), 1);

        vm.openQuietStream(report.quiet.at(0)); // no connection: nothing opens
        vm.openQuietStream(report.quiet.at(1));
        vm.openIssue(report.issues.at(2));
        QCOMPARE(_pushed, QStringList({ "/settings/accounts", "/settings/accounts" }));
    }
};

VESK_TEST_MAIN(TestInbox)
#include "tst_inbox.moc"
