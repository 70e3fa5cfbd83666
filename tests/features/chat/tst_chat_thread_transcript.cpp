#include "base/async.h"
#include "chat_view_fixture.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "fake_wait.h"
#include "features/chat/thread_data_source.h"
#include "features/chat/thread_transcript.h"
#include "features/chat/transcript_view.h"
#include "net/dio_client.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/approvals/dm_reply_card.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_card.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/zoom_scope.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Source = MessagingThreadConversationDataSource;

// A server page of a thread, newest first: (id, text or none, created time, sender id).
Json threadPage(const QList<std::tuple<const char*, const char*, const char*, const char*>>& messages)
{
    Json data = Json::array();
    for (const auto& [id, text, at, from] : messages) {
        Json m = { { "id", id }, { "created_time", at } };
        if (text)
            m["message"] = text;
        if (from)
            m["from"] = { { "id", from }, { "name", std::string("Name of ") + from } };
        data.push_back(m);
    }
    return Json { { "data", data } };
}

Json draftItem(const char* id, const char* status, const char* createdAt, const char* text)
{
    return Json { { "id", id }, { "status", status }, { "createdAt", createdAt },
        { "payload", { { "draftText", text }, { "contactDisplay", "Dana" }, { "platform", "WHATSAPP" } } } };
}

Json draftList(const Json& items)
{
    return Json { { "status", "success" }, { "data", { { "items", items } } } };
}

} // namespace

// A direct-message thread as a transcript: its messages oldest first, the
// drafted replies among them by time, and what a failed read keeps.
class TstChatThreadTranscript : public QObject {
    Q_OBJECT

    ChatViewFixture _fx;

