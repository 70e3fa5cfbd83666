#include "account_state/account_scope.h"
#include "account_state/change_feed.h"
#include "feed_recorder.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace {

const QList<ChangeKind> everyKind { ChangeKind::contact, ChangeKind::contactList, ChangeKind::goal,
    ChangeKind::sourceAdapter, ChangeKind::subject, ChangeKind::playbook, ChangeKind::followUpPlan,
    ChangeKind::note, ChangeKind::task, ChangeKind::tracker, ChangeKind::supportedLeader,
    ChangeKind::dashboardConfig };

// A page that follows one kind and counts what it heard.
struct Page : QObject {
    int deliveries = 0;
    QList<Change> heard;

    explicit Page(ChangeKind kind)
    {
        ChangeFeed::current().subscribe(this, { kind }, [this](const ChangeBatch& batch) {
            ++deliveries;
            heard << batch.changes;
        });
    }
};

// Lets the event loop run the turn's delivery.
void nextTurn()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// The account scope's change feed: what one turn published reaches each
// subscriber of its kind once, never the writer, and ends with the scope.
class TstChangeFeed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ChangeFeed::current().flush(); }

    // For every kind: a write told to the feed reaches each open page that
    // follows that kind, once, however often it was published in the turn;
    // the writer and the pages of other kinds hear nothing.
    void aWriteReachesEveryPageOfItsKindOnce_data()
    {
        QTest::addColumn<int>("kind");
        const char* names[] = { "contact", "contact list", "goal", "source adapter", "subject", "playbook",
            "follow-up plan", "note", "task", "tracker", "supported leader", "dashboard config" };
        static_assert(std::size(names) == 12);
        QCOMPARE(everyKind.size(), qsizetype(std::size(names)));
        for (int i = 0; i < everyKind.size(); ++i)
            QTest::newRow(names[i]) << int(everyKind[i]);
    }
    void aWriteReachesEveryPageOfItsKindOnce()
    {
        QFETCH(int, kind);
        const ChangeKind written = ChangeKind(kind);
        std::vector<std::unique_ptr<Page>> pages;
        for (const ChangeKind other : everyKind)
            pages.push_back(std::make_unique<Page>(other));
        Page first(written);
        Page second(written);
        Page writer(written);

        ChangeFeed::current().publish(written, QStringLiteral("r1"), ChangeWhat::updated, &writer);
        ChangeFeed::current().publish(written, QStringLiteral("r1"), ChangeWhat::updated, &writer);
        ChangeFeed::current().publish(written, QStringLiteral("r2"), ChangeWhat::deleted, &writer);
        QCOMPARE(first.deliveries, 0); // at the end of the turn, not during it
        nextTurn();
        const QList<Change> expected { Change { written, QStringLiteral("r1"), ChangeWhat::updated },
            Change { written, QStringLiteral("r2"), ChangeWhat::deleted } };
        for (const Page* page : { &first, &second }) {
            QCOMPARE(page->deliveries, 1);
            QCOMPARE(page->heard, expected);
        }
        QCOMPARE(writer.deliveries, 0);
        for (std::size_t i = 0; i < pages.size(); ++i)
            QCOMPARE(pages[i]->deliveries, everyKind[int(i)] == written ? 1 : 0);
        nextTurn();
        QCOMPARE(first.deliveries, 1);
    }

    // A page following several kinds hears one turn's writes of all of
    // them at once; a change published twice, once by another than the
    // page itself, reaches it.
    void oneDeliveryPerTurnForAPageOfSeveralKinds()
    {
        FeedRecorder page({ ChangeKind::contact, ChangeKind::contactList });
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c1"), ChangeWhat::deleted, &page);
        ChangeFeed::current().publish(ChangeKind::contactList, QStringLiteral("l1"), ChangeWhat::updated);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c1"), ChangeWhat::deleted);
        ChangeFeed::current().publish(ChangeKind::goal, QString(), ChangeWhat::updated);
        nextTurn();
        QCOMPARE(page.deliveries, 1);
        QCOMPARE(page.changes,
            QList<Change>({ Change { ChangeKind::contact, QStringLiteral("c1"), ChangeWhat::deleted },
                Change { ChangeKind::contactList, QStringLiteral("l1"), ChangeWhat::updated } }));
        ChangeBatch batch { page.changes };
        QVERIFY(batch.deleted(ChangeKind::contact, QStringLiteral("c1")));
        QVERIFY(!batch.deleted(ChangeKind::contactList, QStringLiteral("l1")));
        QVERIFY(batch.touches(ChangeKind::contactList, QStringLiteral("l1")));
        QVERIFY(!batch.touches(ChangeKind::contact, QStringLiteral("c2")));
        const ChangeBatch any { { Change { ChangeKind::goal, QString(), ChangeWhat::updated } } };
        QVERIFY(any.touches(ChangeKind::goal, QStringLiteral("g9"))); // names none: may be any
        QVERIFY(any.ids(ChangeKind::goal, ChangeWhat::updated).isEmpty());
    }

    // A page that closes while the turn's changes wait, or that a
    // handler ends, is not told; a write published by a handler goes out
    // in the next turn.
    void pagesThatEndAreNotTold()
    {
        auto gone = std::make_unique<Page>(ChangeKind::note);
        auto closedByTheFirst = std::make_unique<Page>(ChangeKind::note);
        QObject closer;
        int told = 0;
        ChangeFeed::current().subscribe(&closer, { ChangeKind::note }, [&](const ChangeBatch&) {
            ++told;
            closedByTheFirst.reset();
            ChangeFeed::current().publish(ChangeKind::task, QStringLiteral("t1"), ChangeWhat::created);
        });
        Page tasks(ChangeKind::task);
        ChangeFeed::current().publish(ChangeKind::note, QStringLiteral("n1"), ChangeWhat::created);
        gone.reset();
        nextTurn();
        QCOMPARE(told, 1);
        QVERIFY(!closedByTheFirst);
        QTRY_COMPARE(tasks.deliveries, 1);
    }

    // The feed belongs to the account scope: a team switch ends it with its
    // subscriptions and what it had not told yet; the next scope's feed is
    // a new one.
    void aScopeEndEndsTheFeed()
    {
        Page old(ChangeKind::contact);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c1"), ChangeWhat::updated);
        runTask(AccountScope::end(ScopeEnd::teamSwitch));
        nextTurn();
        QCOMPARE(old.deliveries, 0);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c2"), ChangeWhat::updated);
        nextTurn();
        QCOMPARE(old.deliveries, 0); // it followed the ended scope's feed
        Page fresh(ChangeKind::contact);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c3"), ChangeWhat::updated);
        nextTurn();
        QCOMPARE(fresh.deliveries, 1);
    }
};

QTEST_MAIN(TstChangeFeed)
#include "tst_change_feed.moc"
