#include "data/connections/connection_proposal_api.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

namespace {

Json proposalBody()
{
    return Json { { "proposalId", "p1" }, { "focusNote", "Watching invoices" }, { "degraded", true },
        { "groups",
            Json::array({ Json { { "key", "money" }, { "title", "Money" },
                              { "rows",
                                  Json::array({ Json { { "rowKey", "r1" }, { "condition", "Overdue" } },
                                      Json { { "rowKey", "r2" }, { "condition", "Refund" },
                                          { "ticked", false } } }) } },
                Json { { "key", "people" }, { "title", "People" },
                    { "rows",
                        Json::array({ Json { { "rowKey", "r3" }, { "condition", "New hire" } } }) } } }) } };
}

} // namespace

// The proposal client: reading (wrapped or not, strict kinds), 404 and 409
// by the reply's status, the commit body and the pending list.
class TstConnectionProposalApi : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    ConnectionProposalApi api() const { return ConnectionProposalApi(_f->client.get()); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void proposalIsReadWrappedOrNot_data()
    {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("data member") << true;
        QTest::newRow("bare body") << false;
    }
    void proposalIsReadWrappedOrNot()
    {
        QFETCH(bool, wrapped);
        _f->api.onJson("GET", "/connections/:id/proposal", 200,
            wrapped ? Json { { "data", proposalBody() } } : proposalBody());
        const ConnectionProposalResponse p = runTask(api().getProposal(QStringLiteral("c/7")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/connections/c%2F7/proposal"));
        QCOMPARE(p.proposalId, QStringLiteral("p1"));
        QCOMPARE(p.groups.size(), 2);
        QVERIFY(p.degraded);
        QVERIFY(!p.committedAt);
        QCOMPARE(p.tickedRowCount(), 2); // a row without "ticked" counts as ticked
    }

    void nonObjectBodyIsTheEmptyProposal()
    {
        _f->api.onJson("GET", "/connections/:id/proposal", 200, Json::array({ 1, 2 }));
        const ConnectionProposalResponse p = runTask(api().getProposal(QStringLiteral("c1")));
        QVERIFY(p.groups.isEmpty());
        QVERIFY(p.proposalId.isEmpty());
        QVERIFY(!p.degraded);
    }

    void wrongKindsFailTheRead_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("number for a text") << R"({"proposalId": 42})";
        QTest::newRow("text for the groups") << R"({"groups": "many"})";
        QTest::newRow("text for degraded") << R"({"degraded": "yes"})";
        QTest::newRow("number in a row's actions")
            << R"({"groups": [{"rows": [{"rowKey": "a", "actions": [1]}]}]})";
    }
    void wrongKindsFailTheRead()
    {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, ConnectionProposalResponse::fromJson(Json::parse(body.toStdString())));
    }

