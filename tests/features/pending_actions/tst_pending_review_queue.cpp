#include "base/async.h"
#include "data/pending_actions/pending_action_fields.h"
#include "fake_wait.h"
#include "features/pending_actions/pending_action_review_list.h"
#include "features/pending_actions/pending_queue_model.h"
#include "features/pending_actions/pending_queue_view.h"
#include "features/pending_actions/pending_review_list_model.h"
#include "features/pending_actions/review_parts.h"
#include "pending_actions_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Json action(const QString& id, const char* type, int minutesAgo, Json payload = Json::object())
{
    Json record { { "actionType", type }, { "status", "PENDING" },
        { "createdAt",
            json::toStd(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODate)) },
        { "payload", std::move(payload) } };
    if (!id.isEmpty())
        record["id"] = json::toStd(id);
    return record;
}

QStringList rowIds(const QList<PendingReviewRow>& rows)
{
    QStringList out;
    for (const PendingReviewRow& row : rows) {
        if (row.group) {
            QStringList ids;
            for (const Json& item : row.group->items)
                ids << PendingReviewListModel::idOf(item);
            out << QStringLiteral("group(") + ids.join(u',') + u')';
        } else {
            out << PendingReviewListModel::idOf(*row.item);
        }
    }
    return out;
}

Json queuePage(QList<QString> ids, int totalPages, std::optional<int> total = std::nullopt)
{
    Json items = Json::array();
    for (const QString& id : ids)
        items.push_back(Json { { "id", json::toStd(id) }, { "actionType", "DM_REPLY" },
            { "payload", { { "commentAuthorName", "Nobody" } } } });
    Json pagination { { "totalPages", totalPages } };
    if (total)
        pagination["total"] = *total;
    return Json { { "status", "success" }, { "data", { { "items", items }, { "pagination", pagination } } } };
}

} // namespace

// The review list's rows, single and bulk decisions with their guards, and
// the queue's paging, search and failures.
class TstPendingReviewQueue : public QObject {
    Q_OBJECT

    PendingActionsFixture _f;
    QStringList _removed;
    int _refreshes = 0;

