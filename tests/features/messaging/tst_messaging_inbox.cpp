#include "data/direct_messages/message_times.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "features/messaging/messaging_inbox_view_model.h"
#include "features/messaging/messaging_page.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/lazy_row_column.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QtTest>

namespace {

Json account(const char* platform, const char* userId, const char* name, Json metadata = nullptr)
{
    Json a { { "id", std::string("a-") + userId }, { "platform", platform }, { "platformUserId", userId },
        { "displayName", name } };
    if (!metadata.is_null())
        a["metadata"] = metadata;
    return a;
}

Json conversation(const std::string& id, const char* updated, int unread = 0)
{
    Json c { { "id", id }, { "unread_count", unread }, { "snippet", "hello " + id },
        { "participants",
            { { "data", Json::array({ Json { { "id", "c-" + id }, { "name", "Dana " + id } } }) } } } };
    if (updated)
        c["updated_time"] = updated;
    return c;
}

Json page(const Json& conversations)
{
    return Json { { "data", { { "data", conversations } } } };
}

QStringList ids(const QList<SocialConversation>& list)
{
    QStringList out;
    for (const SocialConversation& c : list)
        out.append(c.id);
    return out;
}

} // namespace

class TestMessagingInbox : public QObject {
    Q_OBJECT

private:
    FakeHost _host;
    SignedInSession _session;
    QStringList _console;
    QStringList _pushed;
    QDateTime _now;
    // Held answers of the social conversations, by page id.
    QList<FakeResponder> _held;
    bool _holdSocial = false;
    Json _socialAccounts;
    Json _whatsAppAccounts;

    MessagingServices services()
    {
        MessagingServices s;
        s.now = [this] { return _now; };
        s.console
            = [this](const QString& level, const QString& line) { _console.append(level + ": " + line); };
        s.push = [this](const QString& location) { _pushed.append(location); };
        return s;
    }

    void serveDefaults()
    {
        _host.on("GET", "*", [this](const FakeRequest& request, FakeResponder& responder) {
            if (request.path.startsWith(QStringLiteral("/sm-accounts"))) {
                const bool social
                    = request.queryValue(QStringLiteral("category")) == QStringLiteral("SOCIAL");
                responder.json(200,
                    Json { { "data", { { "accounts", social ? _socialAccounts : _whatsAppAccounts } } } });
            } else if (request.path == QStringLiteral("/whatsapp/messaging/conversations")) {
                responder.json(200, page(Json::array({ conversation("+4915", "2026-03-05T09:00:00Z", 2) })));
            } else if (request.path == QStringLiteral("/social-messaging/conversations")) {
                if (_holdSocial) {
                    _held.append(responder);
                    return;
                }
                const QString pageId = request.queryValue(QStringLiteral("pageId"));
                if (request.hasQueryItem(QStringLiteral("igAccountId")))
                    responder.json(200, page(Json::array({ conversation("ig-t", "2026-03-05T11:00:00Z") })));
                else
                    responder.json(200,
                        page(Json::array(
                            { conversation("fb-" + pageId.toStdString(), "2026-03-05T10:00:00Z", 1),
                                conversation("fb-old", nullptr) })));
            } else {
                responder.json(404, Json::object());
            }
        });
    }

    int socialRequests() const
    {
        return _host.requests("GET", QStringLiteral("/social-messaging/conversations")).size();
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
        _console.clear();
        _pushed.clear();
        _held.clear();
        _holdSocial = false;
        _session.debugLines.clear();
        _now = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        _socialAccounts = Json::array({ account("FACEBOOK", "p1", "Cafe Page"),
            account("facebook", "u1", "Owner", Json { { "pages", Json::array({ "p1" }) } }),
            account("INSTAGRAM", "ig1", "Cafe IG", Json { { "linkedFacebookPageId", "p1" } }),
            account("INSTAGRAM", "ig2", "Lost IG", Json { { "linkedFacebookPageId", "" } }),
            account("TWITTER", "t1", "Cafe X") });
        _whatsAppAccounts = Json::array(
            { account("WHATSAPP", "w1", "Cafe WA",
                  Json { { "phoneNumbers", Json::array({ Json { { "displayPhoneNumber", "+49 151" } } }) } }),
                account("WHATSAPP", "w2", "Second WA") });
        serveDefaults();
    }