    // "Not found" and "already committed" come from the reply's status, not
    // from a "404" or "409" somewhere in its text.
    void statusDecidesNotFoundAndConflict_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected"); // the exception's kind
        QTest::newRow("404 on read") << false << 404 << "not found";
        QTest::newRow("500 whose text says 404") << false << 500 << "other";
        QTest::newRow("409 on commit") << true << 409 << "conflict";
        QTest::newRow("422 whose text says 409") << true << 422 << "other";
    }
    void statusDecidesNotFoundAndConflict()
    {
        QFETCH(bool, commit);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const Json body { { "message", "stream 404 409 gone" } };
        _f->api.onJson(commit ? "POST" : "GET",
            commit ? "/connections/:id/proposal/commit" : "/connections/:id/proposal", status, body);
        QString kind;
        try {
            if (commit)
                runTask(api().commitProposal(QStringLiteral("c1"), {}));
            else
                runTask(api().getProposal(QStringLiteral("c1")));
            kind = QStringLiteral("none");
        } catch (const ConnectionProposalNotFoundException&) {
            kind = QStringLiteral("not found");
        } catch (const ConnectionProposalConflictException&) {
            kind = QStringLiteral("conflict");
        } catch (const HttpError&) {
            kind = QStringLiteral("other");
        }
        QCOMPARE(kind, expected);
    }

    void commitSendsOnlyKeysAndTicks()
    {
        ConnectionProposalResponse p = ConnectionProposalResponse::fromJson(proposalBody());
        p.groups[0].rows[0].condition = QStringLiteral("Reworded");
        p.groups[0].rows[0].edited = true;
        for (DecisionGroupDto& group : p.groups)
            for (DecisionRowDto& row : group.rows)
                row.ticked = false;
        _f->api.onJson("POST", "/connections/:id/proposal/commit", 200,
            Json { { "data", { { "committedAt", "2026-03-05T10:00:00Z" }, { "minted", 2.9 } } } });
        const ConnectionProposalCommitResult result
            = runTask(api().commitProposal(QStringLiteral("c1"), p.groups));
        QCOMPARE(result.committedAt, QStringLiteral("2026-03-05T10:00:00Z"));
        QCOMPARE(result.minted, qint64(2));
        QCOMPARE(json::dump(_f->api.lastRequest().json()),
            json::dump(Json::parse(
                R"({"groups":[{"rows":[{"rowKey":"r1","ticked":false},{"rowKey":"r2","ticked":false}]},
                                      {"rows":[{"rowKey":"r3","ticked":false}]}]})")));
    }

    void pendingListReadsDataAndNeverFailsOnTransport_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("list") << 200 << R"({"data":[{"connectionId":"a"},{"provider":"zoho"},"x",7]})"
                              << QStringList { "a", "" };
        QTest::newRow("not a list") << 200 << R"({"data":{"connectionId":"a"}})" << QStringList {};
        QTest::newRow("bare list") << 200 << R"([{"connectionId":"a"}])" << QStringList {};
        QTest::newRow("server error") << 500 << R"({"message":"down"})" << QStringList {};
    }
    void pendingListReadsDataAndNeverFailsOnTransport()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QStringList, ids);
        _f->api.onJson("GET", "/connections/proposals/pending", status, Json::parse(body.toStdString()));
        QStringList seen;
        for (const PendingConnectorProposal& p : runTask(api().getPendingProposals()))
            seen << p.connectionId;
        QCOMPARE(seen, ids);
    }

    // A connection id that is a number is a reply of the wrong type: the
    // call fails rather than reading it as some text.
    void pendingEntryOfTheWrongTypeFailsTheCall()
    {
        _f->api.onJson("GET", "/connections/proposals/pending", 200,
            Json::parse(R"({"data":[{"connectionId":"a"},{"connectionId":42}]})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(api().getPendingProposals()));
    }

    // What the accounts and settings pages ask: the ids, never a failure,
    // with the client's error toasts left on.
    void pendingIdsForThePages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("logged");
        QTest::newRow("listed") << 200 << R"({"data":[{"connectionId":"a"},{"connectionId":"b"},{}]})"
                                << QStringList { "a", "b" } << QString() << false;
        QTest::newRow("number for an id") << 200 << R"({"data":[{"connectionId":"a"},{"connectionId":42}]})"
                                          << QStringList {} << QString() << true;
        QTest::newRow("server error")
            << 500 << R"({"message":"down"})" << QStringList {}
            << QStringLiteral("toast:error:Server error. Please try again later.") << false;
    }
    void pendingIdsForThePages()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QStringList, ids);
        QFETCH(QString, toast);
        QFETCH(bool, logged);
        _f->api.onJson("GET", "/connections/proposals/pending", status, Json::parse(body.toStdString()));
        const QSet<QString> found = runTask(pendingProposalConnectionIds(api()));
        QCOMPARE(found, QSet<QString>(ids.cbegin(), ids.cend()));
        QCOMPARE(_f->ui->events, toast.isEmpty() ? QStringList {} : QStringList { toast });
        QCOMPARE(_f->debugLines.filter(QStringLiteral("[ConnectionProposalApi] getPendingProposals error: "))
                     .size(),
            logged ? 1 : 0);
    }
};

VESK_TEST_MAIN(TstConnectionProposalApi)
#include "tst_connection_proposal_api.moc"