    std::unique_ptr<PendingReviewListModel> listOf(QList<Json> items, bool hasMore = false)
    {
        PendingReviewListModel::Callbacks callbacks;
        callbacks.onItemRemoved = [this](QString id) { _removed << id; };
        callbacks.onRefresh = [this]() -> QCoro::Task<> {
            ++_refreshes;
            co_return;
        };
        auto model = std::make_unique<PendingReviewListModel>(_f.services(), callbacks);
        model->setItems(std::move(items), hasMore);
        return model;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_f.start()); }
    void init()
    {
        _f.reset();
        _removed.clear();
        _refreshes = 0;
    }

    void ordersCriticalFirstThenNewest()
    {
        const Json critical { { "criticality", "critical" } };
        auto list = listOf({ action(QStringLiteral("old"), "DM_REPLY", 300),
            action(QStringLiteral("new"), "EMAIL_REPLY", 5), action(QStringLiteral("undated"), "GENERIC", 0),
            action(QStringLiteral("urgent"), "BUDGET_SHIFT", 900, critical),
            action(QStringLiteral("c1"), "COMMENT_REPLY", 20,
                { { "platform", "facebook" }, { "parentPostId", "p1" } }),
            action(QStringLiteral("c2"), "COMMENT_REPLY", 40,
                { { "platform", "facebook" }, { "parentPostId", "p1" } }),
            action(QStringLiteral("c3"), "COMMENT_REPLY", 10,
                { { "platform", "instagram" }, { "parentPostId", "p1" } }),
            action(QStringLiteral("lone"), "COMMENT_REPLY", 1), action(QString(), "COMMENT_REPLY", 2) });
        Json undated = list->items()[2];
        undated.erase("createdAt");
        QList<Json> items = list->items();
        items[2] = undated;
        list->setItems(items, false);
        QCOMPARE(rowIds(list->rows()),
            (QStringList { "urgent", "group(lone)", "new", "group(c3)", "group(c2,c1)", "old", "undated" }));
    }

    void singleDecisions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("approving");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("removed");
        QTest::newRow("lower-case broadcast")
            << "broadcast_post" << true << "/broadcast/pending-actions/a1/approve" << 200
            << "success|Approved|" << true;
        QTest::newRow("reply decline")
            << "DM_REPLY" << false << "/pending-actions/a1/reject" << 200 << "success|Declined|" << true;
        QTest::newRow("501 stays")
            << "EMAIL_REPLY" << true << "/pending-actions/a1/approve" << 501
            << "warning|Not ready to send yet|We are still wiring this up. Your draft is saved." << false;
        QTest::newRow("other error") << "EMAIL_REPLY" << false << "/pending-actions/a1/reject" << 403
                                     << "error|Couldn't decline this|Please try again." << false;
    }
    void singleDecisions()
    {
        QFETCH(QString, type);
        QFETCH(bool, approving);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(bool, removed);
        auto list = listOf({ action(QStringLiteral("a1"), type.toUtf8().constData(), 5) });
        _f.host.onJson("POST", path, status, Json::object());
        const bool broadcast = pending_fields::actionType(list->items().front()) == u"BROADCAST_POST";
        runTask(list->respond(QStringLiteral("a1"), broadcast, approving));
        QCOMPARE(_f.host.count("POST", path), 1);
        QVERIFY(_f.host.lastRequest("POST", path).body.isEmpty());
        QCOMPARE(_f.toasts, QStringList { toast });
        QCOMPARE(_removed.contains(QStringLiteral("a1")), removed);
        QCOMPARE(list->rowAction(QStringLiteral("a1")), PendingActionRowAction::none);
    }

    void guardsKeepTheirChecks_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<bool>("leader");
        QTest::addColumn<QString>("label");
        QTest::newRow("options phase")
            << action(QStringLiteral("x"), "DECISION_DRAFT", 1, { { "phase", "options" } }) << true
            << "Choose reply";
        QTest::newRow("drafted decision")
            << action(QStringLiteral("x"), "DECISION_DRAFT", 1, { { "phase", "drafted" } }) << true << "";
        QTest::newRow("recipients") << action(QStringLiteral("x"), "BROADCAST_POST", 1,
            { { "recipients", Json::array({ Json { { "id", "r" } } }) } })
                                    << true << "Review recipients";
        QTest::newRow("template") << action(QStringLiteral("x"), "DM_REPLY", 1,
            { { "platform", "whatsapp" }, { "messageMode", "template-required" } })
                                  << true << "Pick a template";
        QTest::newRow("calendar, leader") << action(QStringLiteral("x"), "CALENDAR_RSVP", 1) << true << "";
        QTest::newRow("calendar, supporter")
            << action(QStringLiteral("x"), "CALENDAR_RSVP", 1) << false << "Open";
    }
    void guardsKeepTheirChecks()
    {
        QFETCH(Json, record);
        QFETCH(bool, leader);
        QFETCH(QString, label);
        _f.leader = leader;
        auto list = listOf({ record, action(QStringLiteral("plain"), "EMAIL_REPLY", 2) });
        QCOMPARE(list->detailFirstLabel(record).value_or(QString()), label);
        _f.host.onJson("POST", QStringLiteral("/pending-actions/bulk-approve"), 200,
            Json {
                { "status", "success" }, { "data", { { "approvedActionIds", Json::array({ "plain" }) } } } });
        runTask(list->approveAllWithFriction(2));
        const Json sent = _f.host.lastRequest("POST", QStringLiteral("/pending-actions/bulk-approve")).json();
        const Json expected = label.isEmpty() ? Json::array({ "x", "plain" }) : Json::array({ "plain" });
        QVERIFY2(sent["pendingActionIds"] == expected, _f.host.lastRequest().body.constData());
        if (!label.isEmpty())
            QVERIFY(_f.toasts.contains(
                QStringLiteral("info|1 item needs a closer look|Open them one by one to decide.")));
    }

    void bulkApproveAsksAboveTwenty_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("twenty") << 20 << false << "";
        QTest::newRow("twenty-one")
            << 21 << false << "Approve all loaded items?|This approves all 21 items waiting on you.|";
        QTest::newRow("twenty-one with more pages")
            << 21 << true
            << "Approve all loaded items?|This approves the 21 items currently loaded. Items on later pages "
               "won't be included.|";
    }
    void bulkApproveAsksAboveTwenty()
    {
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        QFETCH(QString, dialog);
        QList<Json> items;
        for (int i = 0; i < count; ++i)
            items << action(QStringLiteral("id%1").arg(i), "EMAIL_REPLY", i);
        items << action(QString(), "EMAIL_REPLY", 1);
        auto list = listOf(items, hasMore);
        _f.host.onJson("POST", QStringLiteral("/pending-actions/bulk-approve"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "approvedActionIds", Json::array({ "a", "b" }) },
                        { "failedActionIds", Json::array({ "c" }) } } } });
        _f.confirmAnswers.push_back(true);
        runTask(list->approveAllWithFriction(count));
        QCOMPARE(_f.dialogs.isEmpty() ? QString() : _f.dialogs.front(), dialog);
        QCOMPARE(_f.host.lastRequest().json()["pendingActionIds"].size(), static_cast<std::size_t>(count));
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("warning|2 items sent, 1 could not be sent|") });
        QCOMPARE(_refreshes, 1);
        QVERIFY(!list->isBulkBusy());
    }

    void aFailedBulkKeepsSelectionMode()
    {
        auto list = listOf(
            { action(QStringLiteral("a"), "EMAIL_REPLY", 1), action(QStringLiteral("b"), "EMAIL_REPLY", 2) });
        list->toggleSelectionMode();
        list->toggleSelected(QStringLiteral("b"));
        list->toggleSelected(QString());
        _f.host.onJson("POST", QStringLiteral("/pending-actions/bulk-approve"), 500, Json::object());
        runTask(list->approveSelected());
        QVERIFY(_f.host.lastRequest().json()["pendingActionIds"] == Json::array({ "b" }));
        QCOMPARE(_f.toasts,
            QStringList { QStringLiteral("error|Could not approve those items|Please try again.") });
        QVERIFY(list->selectionMode());
        QCOMPARE(list->selectedIds(), QStringList { QStringLiteral("b") });
        QCOMPARE(_refreshes, 0);
    }

    void aBulkApproveSendsOnlyWhatIsShownSelected()
    {
        PendingSelectionController controller;
        auto list = listOf(
            { action(QStringLiteral("a"), "EMAIL_REPLY", 1), action(QStringLiteral("b"), "EMAIL_REPLY", 2) });
        list->setSelectionController(&controller);
        controller.toggle();
        list->toggleSelected(QStringLiteral("a"));
        list->toggleSelected(QStringLiteral("b"));
        // A new search hides "a"; it stays selected but is not sent.
        list->setItems({ action(QStringLiteral("b"), "EMAIL_REPLY", 2) }, false);
        _f.host.onJson("POST", QStringLiteral("/pending-actions/bulk-approve"), 200,
            Json { { "status", "success" }, { "data", { { "approvedActionIds", Json::array({ "b" }) } } } });
        runTask(list->approveSelected());
        QVERIFY(_f.host.lastRequest().json()["pendingActionIds"] == Json::array({ "b" }));
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("success|1 item sent|") });
        QVERIFY(!controller.selectionMode());
        QVERIFY(list->selectedIds().isEmpty());
        // Switching the controller off clears a selection.
        controller.set(true);
        list->toggleSelected(QStringLiteral("b"));
        controller.set(false);
        QVERIFY(list->selectedIds().isEmpty());
    }

    void declineAllAlwaysAsks()
    {
        auto list = listOf({ action(QStringLiteral("a"), "EMAIL_REPLY", 1) });
        _f.confirmAnswers.push_back(false);
        runTask(list->declineAllWithConfirm());
        QCOMPARE(_f.dialogs,
            QStringList { QStringLiteral("Decline all loaded items?|This declines the 1 items currently "
                                         "loaded. This can't be undone.|") });
        QCOMPARE(_f.host.count(), 0);
    }

    void approvesAGroupAfterAsking()
    {
        auto list = listOf({ action(QStringLiteral("c1"), "COMMENT_REPLY", 2, { { "parentPostId", "p" } }),
            action(QStringLiteral("c2"), "COMMENT_REPLY", 1, { { "parentPostId", "p" } }) });
        const PendingEngagementGroup group = *list->rows().front().group;
        _f.host.onJson("POST", QStringLiteral("/pending-actions/bulk-approve"), 200,
            Json { { "status", "success" }, { "data", Json::object() } });
        _f.confirmAnswers.push_back(true);
        runTask(list->approveGroupWithConfirm(group));
        QCOMPARE(_f.dialogs,
            QStringList { QStringLiteral(
                "Approve all 2 replies on this post?|This sends all 2 drafted replies under this post.|") });
        QVERIFY(_f.host.lastRequest().json()["pendingActionIds"] == Json::array({ "c1", "c2" }));
        QCOMPARE(_f.toasts,
            QStringList { QStringLiteral("warning|Nothing to do|I couldn't find anything to act on.") });
        QVERIFY(!list->approvingGroupKey());
    }

    void rendersCardsAndGroups()
    {
        _f.leader = false;
        PendingActionReviewList list(_f.services(), {});
        list.resize(820, 1500);
        list.setItems({ action(QStringLiteral("d1"), "DECISION_DRAFT", 3,
                            { { "phase", "options" }, { "situation", "Invoice 88 is overdue" } }),
                          action(QStringLiteral("cal"), "CALENDAR_RSVP", 4, { { "title", "Market fair" } }),
                          action(QStringLiteral("c1"), "COMMENT_REPLY", 9,
                              { { "parentPostId", "p" }, { "parentPostText", "Spring menu" },
                                  { "commentText", "Vegan?" }, { "draftText", "Yes!" },
                                  { "commentAuthorName", "Alex" }, { "criticality", "CRITICAL" } }),
                          action(QStringLiteral("c2"), "COMMENT_REPLY", 8,
                              { { "parentPostId", "p" }, { "commentText", "Hours?" } }),
                          action(QStringLiteral("ad"), "AD_SPEND_CHANGE", 30,
                              { { "platform", "META" }, { "currency", "EUR" }, { "currentDailyBudget", 50 },
                                  { "proposedDailyBudget", 75 } }) },
            false);
        list.renderNow();
        list.show();
        QStringList texts;
        for (KitLabel* label : list.findChildren<KitLabel*>())
            texts << label->text();
        for (PrimaryButton* button : list.findChildren<PrimaryButton*>())
            texts << u'[' + button->text() + u']';
        for (const QString& expected :
            { QStringLiteral("[Choose reply]"), QStringLiteral("[Open]"), QStringLiteral("[Approve all (2)]"),
                QStringLiteral("Spring menu"), QStringLiteral("Still working on a reply for this one."),
                QStringLiteral("Meta Ads ·  · EUR 50 → EUR 75/day") })
            QVERIFY2(texts.contains(expected),
                qPrintable(expected + QStringLiteral(" not in ") + texts.join(QStringLiteral(" | "))));
        if (const QString folder = qEnvironmentVariable("VESK_SNAPSHOT_DIR"); !folder.isEmpty()) {
            QTest::qWait(50); // pictures only: the page settles before the grab
            list.grab().save(folder + QStringLiteral("/review_list.png"));
        }
    }

    void aThreadedRowOpensOrTicksOnATap()
    {
        PendingActionReviewList list(_f.services(), {});
        list.resize(820, 900);
        list.setItems(
            { action(QStringLiteral("c1"), "COMMENT_REPLY", 9,
                  { { "parentPostId", "p" }, { "commentText", "Vegan?" }, { "commentAuthorName", "Alex" } }),
                action(QStringLiteral("c2"), "COMMENT_REPLY", 8,
                    { { "parentPostId", "p" }, { "commentAuthorName", "Sam" } }) },
            false);
        list.renderNow();
        list.show();
        auto rowOf = [&list](const QString& author) -> ReviewPanel* {
            for (ReviewPanel* panel : list.findChildren<ReviewPanel*>()) {
                if (panel->accessibleName() == author)
                    return panel;
            }
            return nullptr;
        };
        QVERIFY(rowOf(QStringLiteral("Alex")));
        QTest::mouseClick(rowOf(QStringLiteral("Alex")), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_COMPARE(_f.opened, QStringList { QStringLiteral("/pending-action/c1") });
        list.model()->toggleSelectionMode();
        list.renderNow();
        QTest::mouseClick(rowOf(QStringLiteral("Sam")), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_COMPARE(list.model()->selectedIds(), QStringList { QStringLiteral("c2") });
        QCOMPARE(_f.opened.size(), 1);
        // The tapped row's rebuild leaves the focus on the list.
        auto* mark = list.findChild<QWidget*>(QStringLiteral("selectionMark"));
        QVERIFY(mark);
        mark->setFocus();
        list.model()->toggleSelected(QStringLiteral("c1"));
        list.renderNow();
        QCOMPARE(QApplication::focusWidget(), &list);
    }

    // A render keeps the widget of every row whose record and state did
    // not change, with the focus in it, and the scroll position; a changed
    // row is built again, a row that went leaves the list.
    void aRenderRebuildsOnlyTheRowsThatChanged()
    {
        PendingActionReviewList list(_f.services(), {});
        list.resize(820, 400);
        QList<Json> items;
        for (int i = 0; i < 8; ++i)
            items << action(QStringLiteral("e%1").arg(i), "EMAIL_REPLY", 10 + i,
                Json { { "draftReplyText", json::toStd(QStringLiteral("Draft %1").arg(i)) } });
        list.setItems(items, false);
        list.renderNow();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const auto cardOf = [&list](const QString& draft) -> QWidget* {
            for (KitLabel* label : list.findChildren<KitLabel*>()) {
                if (label->text() == draft)
                    return label->parentWidget();
            }
            return nullptr;
        };
        const QPointer<QWidget> kept = cardOf(QStringLiteral("Draft 6"));
        const QPointer<QWidget> changed = cardOf(QStringLiteral("Draft 1"));
        QVERIFY(kept && changed);
        PrimaryButton* approve = nullptr;
        for (QWidget* w = kept; w && !approve; w = w->parentWidget())
            approve = w->findChild<PrimaryButton*>();
        QVERIFY(approve);
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        approve->setFocus();
        QCOMPARE(QApplication::focusWidget(), approve);
        auto* bar = list.findChild<QScrollArea*>()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();

        items[1]["payload"]["draftReplyText"] = "Draft 1, edited";
        items.removeAt(3);
        list.setItems(items, false);
        list.renderNow();
        QCOMPARE(cardOf(QStringLiteral("Draft 6")), kept.data());
        QCOMPARE(QApplication::focusWidget(), approve);
        QTRY_VERIFY(!changed);
        QVERIFY(cardOf(QStringLiteral("Draft 1, edited")));
        QVERIFY(!cardOf(QStringLiteral("Draft 3")));
        QVERIFY(fakeSettle());
        QCOMPARE(bar->value(), scrolled);
    }

    // A card opens its detail wherever it is pressed: its title, its body, its age line.
    void aCardOpensFromEveryTextOnIt_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("title") << QStringLiteral("Email reply");
        QTest::newRow("body") << QStringLiteral("Thanks for the note");
    }
    void aCardOpensFromEveryTextOnIt()
    {
        QFETCH(QString, label);
        PendingActionReviewList list(_f.services(), {});
        list.resize(820, 600);
        list.setItems({ action(QStringLiteral("e1"), "EMAIL_REPLY", 3,
                          { { "draftReplyText", "Thanks for the note" } }) },
            false);
        list.renderNow();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        KitLabel* target = nullptr;
        for (KitLabel* candidate : list.findChildren<KitLabel*>()) {
            if (candidate->text() == label)
                target = candidate;
        }
        QVERIFY2(target, qPrintable(label));
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        QTRY_COMPARE(_f.opened, QStringList { QStringLiteral("/pending-action/e1") });
    }

    void editSeedsTheComposer()
    {
        auto list = listOf({});
        list->editInChat(QStringLiteral("Body"), QStringLiteral("Title"));
        QCOMPARE(_f.seeds,
            QStringList {
                QStringLiteral("About the draft \"Title\": \"Body\" — here's what I'd change — ") });
    }

    void pagesWithoutSkipping()
    {
        PendingQueueScope scope;
        scope.excludeActionTypes = QStringList { QStringLiteral("BROADCAST_POST") };
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, queuePage({ "p1a", "p1b" }, 3, 0)), FakeReply::json(500, Json::object()),
                FakeReply::json(200, queuePage({ "p2a" }, 3)),
                FakeReply::json(200, queuePage({ "p3a" }, 3)) });
        QList<qint64> totals;
        PendingQueueModel model(scope, _f.services());
        model.setTotalHandler([&totals](qint64 total) { totals << total; });
        runTask(model.refresh());
        QCOMPARE(totals, QList<qint64> { 0 });
        const FakeRequest first = _f.host.lastRequest();
        QCOMPARE(first.queryValue(QStringLiteral("limit")), QStringLiteral("50"));
        QCOMPARE(first.queryValue(QStringLiteral("status")), QStringLiteral("PENDING"));
        QCOMPARE(first.queryValue(QStringLiteral("excludeActionType")), QStringLiteral("BROADCAST_POST"));
        QVERIFY(!first.hasQueryItem(QStringLiteral("actionType")));
        QVERIFY(model.hasMore());
        // A failed second page keeps page 1 and asks for page 2 again.
        runTask(model.loadMore());
        QCOMPARE(model.page(), 1);
        QCOMPARE(model.items().size(), 2);
        QCOMPARE(_f.toasts, QStringList { QStringLiteral("info|Couldn't load more. Pull to retry.|") });
        runTask(model.loadMore());
        QCOMPARE(_f.host.lastRequest().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        runTask(model.loadMore());
        QCOMPARE(_f.host.lastRequest().queryValue(QStringLiteral("page")), QStringLiteral("3"));
        QCOMPARE(model.items().size(), 4);
        QVERIFY(!model.hasMore());
        runTask(model.loadMore());
        QCOMPARE(_f.host.count("GET", QStringLiteral("/pending-actions")), 4);
        model.removeItem(QStringLiteral("p2a"));
        QCOMPARE(model.items().size(), 3);
    }

    // After a quiet reload a failed next page says nothing, yet it ends:
    // the next page can be asked again (it stayed "loading more" before).
    void aQuietReloadsFailedNextPageCanBeAskedAgain()
    {
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, queuePage({ "a" }, 2)), FakeReply::json(200, queuePage({ "a" }, 2)),
                FakeReply::json(500, Json::object()), FakeReply::json(200, queuePage({ "b" }, 2)) });
        PendingQueueModel model(PendingQueueScope {}, _f.services());
        runTask(model.refresh());
        runTask(model.reload());
        runTask(model.loadMore());
        QVERIFY(!model.isLoadingMore());
        QVERIFY(_f.toasts.isEmpty());
        QCOMPARE(model.items().size(), 1);
        runTask(model.loadMore());
        QCOMPARE(_f.host.count("GET", QStringLiteral("/pending-actions")), 4);
        QCOMPARE(_f.host.lastRequest().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(model.items().size(), 2);
        QCOMPARE(model.page(), 2);
    }

    void aRefreshDropsAnOlderPage()
    {
        constexpr int lateMs = 400; // the older page comes this much later
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, queuePage({ "a" }, 2)),
                FakeReply::json(200, queuePage({ "late" }, 2)).after(lateMs),
                FakeReply::json(200, queuePage({ "fresh" }, 1)) });
        PendingQueueModel model(PendingQueueScope {}, _f.services());
        runTask(model.refresh());
        runDetached(model.loadMore());
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 2));
        runTask(model.refresh());
        QTest::qWait(lateMs + 200); // the older page arrives meanwhile
        QVERIFY(fakeSettle());
        QCOMPARE(model.items().size(), 1);
        QCOMPARE(pending_fields::text(model.items().front(), "id"), QStringLiteral("fresh"));
        QCOMPARE(model.page(), 1);
        QVERIFY(!model.isLoadingMore());
    }

    void searchesLoadedRecords()
    {
        _f.host.onJson("GET", QStringLiteral("/pending-actions"), 200,
            Json { { "success", true },
                { "data",
                    { { "items",
                        Json::array({ Json { { "id", "1" }, { "actionType", "COMMENT_REPLY" },
                                          { "payload", { { "commentAuthorName", "Priya Shah" } } } },
                            Json { { "id", "2" }, { "actionType", "EMAIL_REPLY" },
                                { "payload", "not an object" } } }) } } } });
        PendingQueueModel model(PendingQueueScope {}, _f.services());
        runTask(model.refresh());
        model.setSearchQuery(QStringLiteral("  PRIYA "));
        QCOMPARE(model.visible().size(), 1);
        model.setSearchQuery(QStringLiteral("email_reply"));
        QCOMPARE(model.visible().size(), 1);
        model.setSearchQuery(QStringLiteral("nobody"));
        QVERIFY(model.visible().isEmpty());
        model.setSearchQuery(QString());
        QCOMPARE(model.visible().size(), 2);
        QCOMPARE(_f.host.count(), 1);
    }

    void comingBackReloadsQuietly()
    {
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, queuePage({ "a", "b" }, 1)), FakeReply::json(200, queuePage({ "b" }, 1)),
                FakeReply::json(500, Json::object()) });
        QWidget stack;
        auto* layout = new QVBoxLayout(&stack);
        auto* view = new PendingQueueView({}, _f.services());
        layout->addWidget(view);
        stack.show();
        QTRY_COMPARE(view->model()->items().size(), 2);
        // Another page covers it and goes: page 1 again, without the spinner.
        view->hide();
        QList<bool> loadingSeen;
        connect(view->model(), &PendingQueueModel::changed, view,
            [view, &loadingSeen] { loadingSeen << view->model()->isLoading(); });
        view->show();
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 2));
        QTRY_COMPARE(view->model()->items().size(), 1);
        QVERIFY(!loadingSeen.contains(true));
        // A failed quiet reload keeps the records on screen.
        view->hide();
        view->show();
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 3));
        QVERIFY(fakeSettle());
        QCOMPARE(view->model()->items().size(), 1);
        QVERIFY(!view->model()->error());
    }

    void theViewShowsItsStates()
    {
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, Json { { "status", "error" } }), FakeReply::json(200, queuePage({}, 1)),
                FakeReply::json(200, queuePage({ "x" }, 1)) });
        PendingQueueView::Options options;
        options.emptyTitle = QStringLiteral("All caught up");
        options.emptyBody = QStringLiteral("Nothing waits on you.");
        PendingQueueView view(options, _f.services());
        QTRY_COMPARE(view.messageTitle(), QStringLiteral("I couldn't load this."));
        runTask(view.model()->refresh());
        QTRY_COMPARE(view.messageTitle(), QStringLiteral("All caught up"));
        runTask(view.model()->refresh());
        QTRY_COMPARE(view.list()->model()->items().size(), 1);
        QCOMPARE(view.messageTitle(), QString());
        view.setSearchQuery(QStringLiteral("zzz"));
        QTRY_COMPARE(view.messageTitle(), QStringLiteral("Nothing matches your search"));
    }

    // "Try again" on the failure asks for the queue again, and the list,
    // the same one, comes back in its place.
    void theFailuresButtonLoadsAgain()
    {
        _f.host.onSequence("GET", QStringLiteral("/pending-actions"),
            { FakeReply::json(200, Json { { "status", "error" } }),
                FakeReply::json(200, queuePage({ "x" }, 1)) });
        PendingQueueView view({}, _f.services());
        QTRY_COMPARE(view.faces()->phase(), LoadFaces::Phase::failed);
        // The error heads the card and the message says how to try again.
        QVERIFY(view.faces()->faceText());
        QCOMPARE(view.faces()->faceText()->text(), QStringLiteral("Pull down to try again."));
        const QList<ElegantSectionLabel*> headings
            = view.faces()->currentFace()->findChildren<ElegantSectionLabel*>();
        QVERIFY(std::any_of(headings.begin(), headings.end(), [](ElegantSectionLabel* heading) {
            return heading->text() == QStringLiteral("I couldn't load this.");
        }));
        auto* retry = view.faces()->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        Q_EMIT retry->activated();
        QVERIFY(_f.host.waitForRequests("GET", QStringLiteral("/pending-actions"), 2));
        QTRY_COMPARE(view.faces()->phase(), LoadFaces::Phase::content);
        QCOMPARE(view.faces()->currentFace(), view.list());
        QCOMPARE(view.list()->model()->items().size(), 1);
    }
};

VESK_TEST_MAIN(TstPendingReviewQueue)
#include "tst_pending_review_queue.moc"
