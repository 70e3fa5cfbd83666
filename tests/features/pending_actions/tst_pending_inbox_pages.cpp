#include "features/pending_actions/pending_action_review_list.h"
#include "features/pending_actions/pending_inbox_pages.h"
#include "features/pending_actions/pending_queue_model.h"
#include "features/pending_actions/pending_queue_view.h"
#include "features/pending_actions/pending_review_list_model.h"
#include "pending_actions_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/style/app_theme.h"

#include <QTest>

namespace {

Json pageOf(const QList<std::pair<QString, QString>>& records, std::optional<int> total)
{
    Json items = Json::array();
    for (const auto& [id, author] : records)
        items.push_back(Json { { "id", json::toStd(id) }, { "actionType", "COMMENT_REPLY" },
            { "status", "PENDING" }, { "payload", { { "commentAuthorName", json::toStd(author) } } } });
    Json pagination { { "totalPages", 1 } };
    if (total)
        pagination["total"] = *total;
    return Json { { "status", "success" }, { "data", { { "items", items }, { "pagination", pagination } } } };
}

// The deck's stats as "value label", in order.
QStringList statsOf(const ElegantCommandDeck* deck)
{
    QStringList out;
    for (const QWidget* w : deck->findChildren<QWidget*>()) {
        // The figures are plain kit widgets named "value label".
        if (!w->accessibleName().isEmpty() && w->metaObject()->className() == QByteArray("KitWidget"))
            out << w->accessibleName();
    }
    return out;
}

ElegantIconButton* deckAction(const ElegantCommandDeck* deck, const QString& tooltip)
{
    for (ElegantIconButton* b : deck->findChildren<ElegantIconButton*>()) {
        if (b->toolTip() == tooltip)
            return b;
    }
    return nullptr;
}

QString query(const FakeRequest& request, const QString& key)
{
    return request.hasQueryItem(key) ? request.queryValue(key) : QStringLiteral("-");
}

} // namespace

// The approvals and amplify pages: which queue each view asks for, the
// search that narrows without asking again, the server's total in the deck
// and the selection toggle that reaches the list.
class TstPendingInboxPages : public QObject {
    Q_OBJECT

    PendingActionsFixture _f;

