#include "data/chat_payloads/decision_draft_action_api.h"
#include "features/dashboard/action_queue_card.h"
#include "features/dashboard/action_queue_card_state.h"
#include "features/dashboard/action_queue_rows.h"
#include "focus_ring_probe.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/recipient_ask/recipient_ask.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(Json)

// Json has no QTest printer: compare and show both sides.
#define COMPARE_JSON(actual, expected)                                                                       \
    QVERIFY2(Json(actual) == Json(expected),                                                                 \
        QByteArray(json::dump(Json(actual)) + " != " + json::dump(Json(expected))).constData())

namespace {

Json item(const std::string& id, Json extra = Json::object())
{
    Json j { { "id", id }, { "source", "Dana" }, { "sourceTimestamp", "2026-01-05T09:00:00Z" },
        { "draft", "Thanks Dana" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

ActionQueue queueOf(const Json& items, Json extra = Json::object())
{
    Json j { { "items", items } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return ActionQueue::fromJson(j);
}

const Json emailOptions = Json::array({ Json { { "channel", "whatsapp" }, { "label", "WhatsApp" } },
    Json { { "channel", "email" }, { "label", "Email" } } });

QStringList ids(const QList<ActionItem>& items)
{
    QStringList out;
    for (const ActionItem& i : items)
        out << i.id;
    return out;
}

} // namespace

class TstActionQueueCard : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _net;
    QList<ActionQueueToast> _toasts;
    std::optional<bool> _answer = true;
    QStringList _asked;
    QSet<QString> _granted;

    std::unique_ptr<ActionQueueCardState> state(const ActionQueue& queue)
    {
        ActionQueueCardServices s = ActionQueueCardServices::live(_net->client.get());
        s.confirm
            = [this](QString title, QString body, QString, QString) -> QCoro::Task<std::optional<bool>> {
            _asked << title + u'|' + body;
            co_return _answer;
        };
        s.hasPermission = [this](const QString& key) { return _granted.contains(key); };
        auto st = std::make_unique<ActionQueueCardState>(queue, s);
        connect(st.get(), &ActionQueueCardState::toastRequested, this,
            [this](const ActionQueueToast& t) { _toasts << t; });
        return st;
    }

    int posts(const QString& pattern) const { return _net->api.count("POST", pattern); }

private Q_SLOTS:
    void init()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        _toasts.clear();
        _asked.clear();
        _answer = true;
        _granted = { QStringLiteral("content_approval"), QStringLiteral("messaging_management") };
    }
    void cleanup() { _net.reset(); }

    void relativeTimeCountsWholeUnits_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "now";
        QTest::newRow("60 s") << qint64(60) << "1m ago";
        QTest::newRow("59 min") << qint64(59 * 60) << "59m ago";
        QTest::newRow("60 min") << qint64(3600) << "1h ago";
        QTest::newRow("23 h 59") << qint64(23 * 3600 + 59 * 60) << "23h ago";
        QTest::newRow("24 h") << qint64(86400) << "1d ago";
        QTest::newRow("future") << qint64(-500) << "now";
    }
    void relativeTimeCountsWholeUnits()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(action_queue_card::relativeTime(now.addSecs(-secondsAgo), now), text);
    }

    void missingRecipientDetailFollowsTheChannel_data()
    {
        QTest::addColumn<Json>("extra");
        QTest::addColumn<QString>("missing");
        const Json drafted { { "phase", "drafted" } };
        auto with = [&](Json more) {
            Json j = drafted;
            for (auto it = more.begin(); it != more.end(); ++it)
                j[it.key()] = it.value();
            return j;
        };
        QTest::newRow("voice, undialable")
            << with({ { "chosenChannel", "voice" }, { "recipientPhone", "12345" } }) << "phone";
        QTest::newRow("voice, dialable")
            << with({ { "chosenChannel", "voice" }, { "recipientPhone", "98765 43210" } }) << "";
        QTest::newRow("whatsapp counts only emptiness")
            << with({ { "chosenChannel", "whatsapp" }, { "recipientPhone", "12345" } }) << "";
        QTest::newRow("whatsapp, none") << with({ { "chosenChannel", "whatsapp" } }) << "phone";
        QTest::newRow("email, empty") << with(
            { { "chosenChannel", "email" }, { "recipientEmail", "" }, { "recipientPhone", "9876543210" } })
                                      << "email";
        QTest::newRow("server's word wins") << with(
            { { "chosenChannel", "email" }, { "missingInfo", "phone" }, { "recipientEmail", "d@x.io" } })
                                            << "phone";
        QTest::newRow("options phase") << Json { { "phase", "options" }, { "chosenChannel", "email" } } << "";
    }
    void missingRecipientDetailFollowsTheChannel()
    {
        QFETCH(Json, extra);
        QFETCH(QString, missing);
        const ActionItem i = ActionItem::fromJson(item("a", extra));
        QCOMPARE(action_queue_card::effectiveMissingInfo(i).value_or(QString()), missing);
    }