    void accountsAreFilteredAndEveryInboxMerged()
    {
        MessagingInboxViewModel vm(services());
        vm.loadAccounts();
        QTRY_VERIFY(!vm.state().loadingAccounts());
        QStringList kept;
        for (const SMAccount& a : vm.state().accounts())
            kept.append(a.platformUserId.value_or(QString()));
        // The Facebook user with Pages and the platform not live are dropped.
        QCOMPARE(kept, QStringList({ "p1", "ig1", "ig2", "w1", "w2" }));
        QTRY_VERIFY(!vm.state().loadingConversations());
        QTRY_COMPARE(ids(vm.state().conversations()), QStringList({ "ig-t", "fb-p1", "+4915", "fb-old" }));
        // One request per Page and linked Instagram account; the unlinked one
        // is skipped with a line and no error.
        QCOMPARE(socialRequests(), 2);
        QCOMPARE(
            _session.debugLines.filter("[MessagingPage] IG account ig2 has no linkedFacebookPageId").size(),
            1);
        QVERIFY(_console.filter("error:").isEmpty());
        QCOMPARE(_console.filter("All accounts: [FACEBOOK(p1), facebook(u1)").size(), 1);
        QCOMPARE(vm.ageOf(vm.state().conversations().last()), QString());
        QCOMPARE(vm.accountLabelFor(vm.state().conversations().at(2)).value_or(QString()),
            QStringLiteral("+49 151"));
        QCOMPARE(vm.accountLabelFor(vm.state().conversations().first()).value_or(QString()),
            QStringLiteral("Cafe IG"));
    }

    void rowsGrowAsAccountsAnswerAndAStaleLoadIsDropped()
    {
        _holdSocial = true;
        MessagingInboxViewModel vm(services());
        vm.loadAccounts();
        QTRY_COMPARE(_held.size(), 2);
        // WhatsApp answered already; the held Pages have not.
        QTRY_COMPARE(ids(vm.state().conversations()), QStringList({ "+4915" }));
        QVERIFY(!vm.state().loadingConversations());

        // A filter change while the first load's answers are still out.
        vm.togglePlatform(QStringLiteral("FACEBOOK"));
        QTRY_COMPARE(_held.size(), 3);
        QVERIFY(vm.state().loadingConversations());
        QVERIFY(vm.state().conversations().isEmpty());
        const Json stale = page(Json::array({ conversation("stale", "2026-03-05T11:59:00Z") }));
        _held[0].json(200, stale);
        _held[1].json(200, stale);
        QVERIFY(fakeSettle());
        QVERIFY(vm.state().conversations().isEmpty());
        _held[2].json(200, page(Json::array({ conversation("fresh", "2026-03-05T10:00:00Z") })));
        QTRY_COMPARE(ids(vm.state().conversations()), QStringList({ "fresh" }));
        QVERIFY(!vm.state().loadingConversations());
    }

    void cacheServesFilterFlipsForAMinute()
    {
        MessagingInboxViewModel vm(services());
        vm.loadAccounts();
        QTRY_COMPARE(vm.state().conversations().size(), 4);
        const int before = _host.count();
        vm.togglePlatform(QStringLiteral("INSTAGRAM"));
        QTRY_COMPARE(ids(vm.state().conversations()), QStringList({ "ig-t" }));
        QCOMPARE(_host.count(), before); // the cached list, no request
        vm.togglePlatform(QStringLiteral("INSTAGRAM"));
        // The WhatsApp accounts always bring up the loading state; the lists
        // still come from the cache.
        QTRY_COMPARE(vm.state().conversations().size(), 4);
        QCOMPARE(_host.count(), before);

        _now = _now.addSecs(61);
        vm.togglePlatform(QStringLiteral("INSTAGRAM"));
        QTRY_COMPARE(socialRequests(), 3);

        // A refresh empties the cache: the filtered account is asked again.
        vm.loadAccounts(true);
        QTRY_COMPARE(socialRequests(), 4);
    }

    void failedAccountsAndFailedInboxes()
    {
        _host.on("GET", "/sm-accounts/*", [](const FakeRequest& request, FakeResponder& responder) {
            if (request.queryValue(QStringLiteral("category")) == QStringLiteral("WHATSAPP"))
                responder.json(500, Json { { "error", "x" } });
            else
                responder.json(200, Json { { "data", { { "accounts", Json::array() } } } });
        });
        _host.on("GET", "/sm-accounts", [](const FakeRequest&, FakeResponder& responder) {
            responder.json(500, Json { { "error", "x" } });
        });
        MessagingInboxViewModel vm(services());
        vm.loadAccounts();
        QTRY_COMPARE(vm.state().accountsLoad.error(), QStringLiteral("Failed to load accounts"));
        QVERIFY(!vm.state().loadingAccounts());

        // One inbox failing leaves the others on show.
        _host.clearRoutes();
        serveDefaults();
        _host.onJson("GET", "/whatsapp/messaging/conversations", 502, Json { { "error", "down" } });
        vm.loadAccounts(true);
        QTRY_VERIFY(!vm.state().accountsLoad.failure() && !vm.state().loadingAccounts());
        QTRY_COMPARE(ids(vm.state().conversations()), QStringList({ "ig-t", "fb-p1", "fb-old" }));
        QTRY_COMPARE(_console.filter("error: Error loading WhatsApp conversations: ").size(), 1);
    }