    FakeRequest lastQueueRequest()
    {
        const QList<FakeRequest> all = _f.host.requests("GET", QStringLiteral("/pending-actions"));
        return all.isEmpty() ? FakeRequest {} : all.back();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_f.start()); }
    void init()
    {
        _f.reset();
        _f.host.onJson("GET", QStringLiteral("/pending-actions"), 200, pageOf({}, 0));
    }

    void approvalsViewsAskForTheirScope_data()
    {
        QTest::addColumn<std::optional<QString>>("word");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("actionType");
        QTest::addColumn<QString>("empty");
        const QString waiting = QStringLiteral("Nothing is waiting on you");
        const QString pending = QStringLiteral("PENDING");
        QTest::newRow("no word") << std::optional<QString>() << "All" << pending << "-" << waiting;
        QTest::newRow("unknown word")
            << std::optional<QString>(QStringLiteral("reviews")) << "All" << pending << "-" << waiting;
        QTest::newRow("roll-up word") << std::optional<QString>(QStringLiteral("engagement"))
                                      << "Comment replies" << pending << "COMMENT_REPLY" << waiting;
        QTest::newRow("any case") << std::optional<QString>(QStringLiteral("Messaging")) << "Messages"
                                  << pending << "DM_REPLY" << waiting;
        QTest::newRow("calendar")
            << std::optional<QString>(QStringLiteral("calendar")) << "Calendar" << pending
            << "CALENDAR_RSVP,CALENDAR_CONFLICT,CALENDAR_PROPOSE_NEW_TIME,CALENDAR_CREATE,"
               "CALENDAR_UPDATE,CALENDAR_DELETE"
            << waiting;
        QTest::newRow("email") << std::optional<QString>(QStringLiteral("email")) << "Email" << pending
                               << "EMAIL_REPLY,SEQUENCE_STEP" << waiting;
        QTest::newRow("done") << std::optional<QString>(QStringLiteral("done")) << "Done"
                              << "APPROVED,REJECTED,EXPIRED"
                              << "-"
                              << "You haven't handled anything yet";
    }

    void approvalsViewsAskForTheirScope()
    {
        QFETCH(std::optional<QString>, word);
        QFETCH(QString, label);
        QFETCH(QString, status);
        QFETCH(QString, actionType);
        QFETCH(QString, empty);
        ApprovalsPage page(approvals_views::fromWord(word), _f.services());
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 1));
        const FakeRequest request = lastQueueRequest();
        QCOMPARE(query(request, QStringLiteral("status")), status);
        QCOMPARE(query(request, QStringLiteral("actionType")), actionType);
        // A broadcast post never shows on this page, in any view.
        QCOMPARE(query(request, QStringLiteral("excludeActionType")), QStringLiteral("BROADCAST_POST"));
        QCOMPARE(approvals_views::spec(page.view()).label, label);
        QTRY_COMPARE(page.queue()->messageTitle(), empty);
    }

    void aViewChangeKeepsTheSearchAndStartsOver()
    {
        _f.host.clearRoutes();
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, pageOf({ { "c1", "Priya Shah" }, { "c2", "Tom Reyes" } }, 12)),
                FakeReply::json(200, pageOf({ { "e1", "Priya Shah" } }, 3)),
                FakeReply::json(500, Json::object()) });
        ApprovalsPage page(ApprovalsView::calendar, _f.services());
        QTRY_COMPARE(page.total(), std::optional<qint64>(12));
        QTRY_COMPARE(statsOf(page.deck()), QStringList { QStringLiteral("12 waiting on you") });
        page.search()->setText(QStringLiteral("priya"));
        // The stat is the server's total, not what the search leaves.
        QTRY_COMPARE(page.queue()->list()->model()->items().size(), 1);
        QCOMPARE(page.total(), std::optional<qint64>(12));
        page.chooseView(ApprovalsView::calendar);
        QCOMPARE(_f.host.count("GET", QStringLiteral("/pending-actions")), 1);

        page.chooseView(ApprovalsView::email);
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 2));
        QCOMPARE(query(lastQueueRequest(), QStringLiteral("actionType")),
            QStringLiteral("EMAIL_REPLY,SEQUENCE_STEP"));
        QCOMPARE(query(lastQueueRequest(), QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(page.search()->text(), QStringLiteral("priya"));
        QTRY_COMPARE(page.total(), std::optional<qint64>(3));
        QCOMPARE(page.queue()->model()->searchQuery(), QStringLiteral("priya"));

        // Done, picked in the deck's filter, counts what was handled; a failed
        // load keeps the last total.
        QCOMPARE(page.deck()->filterPanel()->settings().filters.front().label, QStringLiteral("Email"));
        page.deck()->filterPanel()->chooseFilter(0, int(ApprovalsView::done));
        QCOMPARE(page.view(), ApprovalsView::done);
        QTRY_COMPARE(page.queue()->messageTitle(), QStringLiteral("I couldn't load this."));
        QCOMPARE(statsOf(page.deck()), QStringList { QStringLiteral("3 handled") });
    }

    void theCountFollowsTheDecisionsTakenOnThePage()
    {
        _f.host.clearRoutes();
        _f.host.onJson("GET", QStringLiteral("/pending-actions"), 200,
            pageOf({ { "c1", "Priya Shah" }, { "c2", "Tom Reyes" } }, 15));
        _f.host.onJson("POST", QStringLiteral("/pending-actions/c1/approve"), 200, Json::object());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/c2/reject"), 200, Json::object());
        ApprovalsPage page(ApprovalsView::all, _f.services());
        QTRY_COMPARE(statsOf(page.deck()), QStringList { QStringLiteral("15 waiting on you") });
        PendingReviewListModel* list = page.queue()->list()->model();
        runTask(list->respond(QStringLiteral("c1"), false, true));
        QTRY_COMPARE(statsOf(page.deck()), QStringList { QStringLiteral("14 waiting on you") });
        runTask(list->respond(QStringLiteral("c2"), false, false));
        QTRY_COMPARE(statsOf(page.deck()), QStringList { QStringLiteral("13 waiting on you") });
    }

    void theDeckFlipsSelectionForTheList()
    {
        _f.host.clearRoutes();
        _f.host.onJson("GET", QStringLiteral("/pending-actions"), 200, pageOf({ { "c1", "Priya" } }, 1));
        ApprovalsPage page(ApprovalsView::all, _f.services());
        QTRY_COMPARE(page.queue()->list()->model()->items().size(), 1);
        ElegantIconButton* toggle = deckAction(page.deck(), QStringLiteral("Select multiple"));
        QVERIFY(toggle);
        Q_EMIT toggle->activated();
        QVERIFY(page.selection()->selectionMode());
        QVERIFY(page.queue()->list()->model()->selectionMode());
        QTRY_VERIFY(deckAction(page.deck(), QStringLiteral("Done selecting")));
        Q_EMIT deckAction(page.deck(), QStringLiteral("Done selecting"))->activated();
        QVERIFY(!page.queue()->list()->model()->selectionMode());
        QVERIFY(deckAction(page.deck(), QStringLiteral("What I'll never send on my own")));
    }

    // Pictures of both pages for a person to look at, light and dark, wide
    // and narrow (only with VESK_SNAPSHOT_DIR).
    void snapshots()
    {
        const QString folder = qEnvironmentVariable("VESK_SNAPSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VESK_SNAPSHOT_DIR not set");
        const QString now = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
        Json items = Json::array({
            Json { { "id", "c1" }, { "actionType", "COMMENT_REPLY" }, { "platform", "instagram" },
                { "status", "PENDING" }, { "createdAt", json::toStd(now) },
                { "payload",
                    { { "parentPostId", "p1" }, { "parentPostText", "Our spring menu is here" },
                        { "commentText", "Is the risotto vegan?" }, { "commentAuthorName", "Priya Shah" },
                        { "commentAuthorHandle", "priya.eats" },
                        { "draftText", "It can be! Ask for the vegan stock." } } } },
            Json { { "id", "c2" }, { "actionType", "COMMENT_REPLY" }, { "platform", "instagram" },
                { "status", "PENDING" }, { "createdAt", json::toStd(now) },
                { "payload",
                    { { "parentPostId", "p1" }, { "commentText", "Open on Sundays?" },
                        { "commentAuthorName", "Tom Reyes" }, { "criticality", "CRITICAL" } } } },
            Json { { "id", "e1" }, { "actionType", "EMAIL_REPLY" }, { "status", "PENDING" },
                { "createdAt", json::toStd(now) }, { "strategyId", "s1" },
                { "payload",
                    { { "subject", "Catering for 40 on Friday" }, { "fromName", "Dana" },
                        { "draftText", "Happy to help — here is our catering menu." } } } },
            Json { { "id", "cal" }, { "actionType", "CALENDAR_RSVP" }, { "status", "PENDING" },
                { "createdAt", json::toStd(now) }, { "payload", { { "title", "Supplier tasting" } } } },
        });
        _f.host.clearRoutes();
        _f.host.onJson("GET", QStringLiteral("/pending-actions"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "items", items }, { "pagination", { { "totalPages", 1 }, { "total", 4 } } } } } });
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            for (const int width : { 1200, 520 }) {
                ApprovalsPage approvals(ApprovalsView::all, _f.services());
                approvals.resize(width, 1100);
                approvals.show();
                QTRY_COMPARE(approvals.queue()->list()->model()->items().size(), 4);
                QTest::qWait(80); // pictures only: the page settles before the grab
                const QString suffix = (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))
                    + (width < 800 ? QStringLiteral("_narrow") : QStringLiteral("_wide"));
                approvals.grab().save(
                    folder + QStringLiteral("/approvals") + suffix + QStringLiteral(".png"));
                AmplifyPage amplify(_f.services());
                amplify.resize(width, 900);
                amplify.show();
                QTRY_VERIFY(!amplify.queue()->model()->isLoading());
                QTest::qWait(80); // pictures only: the page settles before the grab
                amplify.grab().save(folder + QStringLiteral("/amplify") + suffix + QStringLiteral(".png"));
            }
        }
        ThemeController::instance().setDark(false, false);
    }

    void amplifyShowsBroadcastRequestsOnly()
    {
        _f.host.clearRoutes();
        _f.host.onJson("GET", QStringLiteral("/pending-actions"), 200,
            pageOf({ { "b1", "Nora Ikeda" }, { "b2", "Sam Ortiz" } }, 2));
        AmplifyPage page(_f.services());
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 1));
        QCOMPARE(query(lastQueueRequest(), QStringLiteral("actionType")), QStringLiteral("BROADCAST_POST"));
        QCOMPARE(query(lastQueueRequest(), QStringLiteral("excludeActionType")), QStringLiteral("-"));
        QCOMPARE(query(lastQueueRequest(), QStringLiteral("status")), QStringLiteral("PENDING"));
        QCOMPARE(page.controls()->settings().filters.front().label, QStringLiteral("Open"));
        QTRY_COMPARE(page.queue()->list()->model()->items().size(), 2);
        page.search()->setText(QStringLiteral("NORA"));
        QTRY_COMPARE(page.queue()->list()->model()->items().size(), 1);
        QCOMPARE(_f.host.count("GET", QStringLiteral("/pending-actions")), 1);

        page.controls()->chooseFilter(0, int(AmplifyView::handled));
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 2));
        QCOMPARE(
            query(lastQueueRequest(), QStringLiteral("status")), QStringLiteral("APPROVED,REJECTED,EXPIRED"));
        QCOMPARE(page.controls()->settings().filters.front().label, QStringLiteral("Handled"));
        QCOMPARE(page.queue()->model()->searchQuery(), QStringLiteral("NORA"));
    }
};

VESK_TEST_MAIN(TstPendingInboxPages)
#include "tst_pending_inbox_pages.moc"