    void aComposeAnswerMergesIntoTheItem()
    {
        const ActionItem before = ActionItem::fromJson(item("a",
            { { "phase", "options" }, { "options", emailOptions }, { "recipientContactId", "c1" },
                { "recipientName", "Dana" }, { "recipientEmail", "d@x.io" },
                { "recipientPhone", "9876543210" },
                { "recipientSuggestions", Json::array({ Json { { "label", "Dana" } } }) },
                { "payload", { { "vip", true } } } }));
        // No body, no recipient: the draft and the recipient's details stay;
        // the contact, its suggestions and a missing detail are cleared.
        ActionItem merged = action_queue_card::applyComposePayload(before,
            Json { { "phase", "drafted" }, { "chosenChannel", "whatsapp" }, { "messageMode", "freeform" } });
        QCOMPARE(merged.phase, QStringLiteral("drafted"));
        QCOMPARE(merged.draft, QStringLiteral("Thanks Dana"));
        QCOMPARE(merged.recipientName, QStringLiteral("Dana"));
        QCOMPARE(merged.recipientPhone, QStringLiteral("9876543210"));
        QVERIFY(!merged.recipientContactId);
        QVERIFY(!merged.recipientSuggestions);
        QVERIFY(!merged.callDispatchAvailable);
        QCOMPARE(merged.messageMode(), QStringLiteral("freeform"));
        QVERIFY(action_queue_card::isVip(merged));

        // A voice draft to a dialable number can be placed as a call; an
        // unknown missing detail is kept as sent; an unknown phase keeps the old.
        merged = action_queue_card::applyComposePayload(before,
            Json { { "phase", "sending" }, { "chosenChannel", "voice" }, { "draftBody", "Talking points" },
                { "missingInfo", "address" },
                { "recipient",
                    { { "name", "Dana K" }, { "phone", "+919876543210" }, { "contactId", "c2" },
                        { "suggestions",
                            Json::array({ Json { { "label", "1" } }, 3, Json { { "label", "2" } },
                                Json { { "label", "3" } }, Json { { "label", "4" } } }) } } } });
        QCOMPARE(merged.phase, QStringLiteral("options"));
        QVERIFY(merged.callDispatchAvailable);
        QCOMPARE(merged.draft, QStringLiteral("Talking points"));
        QCOMPARE(merged.missingInfo, QStringLiteral("address"));
        QCOMPARE(merged.recipientContactId, QStringLiteral("c2"));
        QCOMPARE(merged.recipientSuggestions->size(), 3);
        QCOMPARE(merged.recipientSuggestions->at(2).label, QStringLiteral("3"));

        merged = action_queue_card::applyComposePayload(
            before, Json { { "chosenChannel", "voice" }, { "recipient", { { "name", "Dana" } } } });
        QVERIFY(!merged.callDispatchAvailable);
    }