    // A refresh overtakes a first load still waiting for its accounts: the
    // overtaken answers, arriving last, neither replace the accounts nor
    // load conversations for them.
    void overtakenAccountsAnswerIsDropped()
    {
        QList<std::pair<bool, FakeResponder>> heldAccounts; // social?, responder
        _host.clearRoutes();
        _host.on("GET", "*", [&heldAccounts](const FakeRequest& request, FakeResponder& responder) {
            if (request.path.startsWith(QStringLiteral("/sm-accounts")))
                heldAccounts.append(
                    { request.queryValue(QStringLiteral("category")) == QStringLiteral("SOCIAL"),
                        responder });
            else
                responder.json(200, page(Json::array()));
        });
        const auto answer = [&heldAccounts](qsizetype from, const Json& social) {
            for (qsizetype i = from; i < from + 2; ++i)
                heldAccounts[i].second.json(200,
                    Json { { "data", { { "accounts", heldAccounts[i].first ? social : Json::array() } } } });
        };
        MessagingInboxViewModel vm(services());
        vm.loadAccounts();
        QTRY_COMPARE(heldAccounts.size(), 2);
        vm.loadAccounts(true);
        QTRY_COMPARE(heldAccounts.size(), 4);
        answer(2, Json::array({ account("FACEBOOK", "p2", "New Page") }));
        QTRY_VERIFY(!vm.state().loadingAccounts());
        QTRY_COMPARE(socialRequests(), 1);
        answer(0, _socialAccounts);
        QVERIFY(fakeSettle());
        QVERIFY(vm.state().accountsLoad.isLoaded());
        QCOMPARE(vm.state().accounts().size(), 1);
        QCOMPARE(vm.state().accounts().first().platformUserId.value_or(QString()), QStringLiteral("p2"));
        QCOMPARE(socialRequests(), 1);
    }