    static Source::Fetch fixed(const Json& page)
    {
        return [page](const Source::Inputs&) -> QCoro::Task<SocialMessagesResponse> {
            co_return SocialMessagesResponse::fromJson(page);
        };
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init() { _fx.reset(); }

    void rowMapping_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outgoing"); // -1: no "outgoing" key
        QTest::addColumn<bool>("unsupported");
        QTest::newRow("from the page")
            << QByteArray(R"({"id":"1","message":"hi","from":{"id":"page-1"}})") << "hi" << 1 << false;
        QTest::newRow("from the Instagram account")
            << QByteArray(R"({"id":"1","message":"hi","from":{"id":"ig-1"}})") << "hi" << 1 << false;
        QTest::newRow("from the contact")
            << QByteArray(R"({"id":"1","message":"yo","from":{"id":"c-9"}})") << "yo" << 0 << false;
        QTest::newRow("sender without id")
            << QByteArray(R"({"id":"1","message":"yo","from":{"name":"X"}})") << "yo" << 0 << false;
        QTest::newRow("no sender") << QByteArray(R"({"id":"1","message":"yo"})") << "yo" << -1 << false;
        QTest::newRow("attachment only")
            << QByteArray(R"({"id":"1","from":{"id":"c-9"}})") << "[Attachment]" << 0 << false;
        QTest::newRow("unsupported") << QByteArray(R"({"id":"1","message":"x","unsupported":true})") << ""
                                     << -1 << true;
    }
    void rowMapping()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, text);
        QFETCH(int, outgoing);
        QFETCH(bool, unsupported);
        const Source::Inputs inputs { QStringLiteral("t1"), QStringLiteral("ig-1"), QStringLiteral("page-1"),
            QStringLiteral("instagram") };
        const SocialDMMessage parsed = SocialDMMessage::fromJson(*json::parse(message));
        const ConversationMessage row = Source::rowOf(parsed, inputs);
        QCOMPARE(row.text, text);
        const Json& m = row.metadataMap();
        if (outgoing < 0)
            QVERIFY(!m.contains("outgoing"));
        else
            QCOMPARE(m.value("outgoing", false), outgoing == 1);
        QCOMPARE(m.value("unsupported", false), unsupported);
        QVERIFY(!row.message);
    }

    // Oldest first; a failed read keeps what was shown and reports an error
    // only while there is nothing; the latest of overlapping reads wins.
    void fetchRules()
    {
        int call = 0;
        bool fail = false;
        Source source({ QStringLiteral("t1"), {}, QStringLiteral("p"), QStringLiteral("facebook") }, nullptr,
            [&](const Source::Inputs&) -> QCoro::Task<SocialMessagesResponse> {
                const int mine = ++call;
                if (fail)
                    throw std::runtime_error("network down");
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(mine == 2 ? 80 : 5); // the second read ends after the third
                co_await timer;
                co_return SocialMessagesResponse::fromJson(threadPage({
                    { mine == 2 ? "stale" : "m2", "newer", "2026-01-02T10:00:00Z", "c" },
                    { "m1", "older", "2026-01-01T10:00:00Z", "p" },
                }));
            });
        QVERIFY(source.isLoading() == false);
        fail = true;
        runTask(source.initialLoad());
        QCOMPARE(source.messageCount(), 0);
        QCOMPARE(source.errorMessage(), std::optional<QString>(Source::loadError));
        QVERIFY(_fx.debugLines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral(
                        "[MessagingThreadConversationDataSource] fetch failed: network down")));

        fail = false;
        runTask(source.refresh());
        QCOMPARE(source.messageCount(), 2);
        QCOMPARE(source.messageAt(0).id, QStringLiteral("m1"));
        QCOMPARE(source.messageAt(1).text, QStringLiteral("newer"));
        QVERIFY(!source.errorMessage());

        // Two reads at once: the one started last decides, though the other ends later.
        call = 1;
        runDetached(source.refresh());
        runTask(source.refresh());
        QTest::qWait(150);
        QCOMPARE(source.messageAt(1).id, QStringLiteral("m2"));

        fail = true;
        runTask(source.refresh());
        QCOMPARE(source.messageCount(), 2);
        QVERIFY(!source.errorMessage());
    }

    void optimisticOutgoingShowsAtTheEndFromYou()
    {
        Source source({ QStringLiteral("t1"), {}, QStringLiteral("page-1"), QStringLiteral("facebook") },
            nullptr, fixed(threadPage({ { "m1", "hello", "2026-01-01T10:00:00Z", "c" } })));
        runTask(source.refresh());
        QSignalSpy reset(&source, &ConversationDataSource::messagesReset);
        source.appendOptimisticOutgoing(QStringLiteral("on my way"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(source.messageCount(), 2);
        const ConversationMessage row = source.messageAt(1);
        QVERIFY(row.id.startsWith(QStringLiteral("local_")));
        QCOMPARE(row.text, QStringLiteral("on my way"));
        QCOMPARE(row.metadataMap().value("outgoing", false), true);
        QCOMPARE(row.metadataMap().value("fromName", std::string()), "You");
    }

    // What the thread page reads through the port: the senders the server
    // listed (never the leader's local reply), and the states of a load.
    void portTranscriptReadsTheSource()
    {
        _fx.host.onJson("GET", "/social-messaging/conversations/:id/messages", 200,
            Json { { "success", true },
                { "data",
                    threadPage({ { "m2", "Sure", "2026-01-02T10:00:00Z", "page-1" },
                        { "m1", "Hi", "2026-01-01T10:00:00Z", "c-9" } }) } });
        thread_transcript::install();
        const dm_thread_port::Factory& factory = dm_thread_port::installed();
        QVERIFY(factory);
        PendingActionsForThreadService pending(
            QStringLiteral("FACEBOOK-MESSENGER"), QStringLiteral("t1"), &DioClient::instance());
        std::unique_ptr<DmThreadTranscript> transcript(
            factory({ QStringLiteral("t1"), QStringLiteral("facebook"), QStringLiteral("page-1"), {} },
                &pending, nullptr));
        QVERIFY(!transcript->hasLoaded());
        QSignalSpy changed(transcript.get(), &DmThreadTranscript::sourceChanged);
        transcript->start();
        QVERIFY(fakeWaitFor([&] { return transcript->hasLoaded(); }));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(transcript->messageCount(), 2);
        QCOMPARE(transcript->participantIds(),
            (QSet<QString> { QStringLiteral("c-9"), QStringLiteral("page-1") }));
        transcript->appendOptimisticOutgoing(QStringLiteral("mine"));
        QCOMPARE(transcript->messageCount(), 3);
        QCOMPARE(transcript->participantIds().size(), 2);
        transcript->dispose();
        transcript->appendOptimisticOutgoing(QStringLiteral("after leaving"));
        QCOMPARE(transcript->messageCount(), 3);
    }

    // A thread's messages are bubbles at most 320 pixels wide: the leader's
    // own on the right, the contact's on the left after the sender's initial
    // ("?" without a name); an unsupported message says so.
    void threadBubbles()
    {
        Json page = threadPage({ { "m3", "Fine", "2026-01-03T10:00:00Z", nullptr },
            { "m2", nullptr, "2026-01-02T10:00:00Z", "c" },
            { "m1",
                "A long first message that runs well past one line of a narrow bubble, and then some more",
                "2026-01-01T10:00:00Z", "dana" } });
        page["data"][1]["unsupported"] = true;
        page["data"][2]["from"]["name"] = "dana";
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("+1555"), &DioClient::instance());
        Source source({ QStringLiteral("+1555"), {}, QStringLiteral("self"), QStringLiteral("whatsapp") },
            &pending, fixed(page));
        TranscriptView view;
        view.resize(900, 800);
        view.setSource(&source, std::make_shared<MessageRowContext>());
        view.show();
        runTask(source.initialLoad());
        source.appendOptimisticOutgoing(QStringLiteral("See you then"));
        view.flushLayout();
        const QString mine = source.messageAt(source.messageCount() - 1).id;
        QVERIFY(fakeWaitFor([&] {
            view.flushLayout();
            return view.rowFor(mine) && view.rowFor(QStringLiteral("m1"));
        }));
        MessageRow* first = view.rowFor(QStringLiteral("m1"));
        MessageRow* unsupported = view.rowFor(QStringLiteral("m2"));
        MessageRow* nameless = view.rowFor(QStringLiteral("m3"));
        MessageRow* own = view.rowFor(mine);
        QCOMPARE(first->threadInitial(), QStringLiteral("D"));
        QCOMPARE(nameless->threadInitial(), QStringLiteral("?"));
        QCOMPARE(own->threadInitial(), QString());
        QCOMPARE(unsupported->bubbleText(), QStringLiteral("This message format isn't supported"));

        const QRectF long_ = first->bubbleRect();
        const QRectF short_ = own->bubbleRect();
        QVERIFY(first->width() > 500);
        QVERIFY(long_.width() <= 320 - 2 * 12);
        QVERIFY(long_.left() >= 28); // after the initial
        QVERIFY(short_.right() > own->width() - 40); // on the right
        QVERIFY(short_.width() < long_.width());
        // The time sits under the text, inside the row's height.
        QVERIFY(first->height() > long_.bottom() + 12);
        QVERIFY(!first->footerTime().isEmpty());
    }

    // Under a zoom the transcript scales as one: a bubble's text grows with
    // its padding, and the column's width limit and side padding grow too,
    // so the column holds as many words at every zoom.
    void bubblesAndColumnScaleWithTheZoom()
    {
        Json page = threadPage({ { "m1", "Fine by me", "2026-01-01T10:00:00Z", "dana" } });
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("+1555"), &DioClient::instance());
        Source source({ QStringLiteral("+1555"), {}, QStringLiteral("self"), QStringLiteral("whatsapp") },
            &pending, fixed(page));
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new TranscriptView;
        view->setMaxContentWidth(500);
        view->setSource(&source, std::make_shared<MessageRowContext>());
        layout->addWidget(view);
        scope.resize(1400, 800);
        scope.show();
        runTask(source.initialLoad());
        QVERIFY(fakeWaitFor([&] {
            view->flushLayout();
            return view->rowFor(QStringLiteral("m1"));
        }));
        MessageRow* row = view->rowFor(QStringLiteral("m1"));
        const QRectF plain = row->bubbleRect();
        const int plainColumn = view->columnRect().width();
        QCOMPARE(plainColumn, 500);
        scope.setFactor(1.5);
        QVERIFY(fakeWaitFor([&] {
            view->flushLayout();
            return view->columnRect().width() == 750;
        }));
        row = view->rowFor(QStringLiteral("m1"));
        QVERIFY(row);
        const QRectF zoomed = row->bubbleRect();
        QVERIFY2(std::abs(zoomed.height() - 1.5 * plain.height()) <= 2,
            qPrintable(
                QStringLiteral("text %1 high, %2 at zoom 1").arg(zoomed.height()).arg(plain.height())));
        QVERIFY2(std::abs(zoomed.width() - 1.5 * plain.width()) <= 0.1 * plain.width(),
            qPrintable(QStringLiteral("text %1 wide, %2 at zoom 1").arg(zoomed.width()).arg(plain.width())));
        // The gap before the text (the bubble's padding) scaled with it.
        QVERIFY(zoomed.top() - row->rect().top() > plain.top());
    }

    // The drafts go among the messages by time (after a message of the same
    // time); approving one goes to the server, and dimming shows on the cell.
    void draftsInterleaveAndAct()
    {
        _fx.host.onJson("GET", "/pending-actions", 200,
            draftList(Json::array({ draftItem("pa-late", "PENDING", "2026-01-02T10:00:00Z", "Sure, see you"),
                draftItem("pa-early", "APPROVED", "2025-12-31T10:00:00Z", "Old reply") })));
        _fx.host.onJson("POST", "/pending-actions/:id/approve", 200,
            Json { { "status", "success" },
                { "data", draftItem("pa-late", "APPROVED", "2026-01-02T10:00:00Z", "Sure, see you") } });
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("+1555"), &DioClient::instance());
        Source source({ QStringLiteral("+1555"), {}, QStringLiteral("self"), QStringLiteral("whatsapp") },
            &pending,
            fixed(threadPage({ { "m2", "Tomorrow?", "2026-01-02T10:00:00Z", "c" },
                { "m1", "Hi", "2026-01-01T10:00:00Z", "c" } })));
        TranscriptView view;
        view.resize(600, 800);
        view.setSource(&source, std::make_shared<MessageRowContext>());
        view.show();
        runTask(source.initialLoad());
        QVERIFY(fakeWaitFor([&] { return pending.isLoaded() && source.cellCount() == 2; }));
        view.flushLayout();
        QVERIFY(fakeWaitFor([&] { return view.cellWidgetFor(QStringLiteral("pa-late")) != nullptr; }));
        QCOMPARE(view.rowCount(), 4);
        QCOMPARE(view.rowIds(), (QStringList { QStringLiteral("m1"), QStringLiteral("m2") }));
        // Early draft first, the late one after the message of its time.
        QWidget* early = view.cellWidgetFor(QStringLiteral("pa-early"));
        QWidget* late = view.cellWidgetFor(QStringLiteral("pa-late"));
        QVERIFY(early && late);
        QVERIFY(early->mapTo(&view, QPoint()).y()
            < view.rowFor(QStringLiteral("m1"))->mapTo(&view, QPoint()).y());
        QVERIFY(
            late->mapTo(&view, QPoint()).y() > view.rowFor(QStringLiteral("m2"))->mapTo(&view, QPoint()).y());
        QVERIFY(!early->findChild<CleanButton*>(QStringLiteral("dmApprove")));
        // The leader's own reply sits on the right as a bubble; the contact's does not.
        source.appendOptimisticOutgoing(QStringLiteral("See you then"));
        view.flushLayout();
        const QString mine = source.messageAt(source.messageCount() - 1).id;
        QVERIFY(fakeWaitFor([&] { return view.rowFor(mine) != nullptr; }));
        QCOMPARE(view.rowFor(mine)->kind(), message_routing::RowKind::userBubble);
        QCOMPARE(view.rowFor(QStringLiteral("m1"))->kind(), message_routing::RowKind::assistantReply);

        source.setActivePaDimmed(true);
        view.flushLayout();
        QVERIFY(fakeWaitFor([&] { return view.cellWidgetFor(QStringLiteral("pa-late")) != late; }));
        late = view.cellWidgetFor(QStringLiteral("pa-late"));
        QVERIFY(qobject_cast<DmReplyHitlCard*>(late) && qobject_cast<DmReplyHitlCard*>(late)->isDimmed());
        source.setActivePaDimmed(false);
        QVERIFY(fakeWaitFor([&] {
            view.flushLayout();
            QWidget* cell = view.cellWidgetFor(QStringLiteral("pa-late"));
            auto* card = qobject_cast<DmReplyHitlCard*>(cell);
            return card && !card->isDimmed();
        }));
        auto* approve = view.cellWidgetFor(QStringLiteral("pa-late"))
                            ->findChild<CleanButton*>(QStringLiteral("dmApprove"));
        QVERIFY(approve);
        QMetaObject::invokeMethod(approve, "activated");
        QVERIFY(fakeWaitFor([&] { return _fx.host.count("POST", "/pending-actions/:id/approve") == 1; }));
        QVERIFY(fakeWaitFor([&] {
            view.flushLayout();
            QWidget* cell = view.cellWidgetFor(QStringLiteral("pa-late"));
            return cell && !cell->findChild<CleanButton*>(QStringLiteral("dmApprove"));
        }));
        source.dispose();
    }

    // A failed approve or decline toasts what the server said and what to do
    // next, by its outcome; never the error's own text. The draft stays.
    void failedDecisionToastsByOutcome_data()
    {
        QTest::addColumn<bool>("approving");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("reply window closed")
            << false << 409
            << QByteArray(R"({"message":"This thread cannot take a reply now","outcome":"window_closed"})")
            << "This thread cannot take a reply now"
            << "The 24-hour reply window has closed on this thread.";
        QTest::newRow("template needed, no message")
            << true << 409 << QByteArray(R"({"outcome":"requires_template_picker"})")
            << "Could not approve the draft"
            << "Send a WhatsApp template to reopen the conversation.";
        QTest::newRow("already handled")
            << false << 409 << QByteArray(R"({"message":"Already handled","outcome":"pa_not_pending"})")
            << "Already handled"
            << "This draft was already handled \u2014 refresh to see the latest.";
        QTest::newRow("unknown outcome")
            << false << 422 << QByteArray(R"({"message":"Nope","outcome":"something_else"})") << "Nope"
            << "Please try again in a moment.";
        QTest::newRow("no readable body")
            << false << 400 << QByteArray("not json") << "Could not decline the draft"
            << "Please try again in a moment.";
    }
    void failedDecisionToastsByOutcome()
    {
        QFETCH(bool, approving);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        _fx.host.onJson("GET", "/pending-actions", 200,
            draftList(Json::array({ draftItem("pa-1", "PENDING", "2026-01-02T10:00:00Z", "Sure") })));
        const QString path = approving ? QStringLiteral("/pending-actions/:id/approve")
                                       : QStringLiteral("/pending-actions/:id/reject");
        _fx.host.onReply("POST", path, FakeReply::text(status, body, "application/json"));
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("+1555"), &DioClient::instance());
        Source source({ QStringLiteral("+1555"), {}, QStringLiteral("self"), QStringLiteral("whatsapp") },
            &pending, fixed(threadPage({ { "m1", "Hi", "2026-01-01T10:00:00Z", "c" } })));
        TranscriptView view;
        view.resize(600, 800);
        view.setSource(&source, std::make_shared<MessageRowContext>());
        view.show();
        runTask(source.initialLoad());
        QVERIFY(fakeWaitFor([&] {
            view.flushLayout();
            return view.cellWidgetFor(QStringLiteral("pa-1")) != nullptr;
        }));
        auto* button = view.cellWidgetFor(QStringLiteral("pa-1"))
                           ->findChild<CleanButton*>(
                               approving ? QStringLiteral("dmApprove") : QStringLiteral("dmDecline"));
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "activated");
        ToastStack* toasts = OverlayHost::of(&view)->toastStack();
        const auto cards = [&] {
            QList<ToastCard*> out;
            for (AnimatedToast* toast : toasts->toasts()) {
                if (auto* card = qobject_cast<ToastCard*>(toast->face()))
                    out << card;
            }
            return out;
        };
        QVERIFY(fakeWaitFor([&] { return !cards().isEmpty(); }, 3000));
        QVERIFY(fakeSettle()); // no second toast shows up meanwhile
        QCOMPARE(cards().size(), 1);
        ToastCard* card = cards().first();
        QCOMPARE(card->titleLabel()->text(), title);
        QCOMPARE(card->messageLabel()->text(), message);
        // The draft is back to waiting for a decision.
        QCOMPARE(pending.items().first().status, QStringLiteral("PENDING"));
        source.dispose();
    }

    // A thread with one draft and no messages holds the draft and no error.
    void aDraftAloneIsShown()
    {
        _fx.host.onJson("GET", "/pending-actions", 200,
            draftList(Json::array({ draftItem("pa-1", "PENDING", "2026-01-02T10:00:00Z", "Hello!") })));
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("+1555"), &DioClient::instance());
        Source source({ QStringLiteral("+1555"), {}, QStringLiteral("self"), QStringLiteral("whatsapp") },
            &pending, fixed(threadPage({})));
        runTask(source.initialLoad());
        QVERIFY(fakeWaitFor([&] { return source.cellCount() == 1; }));
        QCOMPARE(source.messageCount(), 0);
        QVERIFY(!source.errorMessage());
        QCOMPARE(source.cellAt(0).snapshot.draftText(), std::optional<QString>(QStringLiteral("Hello!")));
        source.dispose();
        QCOMPARE(source.cellCount(), 0);
    }
};

VESK_TEST_MAIN(TstChatThreadTranscript)
#include "tst_chat_thread_transcript.moc"