    void hiddenItemsComeBackOnlyWhenTheirContentChanges()
    {
        _net->api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(200, Json::object()));
        _net->api.onReply("POST", "/pending-actions/:id/hold", FakeReply::json(200, Json::object()));
        const Json items = Json::array({ item("sent"), item("held", { { "phase", "options" } }),
            item("closed", { { "payload", { { "messageMode", "window-closed" } } } }) });
        auto st = state(queueOf(items));
        QSignalSpy decided(st.get(), &ActionQueueCardState::decided);
        QCOMPARE(ids(st->visibleItems()), QStringList({ "sent", "held" }));
        st->toggleExpand(QStringLiteral("sent"));
        QCOMPARE(decided.size(), 0); // opening a row decides nothing
        runTask(st->approveLegacy(st->visibleItems().at(0)));
        QCOMPARE(decided.size(), 1);
        QCOMPARE(st->phase(QStringLiteral("sent")), ActionItemPhase::sent);
        runTask(st->holdItem(st->visibleItems().at(1), 3600));
        QVERIFY(fakeWaitFor([&] { return st->visibleItems().isEmpty(); }));
        // The same items again: still hidden; then new content for both.
        st->setQueue(queueOf(items));
        QVERIFY(st->visibleItems().isEmpty());
        st->setQueue(queueOf(Json::array({ item("sent", { { "draft", "A new draft" } }),
            item("held", { { "phase", "options" }, { "draft", "New" } }) })));
        QCOMPARE(ids(st->visibleItems()), QStringList({ "sent" }));
        // The hold asked for the time an hour ahead, in UTC.
        const QDateTime until = json::parseDateTime(
            QString::fromStdString(_net->api.lastRequest("POST", "/pending-actions/:id/hold")
                                       .json()["until"]
                                       .get<std::string>()))
                                    .value();
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(until) - 3600) < 60);
    }

    void sendingADraftSendsOnlyARealEditAndACallStays_data()
    {
        QTest::addColumn<QString>("typed"); // "-" : not edited
        QTest::addColumn<bool>("hasDraftText");
        QTest::newRow("not edited") << "-" << false;
        QTest::newRow("edited, unchanged but for blanks") << "  Thanks Dana \n" << false;
        QTest::newRow("edited to blank") << "   " << false;
        QTest::newRow("changed") << "  Thanks, see you Friday " << true;
    }
    void sendingADraftSendsOnlyARealEditAndACallStays()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hasDraftText);
        _net->api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(200, Json::object()));
        auto st = state(queueOf(Json::array({ item("d 1",
            { { "phase", "drafted" }, { "chosenChannel", "email" }, { "options", emailOptions } }) })));
        const ActionItem i = st->visibleItems().at(0);
        if (typed != u"-") {
            st->toggleEdit(i);
            st->setEditText(i.id, typed);
        }
        runTask(st->sendDrafted(i));
        const FakeRequest sent = _net->api.lastRequest("POST", "/pending-actions/:id/approve");
        QCOMPARE(sent.rawPath, QStringLiteral("/pending-actions/d%201/approve"));
        COMPARE_JSON(sent.json()["chosenChannel"], Json("email"));
        QCOMPARE(sent.json().contains("draftText"), hasDraftText);
        if (hasDraftText)
            COMPARE_JSON(sent.json()["draftText"], Json("Thanks, see you Friday"));
        // Gone 900 ms later, and editing ended with it.
        QVERIFY(fakeWaitFor([&] { return st->visibleItems().isEmpty(); }));
        QVERIFY(!st->isEditing(i.id));
    }

    void aPlacedCallIsConfirmedAndStaysAsCallingNow()
    {
        _net->api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(200, Json::object()));
        const Json callOptions
            = Json::array({ Json { { "channel", "voice" }, { "artifactKind", "call_note" } } });
        auto st = state(queueOf(Json::array({ item("c",
            { { "phase", "drafted" }, { "chosenChannel", "voice" }, { "options", callOptions },
                { "recipientName", " Dana " }, { "recipientPhone", "9876543210" },
                { "callDispatchAvailable", true } }) })));
        const ActionItem call = st->visibleItems().at(0);
        QCOMPARE(action_queue_rows::sendLabel(call), QStringLiteral("Call"));
        _answer = std::nullopt; // dismissed: nothing is sent
        runTask(st->sendTap(call));
        QCOMPARE(posts("/pending-actions/:id/approve"), 0);
        QCOMPARE(_asked.value(0).section(u'|', 0, 0), QStringLiteral("Call Dana?"));
        QVERIFY(_asked.value(0).contains(QStringLiteral("We will call 9876543210 now")));
        _answer = true;
        runTask(st->sendTap(call));
        QCOMPARE(posts("/pending-actions/:id/approve"), 1);
        QTest::qWait(ActionQueueCardState::sentHideMs + 200); // past the sent row's hiding time: it stays
        QCOMPARE(st->phase(call.id), ActionItemPhase::sent);
        QCOMPARE(st->visibleItems().size(), 1);

        // Without dispatch the same note is marked done, unasked, and goes.
        ActionItem note = call;
        note.id = QStringLiteral("n");
        note.callDispatchAvailable = false;
        QCOMPARE(action_queue_rows::sendLabel(note), QStringLiteral("Mark done"));
        _asked.clear();
        st->setQueue(queueOf(Json::array({ call.toJson(), note.toJson() })));
        runTask(st->sendTap(note));
        QVERIFY(_asked.isEmpty());
        QVERIFY(fakeWaitFor([&] { return ids(st->visibleItems()) == QStringList({ "c" }); }));
    }

    void failedSendsAndApprovalsTellWhy_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("draft, operator message")
            << false << 422 << Json { { "message", "x" }, { "operatorMessage", " Out of credit " } }
            << "Out of credit";
        QTest::newRow("draft, anything else")
            << false << 500 << Json { { "message", "Boom" } } << "Could not send. Please try again.";
        QTest::newRow("legacy, not ready") << true << 501 << Json { { "message", "Later" } }
                                           << "Not ready to send yet. Your draft is saved.";
        QTest::newRow("legacy, server's word")
            << true << 409 << Json { { "message", "  Already sent " } } << "Already sent";
        QTest::newRow("legacy, no word")
            << true << 500 << Json { { "message", "  " } } << "Could not send. Please try again.";
    }
    void failedSendsAndApprovalsTellWhy()
    {
        QFETCH(bool, legacy);
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, error);
        _net->api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(status, body));
        auto st
            = state(queueOf(Json::array({ legacy ? item("a")
                                                 : item("a",
                                                     { { "phase", "drafted" }, { "chosenChannel", "email" },
                                                         { "options", emailOptions } }) })));
        const ActionItem i = st->visibleItems().at(0);
        QSignalSpy decided(st.get(), &ActionQueueCardState::decided);
        runTask(legacy ? st->approveLegacy(i) : st->sendDrafted(i));
        QCOMPARE(decided.size(), 0);
        QCOMPARE(st->phase(i.id), ActionItemPhase::idle);
        QCOMPARE(st->sendError(i.id), error);
        QCOMPARE(st->visibleItems().size(), 1);
    }

    void aComposeRefusalMarksItsChannelAndAServerChangeDropsTheLocalDraft()
    {
        _net->api.onReply("POST", "/pending-actions/:id/compose",
            FakeReply::json(
                422, Json { { "error", "whatsapp_unavailable" }, { "fallbackChannel", "email" } }));
        const Json server = item("o", { { "phase", "options" }, { "options", emailOptions } });
        auto st = state(queueOf(Json::array({ server })));
        const ActionItem i = st->visibleItems().at(0);
        runTask(st->pickOption(i, i.options->at(0)));
        std::optional<ActionComposeIssue> issue = st->composeIssue(i.id);
        QVERIFY(issue);
        QCOMPARE(issue->message, QStringLiteral("Something went wrong. Try again."));
        QVERIFY(!issue->retryable);
        QCOMPARE(issue->fallbackChannel, QStringLiteral("email"));

        // A transport failure stays retryable, and the network layer's own
        // words are not the leader's business.
        _net->api.onReply("POST", "/pending-actions/:id/compose", FakeReply::drop());
        runTask(st->pickOption(i, i.options->at(0)));
        QVERIFY(st->composeIssue(i.id)->retryable);
        QCOMPARE(st->composeIssue(i.id)->message, QStringLiteral("Something went wrong. Try again."));
        // So are a refusal without the server's code and its status line.
        _net->api.onReply(
            "POST", "/pending-actions/:id/compose", FakeReply::text(502, "Bad gateway", "text/html"));
        runTask(st->pickOption(i, i.options->at(0)));
        QVERIFY(st->composeIssue(i.id)->retryable);
        QCOMPARE(st->composeIssue(i.id)->message, QStringLiteral("Something went wrong. Try again."));

        _net->api.onReply("POST", "/pending-actions/:id/compose",
            FakeReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "payload",
                            { { "phase", "drafted" }, { "chosenChannel", "email" },
                                { "draftBody", "Hi Dana" },
                                { "recipient", { { "name", "Dana" }, { "email", "d@x.io" } } } } } } } }));
        runTask(st->pickOption(i, i.options->at(1)));
        QVERIFY(!st->composeIssue(i.id));
        QCOMPARE(st->visibleItems().at(0).draft, QStringLiteral("Hi Dana"));
        COMPARE_JSON(
            _net->api.lastRequest("POST", "/pending-actions/:id/compose").json()["channel"], Json("email"));
        // The server's unchanged item keeps the composed one; a changed one replaces it.
        st->setQueue(queueOf(Json::array({ server })));
        QCOMPARE(st->visibleItems().at(0).phase, QStringLiteral("drafted"));
        Json changed = server;
        changed["context"] = "Dana asked again";
        st->setQueue(queueOf(Json::array({ changed })));
        QCOMPARE(st->visibleItems().at(0).phase, QStringLiteral("options"));
    }

    // The composed version of an item stands until the server changes the
    // item; an item sent without its time is not "changed" by each reading.
    void aComposedItemOutlivesUnchangedUpdates_data()
    {
        QTest::addColumn<bool>("withTimestamp");
        QTest::newRow("with its time") << true;
        QTest::newRow("without its time") << false;
    }
    void aComposedItemOutlivesUnchangedUpdates()
    {
        QFETCH(bool, withTimestamp);
        _net->api.onReply("POST", "/pending-actions/:id/compose",
            FakeReply::json(200,
                Json { { "status", "success" },
                    { "data", { { "payload", { { "phase", "drafted" }, { "draftBody", "Hi Dana" } } } } } }));
        Json server = item("o", { { "phase", "options" }, { "options", emailOptions } });
        if (!withTimestamp)
            server.erase("sourceTimestamp");
        auto st = state(queueOf(Json::array({ server })));
        const ActionItem i = st->visibleItems().at(0);
        runTask(st->pickOption(i, i.options->at(1)));
        QCOMPARE(st->visibleItems().at(0).draft, QStringLiteral("Hi Dana"));

        // The next identical module update, read a moment later.
        const qint64 composedAt = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > composedAt + 2);
        st->setQueue(queueOf(Json::array({ server })));
        QCOMPARE(st->visibleItems().at(0).phase, QStringLiteral("drafted"));
        QCOMPARE(st->visibleItems().at(0).draft, QStringLiteral("Hi Dana"));

        Json changed = server;
        changed["context"] = "Dana asked again";
        st->setQueue(queueOf(Json::array({ changed })));
        QCOMPARE(st->visibleItems().at(0).phase, QStringLiteral("options"));
    }

    void aSuppliedRecipientDetailIsSavedAndComposedAgain()
    {
        _net->api.onReply("PUT", "/contacts/:id", FakeReply::json(200, Json { { "data", Json::object() } }));
        _net->api.onReply("POST", "/pending-actions/:id/compose",
            FakeReply::json(200,
                Json { { "status", "success" }, { "data", { { "payload", { { "phase", "drafted" } } } } } }));
        const Json withChannel = item("r",
            { { "phase", "drafted" }, { "chosenChannel", "whatsapp" }, { "options", emailOptions },
                { "recipientContactId", "c 7" } });
        auto st = state(queueOf(Json::array({ withChannel, item("n", { { "phase", "drafted" } }),
            item("p", { { "phase", "drafted" }, { "recipientContactId", "c8" } }) })));
        const QList<ActionItem> items = st->visibleItems();
        runTask(st->supplyRecipient(
            items.at(0), std::nullopt, QStringLiteral("9876543210"), QStringLiteral("vendor")));
        const FakeRequest put = _net->api.lastRequest("PUT", "/contacts/:id");
        QCOMPARE(put.rawPath, QStringLiteral("/contacts/c%207"));
        COMPARE_JSON(put.json()["phone"], Json("9876543210"));
        COMPARE_JSON(put.json()["metadata"]["adoptedFrom"], Json("vendor"));
        COMPARE_JSON(_net->api.lastRequest("POST", "/pending-actions/:id/compose").json()["channel"],
            Json("whatsapp"));
        QVERIFY(!st->isComposing(QStringLiteral("r")));
        // No contact: nothing is sent. No chosen channel: the note asks to pick again.
        runTask(st->supplyRecipient(items.at(1), QStringLiteral("d@x.io"), std::nullopt, std::nullopt));
        QCOMPARE(_net->api.count("PUT", "/contacts/:id"), 1);
        runTask(st->supplyRecipient(items.at(2), QStringLiteral("d@x.io"), std::nullopt, std::nullopt));
        QCOMPARE(st->recipientNotice(QStringLiteral("p")),
            QStringLiteral("Saved. Pick a channel again to refresh this item."));
        QCOMPARE(_net->api.count("POST", "/pending-actions/:id/compose"), 1);
        _net->api.onReply(
            "PUT", "/contacts/:id", FakeReply::json(400, Json { { "message", "Number in use" } }));
        runTask(st->supplyRecipient(items.at(2), std::nullopt, QStringLiteral("9876543210"), std::nullopt));
        QCOMPARE(st->recipientNotice(QStringLiteral("p")), QStringLiteral("Number in use"));
    }

    void bulkSendTellsSentFailedAndUnknownApart_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("kind");
        QTest::newRow("two of three")
            << FakeReply::json(200, Json { { "data", { { "approvedActionIds", { "a", "b" } } } } })
            << QStringList { "a", "b" } << "2 replies sent, 1 could not be sent"
            << int(ActionQueueToast::Kind::warning);
        QTest::newRow("one") << FakeReply::json(
            200, Json { { "data", { { "approvedActionIds", { "a", 7 } } } } })
                             << QStringList { "a" } << "1 reply sent, 2 could not be sent"
                             << int(ActionQueueToast::Kind::warning);
        QTest::newRow("none") << FakeReply::json(
            200, Json { { "data", { { "approvedActionIds", Json::array() } } } })
                              << QStringList {} << "3 could not be sent"
                              << int(ActionQueueToast::Kind::error);
        // A 2xx answer without its list says nothing about what went out.
        QTest::newRow("no list") << FakeReply::json(200, Json { { "ok", true } }) << QStringList {}
                                 << "3 unknown, check before retrying"
                                 << int(ActionQueueToast::Kind::warning);
        QTest::newRow("refused") << FakeReply::json(500, Json::object()) << QStringList {}
                                 << "Could not send those replies" << int(ActionQueueToast::Kind::error);
    }
    void bulkSendTellsSentFailedAndUnknownApart()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, gone);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        _net->api.onReply("POST", "/pending-actions/bulk-approve", reply);
        auto st = state(queueOf(Json::array({ item("a"), item("b"), item("c") }),
            { { "bulkOperators", Json::array({ Json { { "id", "all" }, { "label", "Send all" } } }) } }));
        const BulkOperator op = st->shownBulkOperators().at(0);
        QCOMPARE(op.count, 3);
        runTask(st->confirmBulk(op));
        QCOMPARE(_asked.value(0), QStringLiteral("Send all|3 drafts ready to send."));
        COMPARE_JSON(
            _net->api.lastRequest("POST", "/pending-actions/bulk-approve").json()["pendingActionIds"],
            Json({ "a", "b", "c" }));
        QCOMPARE(_toasts.size(), 1);
        QCOMPARE(_toasts.at(0).title, toast);
        QCOMPARE(int(_toasts.at(0).kind), kind);
        QStringList left { "a", "b", "c" };
        for (const QString& id : gone)
            left.removeAll(id);
        QVERIFY(fakeWaitFor([&] { return ids(st->visibleItems()) == left; }));
        const bool unknown = QTest::currentDataTag() == QByteArray("no list");
        for (const QString& id : left) {
            QCOMPARE(st->phase(id), ActionItemPhase::idle);
            QCOMPARE(
                st->sendError(id).value_or(QString()).startsWith(u"This may already have gone out"), unknown);
        }
    }

    void bulkOperatorsPickByScopeAndAskFirst()
    {
        const Json items = Json::array({ item("ok"), item("cold", { { "contextStatus", "cold-start" } }),
            item("tpl", { { "payload", { { "messageMode", "template-required" } } } }),
            item("phased", { { "phase", "options" } }),
            item("no", { { "primaryAction", { { "bulkEligible", false } } } }),
            item("closed", { { "payload", { { "messageMode", "window-closed" } } } }) });
        auto st = state(queueOf(items,
            { { "bulkOperators",
                Json::array({ Json { { "id", "s" }, { "label", "Send ready" }, { "count", 99 } },
                    Json { { "id", "a" }, { "label", "Send all" }, { "appliesTo", "all" } } }) } }));
        QCOMPARE(ids(st->pickForOperator(st->queue().bulkOperators.at(0))), QStringList({ "ok" }));
        QCOMPARE(
            ids(st->pickForOperator(st->queue().bulkOperators.at(1))), QStringList({ "ok", "cold", "tpl" }));
        QCOMPARE(st->shownBulkOperators().at(0).count, 1);
        _answer = false;
        runTask(st->confirmBulk(st->queue().bulkOperators.at(0)));
        QCOMPARE(_asked.value(0), QStringLiteral("Send ready|1 draft ready to send."));
        QCOMPARE(posts("/pending-actions/bulk-approve"), 0);
        // Only decision drafts left: no links at all.
        st->setQueue(
            ActionQueue::fromJson(Json { { "items", Json::array({ item("p", { { "phase", "options" } }) }) },
                { "bulkOperators", Json::array({ Json { { "id", "a" }, { "label", "Send all" } } }) } }));
        QVERIFY(st->shownBulkOperators().isEmpty());
    }

    void withoutTheRightsNothingIsSentOrShown()
    {
        _granted = { QStringLiteral("content_approval") };
        const Json items = Json::array({ item("a"),
            item("d",
                { { "phase", "drafted" }, { "chosenChannel", "email" }, { "options", emailOptions } }) });
        auto st = state(queueOf(items,
            { { "bulkOperators", Json::array({ Json { { "id", "all" }, { "label", "Send all" } } }) } }));
        const QList<ActionItem> visible = st->visibleItems();
        QVERIFY(st->canDecide());
        QVERIFY(!st->canSend());
        QVERIFY(st->shownBulkOperators().isEmpty());
        runTask(st->approveLegacy(visible.at(0)));
        runTask(st->sendDrafted(visible.at(1)));
        runTask(st->bulkApprove(visible));
        runTask(st->pickOption(visible.at(1), visible.at(1).options->at(0)));
        QCOMPARE(_net->api.count(), 0);

        ActionQueueCard card(st.get(), Qt::darkYellow);
        st->toggleExpand(QStringLiteral("d"));
        card.rebuildNow();
        QVERIFY(!card.findChild<QWidget*>(QStringLiteral("send-d")));
        QVERIFY(card.findChild<QWidget*>(QStringLiteral("edit-d")));

        _granted.clear();
        runTask(st->holdItem(visible.at(1), 3600));
        runTask(st->cancelEffort(visible.at(1)));
        QCOMPARE(_net->api.count(), 0);
        QVERIFY(_asked.isEmpty());
    }

    void droppingAndBringingBackAreAskedAndAbsorbRepeats()
    {
        _net->api.onReply(
            "POST", "/pending-actions/:id/reject", FakeReply::json(500, Json { { "message", "Locked" } }));
        auto st = state(queueOf(Json::array({ item("x") })));
        const ActionItem i = st->visibleItems().at(0);
        _answer = false;
        runTask(st->cancelEffort(i));
        QCOMPARE(posts("/pending-actions/:id/reject"), 0);
        _answer = true;
        runTask(st->cancelEffort(i));
        QCOMPARE(_toasts.value(0).title, QStringLiteral("Couldn't drop this"));
        QCOMPARE(_toasts.value(0).message, QStringLiteral("Locked"));
        QCOMPARE(st->visibleItems().size(), 1);
        _net->api.onReply("POST", "/pending-actions/:id/reject", FakeReply::json(200, Json::object()));
        runTask(st->cancelEffort(i));
        COMPARE_JSON(_net->api.lastRequest("POST", "/pending-actions/:id/reject").json()["reason"],
            Json("Declined from the action card"));
        QVERIFY(st->visibleItems().isEmpty());

        // Bring back: one at a time, then nothing until another suppression.
        _net->api.onReply("POST", "/pending-actions/:id/reopen", FakeReply::json(200, Json::object()));
        st->setQueue(queueOf(Json::array(), { { "suppressed", { { "pendingActionId", "s1" } } } }));
        auto first = st->reopenSuppressed(QStringLiteral("s1"));
        runTask(st->reopenSuppressed(QStringLiteral("s1")));
        runTask(std::move(first));
        QVERIFY(st->reopened());
        runTask(st->reopenSuppressed(QStringLiteral("s1")));
        QCOMPARE(posts("/pending-actions/:id/reopen"), 1);
        st->setQueue(queueOf(Json::array(), { { "suppressed", { { "pendingActionId", "s2" } } } }));
        QVERIFY(!st->reopened());
    }

    // The row's filled "Send" in the tile's accent (lightened in the dark
    // theme): its white label reads at 4.5:1 and, focused from the keyboard,
    // it shows a ring that stands out from its fill, not one in the fill's
    // own colour.
    void aFilledRowActionShowsItsRingAndReadsOnItsFill_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("tile");
        for (const bool dark : { false, true }) {
            QTest::addRow("accent, %s", dark ? "dark" : "light")
                << dark << QColor::fromRgba(AppTheme::accent);
            QTest::addRow("orange, %s", dark ? "dark" : "light") << dark << QColor(0xC2410C);
        }
    }
    void aFilledRowActionShowsItsRingAndReadsOnItsFill()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, tile);
        ThemeController::instance().setDark(dark, false);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QueueAccentAction(QStringLiteral("Call"), tile, KitIcon::none);
        auto* send = new QueueAccentAction(
            QStringLiteral("Send"), AppTheme::accentText(&window, tile), KitIcon::none);
        column->addWidget(before);
        column->addWidget(send);
        window.resize(300, 160);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Shift); // the last input was the keyboard
        const qreal label = labelOnFillContrast(send);
        QVERIFY2(label >= 4.5, qPrintable(QString::number(label)));
        const qreal ring = ringContrast(send);
        QVERIFY2(ring >= 3, qPrintable(QString::number(ring)));
        ThemeController::instance().setDark(false, false);
    }

    void theCardDrawsEachKindOfRowAndSurvivesItsOwnTaps()
    {
        const Json items = Json::array({ item("legacy", { { "payload", { { "vip", "true" } } } }),
            item("pick", { { "phase", "options" }, { "options", emailOptions } }),
            item("hint",
                { { "phase", "options" }, { "options", emailOptions },
                    { "connectHint",
                        { { "channel", "whatsapp" }, { "connectRoute", "/connect/whatsapp" } } } }),
            item("draft",
                { { "phase", "drafted" }, { "chosenChannel", "email" }, { "options", emailOptions },
                    { "recipientName", "Dana" } }) });
        auto st = state(queueOf(items));
        QStringList opened;
        ActionQueueCard card(st.get(), QColor(0xC2410C), [&](const QString& r) { opened << r; });
        card.resize(420, 600);
        card.show();
        QVERIFY(card.findChild<QWidget*>(QStringLiteral("channel-email")));
        QVERIFY(
            !card.findChild<QWidget*>(QStringLiteral("queue-row-hint"))->findChild<QueueChannelButton*>());
        // A string "true" is no VIP.
        auto* legacyLine
            = card.findChild<QWidget*>(QStringLiteral("queue-row-legacy"))->findChild<QueueRowLine*>();
        QCOMPARE(legacyLine->spec().badges.size(), 1);
        QCOMPARE(legacyLine->spec().badges.at(0).label, QStringLiteral("Reply drafted"));
        // Tapping a row redraws the card after the tap; the drafted row then
        // asks for the missing address and offers Send.
        auto* draftLine
            = card.findChild<QWidget*>(QStringLiteral("queue-row-draft"))->findChild<QueueRowLine*>();
        QTest::mouseClick(draftLine, Qt::LeftButton);
        QVERIFY(
            fakeWaitFor([&] { return card.findChild<QWidget*>(QStringLiteral("send-draft")) != nullptr; }));
        auto* ask = card.findChild<RecipientAsk*>(QStringLiteral("recipient-ask-draft"));
        QVERIFY(ask);
        QVERIFY(!ask->isPhone());
        ask->field()->setText(QStringLiteral("dana@"));
        auto* hintLine
            = card.findChild<QWidget*>(QStringLiteral("queue-row-hint"))->findChild<QueueRowLine*>();
        QTest::mouseClick(hintLine, Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] { return st->isExpanded(QStringLiteral("hint")); }));
        QApplication::processEvents();
        // The typed text survived the redraw.
        ask = card.findChild<RecipientAsk*>(QStringLiteral("recipient-ask-draft"));
        QVERIFY(ask && ask->isVisible());
        QCOMPARE(ask->field()->text(), QStringLiteral("dana@"));
        auto* connectButton
            = card.findChild<QWidget*>(QStringLiteral("queue-row-hint"))->findChild<QueueAccentAction*>();
        QVERIFY(connectButton);
        QCOMPARE(connectButton->label(), QStringLiteral("Connect WhatsApp"));
        QTest::mouseClick(connectButton, Qt::LeftButton);
        QCOMPARE(opened, QStringList({ "/connect/whatsapp" }));
    }
};

VESK_TEST_MAIN(TstActionQueueCard)
#include "tst_action_queue_card.moc"