    // The page: failed accounts show the failure with "Retry", which loads
    // the accounts again; the conversations then show in the faces' content.
    void pageFailureRetriesIntoTheList()
    {
        _host.clearRoutes();
        for (const char* path : { "/sm-accounts", "/sm-accounts/*" })
            _host.on("GET", path, [](const FakeRequest&, FakeResponder& responder) {
                responder.json(500, Json { { "error", "x" } });
            });
        MessagingPage page(services());
        page.resize(900, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QCOMPARE(faces->content(), page.list());
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QCOMPARE(page.shownMessage(), QStringLiteral("Failed to load accounts"));
        QStringList texts;
        for (const KitLabel* l : faces->currentFace()->findChildren<KitLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Failed to load accounts")));
        auto* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Retry"));

        _host.clearRoutes();
        serveDefaults();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QTRY_COMPARE(page.list()->count(), 4);
        QVERIFY(page.shownMessage().isEmpty());
    }

    void filtersLabelsAndOptions()
    {
        MessagingInboxViewModel vm(services());
        vm.loadAccounts();
        QTRY_COMPARE(vm.state().conversations().size(), 4);
        QCOMPARE(vm.platformFilterLabel(), QStringLiteral("All platforms"));
        QCOMPARE(vm.accountFilterLabel(), QStringLiteral("All accounts"));
        QStringList options;
        for (const MessagingAccountOption& o : vm.accountOptions())
            options.append(o.key + "=" + o.label);
        // Two WhatsApp accounts give one option, labelled from the first.
        QCOMPARE(options,
            QStringList({ "facebook:p1=Cafe Page", "instagram:ig1=Cafe IG", "instagram:ig2=Lost IG",
                "whatsapp:user=+49 151" }));

        vm.toggleAccount(QStringLiteral("whatsapp:user"));
        QCOMPARE(vm.accountFilterLabel(), QStringLiteral("+49 151"));
        QCOMPARE(ids(vm.visibleConversations()), QStringList({ "+4915" }));
        vm.toggleAccount(QStringLiteral("facebook:p1"));
        QCOMPARE(vm.accountFilterLabel(), QStringLiteral("2 accounts"));
        QCOMPARE(ids(vm.visibleConversations()), QStringList({ "fb-p1", "+4915", "fb-old" }));

        // Deselecting WhatsApp while another platform stays drops its key.
        vm.toggleAccount(QStringLiteral("whatsapp:user"));
        vm.toggleAccount(QStringLiteral("facebook:p1"));
        vm.togglePlatform(QStringLiteral("FACEBOOK"));
        vm.togglePlatform(QStringLiteral("WHATSAPP"));
        QCOMPARE(vm.platformFilterLabel(), QStringLiteral("2 platforms"));
        vm.toggleAccount(QStringLiteral("whatsapp:user"));
        vm.toggleAccount(QStringLiteral("facebook:p1"));
        vm.togglePlatform(QStringLiteral("WHATSAPP"));
        QCOMPARE(vm.state().selectedAccountKeys, QStringList({ "facebook:p1" }));
        // Deselecting the last platform leaves the account filter as it was.
        vm.togglePlatform(QStringLiteral("FACEBOOK"));
        QCOMPARE(vm.state().selectedAccountKeys, QStringList({ "facebook:p1" }));

        vm.togglePlatform(QStringLiteral("TELEGRAM"));
        vm.togglePlatform(QStringLiteral("TWITTER"));
        QVERIFY(vm.isUnsupportedSelected());
        QCOMPARE(vm.comingSoonText(), QStringLiteral("Telegram and Twitter messaging coming soon"));
        QVERIFY(vm.accountOptions().isEmpty());
        QVERIFY(vm.state().conversations().isEmpty());
        QCOMPARE(
            _console.filter("warn: All selected platforms are unsupported, showing coming soon").size(), 2);
        vm.togglePlatform(QStringLiteral("FACEBOOK"));
        QVERIFY(!vm.isUnsupportedSelected());
        QTRY_COMPARE(ids(vm.state().conversations()), QStringList({ "fb-p1", "fb-old" }));
    }

    void threadRouteAndSnapshot()
    {
        SocialConversation c = SocialConversation::fromJson(
            Json { { "id", "t/1?x" },
                { "participants",
                    { { "data",
                        Json::array({ Json { { "id", "ig-9" }, { "name", "Us" } },
                            Json { { "id", "c&7" }, { "name", "Dana & Co" } } }) } } } },
            QStringLiteral("p 1"), QStringLiteral("instagram"), QStringLiteral("ig-9"));
        QCOMPARE(MessagingInboxViewModel::threadRoute(c),
            QStringLiteral("/messaging/t%2F1%3Fx?platform=instagram&pageId=p%201&recipientId=c%267"
                           "&igAccountId=ig-9&name=Dana%20%26%20Co"));
        QCOMPARE(QString::fromUtf8(json::dump(MessagingInboxViewModel::snapshotItem(c))),
            QStringLiteral(R"({"id":"t/1?x","platform":"instagram","with":["Us","Dana & Co"],"unread":0})"));
        QCOMPARE(MessagingInboxViewModel::snapshotSummary({}), QStringLiteral("No conversations to show."));
        QCOMPARE(MessagingInboxViewModel::snapshotSummary({ c }), QStringLiteral("1 conversations"));
        c.unreadCount = 3;
        QCOMPARE(
            MessagingInboxViewModel::snapshotSummary({ c, c }), QStringLiteral("2 conversations, 6 unread"));

        MessagingInboxViewModel vm(services());
        vm.open(c);
        QCOMPARE(_pushed.size(), 1);
    }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("inbox");
        QTest::addColumn<QString>("mail");
        QTest::newRow("future") << qint64(-30) << "Just now"
                                << "now";
        QTest::newRow("59 s") << qint64(59) << "Just now"
                              << "now";
        QTest::newRow("90 s") << qint64(90) << "1m ago"
                              << "1m";
        QTest::newRow("59m59s") << qint64(3599) << "59m ago"
                                << "59m";
        QTest::newRow("3 h") << qint64(3 * 3600) << "3h ago"
                             << "3h";
        QTest::newRow("23h59m") << qint64(86399) << "23h ago"
                                << "23h";
        QTest::newRow("6d23h") << qint64(6 * 86400 + 23 * 3600) << "6d ago"
                               << "6d";
        QTest::newRow("7 d") << qint64(7 * 86400) << "25 Feb"
                             << "1w";
        QTest::newRow("13 d") << qint64(13 * 86400) << "19 Feb"
                              << "1w";
    }
    void relativeTimes()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, inbox);
        QFETCH(QString, mail);
        const QDateTime now(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
        const QDateTime time = now.addSecs(-secondsAgo);
        QCOMPARE(message_times::inboxAge(time, now), inbox);
        QCOMPARE(message_times::mailAge(time, now), mail);
        // The date of an old row is the day as the time holds it: 5 March in UTC.
        QCOMPARE(
            message_times::inboxAge(QDateTime(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC), now.addDays(9)),
            QStringLiteral("05 Mar"));
    }
};

VESK_TEST_MAIN(TestMessagingInbox)
#include "tst_messaging_inbox.moc"
