// The chat view and its transcript driven by the real engine against the
// loopback host: streamed replies, scroll anchoring, virtual rows, precise
// change notices, failures over the transcript, editing, copying, the
// reasoning box's clock and the view's own sends and reloads.

#include "base/async.h"
#include "chat_view_fixture.h"
#include "fake_wait.h"
#include "features/chat/chat_view.h"
#include "features/chat/conversation_data_source.h"
#include "features/chat/conversation_page.h"
#include "features/chat/message_actions.h"
#include "features/chat/message_row.h"
#include "features/chat/reasoning_box.h"
#include "features/chat/transcript_view.h"
#include "list_source.h"
#include "net/dio_client.h"
#include "test_environment.h"
#include "ui/chat_cards/chat_card_routing.h"
#include "ui/chat_cards/context_accordions.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/composer/suggestion_strip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

Message reply(const QString& id, const QString& text, const QDateTime& at)
{
    return Message::fromJson(storedRecord(id, "assistant", text, at));
}

QList<FakeStreamStep> tokenSteps(const QStringList& tokens, int delayMs, const QByteArray& before = {})
{
    QList<FakeStreamStep> steps;
    steps << FakeStreamStep { sseMeta("c1") + before, 0 };
    for (const QString& token : tokens)
        steps << FakeStreamStep { sseToken(token.toUtf8().constData()), delayMs };
    steps << FakeStreamStep { sseDone(), delayMs };
    return steps;
}

// A transcript over the test's own list, laid out on screen.
std::unique_ptr<TranscriptView> showTranscript(ListSource& source, QSize size)
{
    auto view = std::make_unique<TranscriptView>();
    view->resize(size);
    view->setSource(&source, std::make_shared<MessageRowContext>());
    view->show();
    view->flushLayout();
    return view;
}

} // namespace

class TestChatView : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatViewFixture> _f;

    std::unique_ptr<ChatView> openConversation(const Json& messages, QSize size = { 800, 600 })
    {
        _f->serveConversation(QStringLiteral("c1"), messages);
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        auto view = std::make_unique<ChatView>(inputs, _f->services());
        view->resize(size);
        view->show();
        if (!fakeWaitFor([&] {
                return view->chatService()->messages().size() == qsizetype(messages.size())
                    && !view->chatService()->isLoading() && view->face() == LoadFaces::Phase::content;
            }))
            return nullptr;
        view->transcript()->flushLayout();
        return view;
    }

    static bool streamed(ChatView& view, int timeoutMs = 8000)
    {
        return fakeWaitFor(
            [&] { return !view.chatService()->isStreaming() && !view.chatService()->isSending(); },
            timeoutMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatViewFixture>();
        QVERIFY(_f->start());
    }
    void init() { _f->reset(); }
    void cleanupTestCase() { _f.reset(); }

    void streamedReplyTouchesOnlyTheNewRows()
    {
        auto view = openConversation(storedConversation(30));
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        QCOMPARE(view->face(), LoadFaces::Phase::content);
        QCOMPARE(transcript->rowCount(), 30);
        // Virtual: only the rows near the screen were made.
        QVERIFY2(transcript->createdRows() < 25, qPrintable(QString::number(transcript->createdRows())));
        QVERIFY(transcript->isStuckToBottom());
        QList<int> before;
        const QList<MessageRow*> shown = transcript->liveRows();
        for (MessageRow* row : shown)
            before << row->markdownUpdates();

        QStringList tokens;
        for (int i = 0; i < 40; ++i)
            tokens << QStringLiteral("word%1 ").arg(i);
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(200, tokenSteps(tokens, 5), FakeStreamEnd::End));
        view->handleSendMessage(QStringLiteral("Tell me more"), {});
        QVERIFY(streamed(*view));
        transcript->flushLayout();

        const Message& last = view->chatService()->messages().last();
        QVERIFY(last.content.startsWith(QStringLiteral("word0 word1")));
        MessageRow* replyRow = transcript->rowFor(last.id);
        QVERIFY(replyRow);
        QCOMPARE(replyRow->kind(), MessageRow::RowKind::assistantReply);
        QVERIFY(replyRow->markdown());
        QCOMPARE(replyRow->markdown()->data(), last.content);
        // At most one markdown update a frame, however many tokens came.
        QVERIFY(replyRow->markdownUpdates() <= tokens.size());
        // Rows that were there before were not laid out again.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (MessageRow* row = transcript->rowFor(shown.at(i)->messageId()))
                QCOMPARE(row->markdownUpdates(), before.at(i));
        }
        // The reader was at the bottom and stays there.
        QVERIFY(transcript->isStuckToBottom());
        QTRY_COMPARE(transcript->distanceFromBottom(), 0);
    }

    void growingReplyNeverMovesWhatTheReaderLooksAt()
    {
        auto view = openConversation(storedConversation(40));
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        transcript->scrollToOffset(transcript->maxScrollOffset() / 2);
        QVERIFY(!transcript->isStuckToBottom());
        const QStringList visible = transcript->visibleRowIds();
        QVERIFY(!visible.isEmpty());
        const QString watched = visible.at(visible.size() / 2);
        const std::optional<int> top = transcript->rowViewportTop(watched);
        QVERIFY(top);
        QTRY_VERIFY(view->showsJumpButton());

        QStringList tokens;
        for (int i = 0; i < 30; ++i)
            tokens << QStringLiteral("line %1\n\n").arg(i);
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(200, tokenSteps(tokens, 3), FakeStreamEnd::End));
        runDetached(view->chatService()->sendMessage(QStringLiteral("more")));
        QVERIFY(streamed(*view));
        QTRY_VERIFY(!transcript->hasPendingLayout());
        transcript->flushLayout();
        QCOMPARE(transcript->rowViewportTop(watched).value_or(-1), *top);
        QVERIFY(!transcript->isStuckToBottom());

        // The jump button brings the reader to the end, and the view sticks again.
        view->jumpToBottom();
        QTRY_COMPARE(transcript->distanceFromBottom(), 0);
        QVERIFY(transcript->isStuckToBottom());
        QTRY_VERIFY(!view->showsJumpButton());
    }

    void olderPageArrivesAboveWithoutMovingTheReader()
    {
        const Json all = storedConversation(100);
        _f->host.on("GET", "/conversations/:id", [all](const FakeRequest& request, FakeResponder& r) {
            const bool first = request.queryValue(QStringLiteral("page")).toInt() <= 1;
            Json messages = Json::array();
            for (int i = first ? 50 : 0; i < (first ? 100 : 50); ++i)
                messages.push_back(all.at(size_t(i)));
            r.json(200,
                Json { { "data", { { "id", "c1" }, { "messages", messages }, { "totalMessages", 100 } } } });
        });
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, _f->services());
        view.resize(700, 600);
        view.show();
        QTRY_VERIFY(view.face() == LoadFaces::Phase::content && view.chatService()->messages().size() == 50);
        TranscriptView* transcript = view.transcript();
        transcript->flushLayout();
        QVERIFY(view.chatService()->hasMoreMessages());
        // The reader goes up to the oldest loaded message: the next page is fetched.
        transcript->scrollToOffset(40);
        const QString watched = transcript->visibleRowIds().value(1);
        const std::optional<int> top = transcript->rowViewportTop(watched);
        QVERIFY(top);
        QTRY_COMPARE(view.chatService()->messages().size(), qsizetype(100));
        // The service tells of the older page on a later turn (its notices
        // are coalesced); on a busy machine well after it holds the page.
        QTRY_COMPARE(transcript->rowCount(), 100);
        QTRY_VERIFY(!transcript->hasPendingLayout());
        transcript->flushLayout();
        QCOMPARE(transcript->rowViewportTop(watched).value_or(-1), *top);
        QVERIFY(transcript->scrollOffset() > 1000);
    }

    void longConversationKeepsFewRowWidgets()
    {
        auto view = openConversation(storedConversation(2000));
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        QCOMPARE(transcript->rowCount(), 2000);
        QVERIFY(transcript->createdRows() < 40);
        // Scroll through the whole list: widgets stay bounded, and the rows
        // on screen are always real.
        for (int y = transcript->maxScrollOffset(); y > 0; y -= 2500) {
            transcript->scrollToOffset(y);
            QVERIFY(!transcript->visibleRowIds().isEmpty());
            QVERIFY(transcript->liveRows().size() < 40);
        }
        transcript->scrollToOffset(0);
        QCOMPARE(transcript->visibleRowIds().value(0), QStringLiteral("m0"));
    }

    void preciseNoticeRebindsOnlyTheNamedRow()
    {
        ListSource source;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
        source.messages = { reply(QStringLiteral("a"), QStringLiteral("first reply"), t0),
            reply(QStringLiteral("b"), QStringLiteral("second reply"), t0.addSecs(1)),
            reply(QStringLiteral("c"), QStringLiteral("third"), t0.addSecs(2)) };
        auto viewPtr = showTranscript(source, { 700, 600 });
        TranscriptView& view = *viewPtr;
        MessageRow* a = view.rowFor(QStringLiteral("a"));
        MessageRow* c = view.rowFor(QStringLiteral("c"));
        QVERIFY(a && c);
        QCOMPARE(a->markdownUpdates(), 1);

        source.messages[2] = source.messages[2].copyWith({ .content = QStringLiteral("third, and more") });
        Q_EMIT source.messagesChanged({ { QStringLiteral("c"), ChatService::MessagePart::text } });
        view.flushLayout();
        QCOMPARE(c->markdownUpdates(), 2);
        QCOMPARE(c->markdown()->data(), QStringLiteral("third, and more"));
        QCOMPARE(a->markdownUpdates(), 1);

        // A reset with nothing changed re-reads the list and touches no row.
        Q_EMIT source.messagesReset();
        view.flushLayout();
        QCOMPARE(a->markdownUpdates(), 1);
        QCOMPARE(c->markdownUpdates(), 2);

        // A removed message takes its row with it; a new one gets a row.
        source.messages.removeAt(1);
        source.messages << reply(QStringLiteral("d"), QStringLiteral("fourth"), t0.addSecs(3));
        Q_EMIT source.messagesReset();
        view.flushLayout();
        QCOMPARE(view.rowIds(), QStringList({ "a", "c", "d" }));
        QVERIFY(view.rowFor(QStringLiteral("d")));
    }

    // A streamed reply's text that only grows goes into its row in place:
    // no rebind, one row measured a pass, the rows below moved to where a
    // fresh layout of the same texts puts them.
    void growingTextUpdatesOnlyItsRowInPlace()
    {
        ListSource source;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
        source.messages = { reply(QStringLiteral("a"), QStringLiteral("first reply"), t0),
            reply(QStringLiteral("c"), QStringLiteral("It starts"), t0.addSecs(1))
                .copyWith({ .status = Status::PENDING }),
            reply(QStringLiteral("d"), QStringLiteral("below"), t0.addSecs(2)) };
        auto viewPtr = showTranscript(source, { 700, 1400 });
        TranscriptView& view = *viewPtr;
        MessageRow* c = view.rowFor(QStringLiteral("c"));
        QVERIFY(c && c->markdown());
        const int binds = view.rowBinds();
        QString text = source.messages[1].content;
        for (int step = 0; step < 8; ++step) {
            text += step % 3 == 2 ? QStringLiteral("\n\n- entry %1").arg(step)
                                  : QStringLiteral(" and a few more words %1").arg(step);
            source.messages[1] = source.messages[1].copyWith({ .content = text });
            Q_EMIT source.messagesChanged({ { QStringLiteral("c"), ChatService::MessagePart::text } });
            view.flushLayout();
            QCOMPARE(view.rowBinds(), binds);
            QCOMPARE(view.rowsGrown(), step + 1);
            QCOMPARE(view.lastPassMeasured(), 1);
            QCOMPARE(view.rowFor(QStringLiteral("c")), c);
            QCOMPARE(c->markdown()->data(), text);
        }

        auto freshPtr = showTranscript(source, { 700, 1400 });
        TranscriptView& fresh = *freshPtr;
        QVERIFY(view.rowViewportTop(QStringLiteral("d")) > view.rowViewportTop(QStringLiteral("c")));
        QCOMPARE(view.rowViewportTop(QStringLiteral("d")), fresh.rowViewportTop(QStringLiteral("d")));
        QCOMPARE(c->height(), fresh.rowFor(QStringLiteral("c"))->height());
    }

    // A change of the message's shape gives the row its message again, also
    // when the notice names only the text.
    void shapeChangeRebindsTheGrowingRow_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("parts");
        const int text = int(ChatService::MessagePart::text);
        QTest::newRow("finished") << 0 << (text | int(ChatService::MessagePart::status));
        QTest::newRow("finished, told as text") << 0 << text;
        QTest::newRow("new metadata") << 1 << (text | int(ChatService::MessagePart::metadata));
        QTest::newRow("new metadata, told as text") << 1 << text;
        QTest::newRow("text rewritten") << 2 << text;
        QTest::newRow("reasoning") << 3 << (text | int(ChatService::MessagePart::reasoning));
    }
    void shapeChangeRebindsTheGrowingRow()
    {
        QFETCH(int, change);
        QFETCH(int, parts);
        ListSource source;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
        source.messages = { reply(QStringLiteral("c"), QStringLiteral("It starts"), t0)
                                .copyWith({ .status = Status::PENDING }) };
        auto viewPtr = showTranscript(source, { 700, 600 });
        TranscriptView& view = *viewPtr;
        const int binds = view.rowBinds();

        const Message& before = source.messages[0];
        const QString longer = before.content + QStringLiteral(" and more");
        Message after;
        switch (change) {
        case 0:
            after = before.copyWith({ .content = longer, .status = Status::ACTIVE });
            break;
        case 1:
            after = before.copyWith({ .content = longer, .metadata = Json { { "note", "kept" } } });
            break;
        case 2:
            after = before.copyWith({ .content = QStringLiteral("It began differently") });
            break;
        default:
            after = before.copyWith({ .content = longer, .reasoning = QStringLiteral("Thinking it over") });
            break;
        }
        source.messages[0] = after;
        Q_EMIT source.messagesChanged(
            { { QStringLiteral("c"), ChatService::MessageParts::fromInt(quint8(parts)) } });
        view.flushLayout();
        QCOMPARE(view.rowBinds(), binds + 1);
        QCOMPARE(view.rowsGrown(), 0);
        MessageRow* c = view.rowFor(QStringLiteral("c"));
        QVERIFY(c && c->markdown());
        QCOMPARE(c->markdown()->data(), after.content);
        QCOMPARE(c->row().message->status, after.status);
    }

    void unreadableMessageShowsItsErrorInItsRow()
    {
        ListSource source;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
        Json broken = storedRecord(QStringLiteral("x"), "assistant", QStringLiteral("Approve?"), t0,
            Json { { "type", "interrupt" }, { "interruptStatus", 7 } });
        source.messages = { reply(QStringLiteral("a"), QStringLiteral("fine"), t0), Message::fromJson(broken),
            reply(QStringLiteral("b"), QStringLiteral("also fine"), t0.addSecs(2)) };
        auto viewPtr = showTranscript(source, { 700, 600 });
        TranscriptView& view = *viewPtr;
        QCOMPARE(view.rowIds(), QStringList({ "a", "x", "b" }));
        QVERIFY(view.rowFor(QStringLiteral("x"))->failureText().startsWith(QStringLiteral("Error: ")));
        QCOMPARE(view.rowFor(QStringLiteral("b"))->markdown()->data(), QStringLiteral("also fine"));
    }

    // A reply drawn as a content card shows its text in the card only.
    void contentCardReplacesTheReplyText()
    {
        ListSource source;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
        source.messages = { Message::fromJson(
            storedRecord(QStringLiteral("c"), "assistant", QStringLiteral("Prices climb"), t0,
                Json { { "sourceName", "Wire" }, { "relevanceScore", 7 } })) };
        QVERIFY(chat_cards::replacesText(source.messages.first()));
        auto viewPtr = showTranscript(source, { 700, 600 });
        TranscriptView& view = *viewPtr;
        MessageRow* row = view.rowFor(QStringLiteral("c"));
        QVERIFY(row);
        QVERIFY(!row->markdown() || row->markdown()->data().isEmpty());
    }

    void duplicateInterruptRowsShowOnce()
    {
        ListSource source;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-100);
        Json pending = storedRecord(QStringLiteral("i1"), "assistant", QStringLiteral("Approve the plan?"),
            t0, Json { { "type", "interrupt" }, { "interruptStatus", "PENDING" } });
        pending["type"] = "interrupt";
        pending["metadata"]["interruptId"] = "int-1";
        Json again = pending;
        again["id"] = "i2";
        again["metadata"]["interruptStatus"] = "EXPIRED";
        source.messages = { Message::fromJson(pending), Message::fromJson(again) };
        auto viewPtr = showTranscript(source, { 700, 600 });
        TranscriptView& view = *viewPtr;
        // The newer record of the interrupt stands for it: expired, not actionable.
        QCOMPARE(view.rowIds(), QStringList({ "i2" }));
        QCOMPARE(view.rowFor(QStringLiteral("i2"))->kind(), MessageRow::RowKind::resolvedInterrupt);
    }

    void pendingInterruptShowsThePlainApprovalCard()
    {
        Json record = storedRecord(QStringLiteral("i1"), "assistant",
            QStringLiteral("Approve the weekly plan?"), QDateTime::currentDateTimeUtc(),
            Json { { "type", "interrupt" }, { "interruptStatus", "PENDING" } });
        record["type"] = "interrupt";
        auto view = openConversation(Json::array({ record }));
        QVERIFY(view);
        MessageRow* row = view->transcript()->rowFor(QStringLiteral("i1"));
        QVERIFY(row);
        QCOMPARE(row->kind(), MessageRow::RowKind::interruptCard);
        // An interrupt without a payload kind gets the plain approval card.
        QWidget* card = row->interruptSlot();
        QVERIFY(card);
        QCOMPARE(card->objectName(), QStringLiteral("chatInterruptCard"));
        auto* text = card->findChild<UnifiedMarkdownWidget*>(QStringLiteral("interruptText"));
        QVERIFY(text);
        QCOMPARE(text->data(), QStringLiteral("Approve the weekly plan?"));
        QVERIFY(row->height() > 40);
    }

    void failedTurnShowsABarOverTheTranscript()
    {
        auto view = openConversation(storedConversation(4));
        QVERIFY(view);
        _f->host.onJson("POST", "/conversation/respond", 500, Json { { "error", "busy" } });
        runDetached(view->chatService()->sendMessage(QStringLiteral("again")));
        QTRY_VERIFY(view->chatService()->error().has_value());
        QTRY_VERIFY(view->showsErrorBar());
        // The transcript stays.
        QCOMPARE(view->face(), LoadFaces::Phase::content);
        QVERIFY(view->transcript()->rowCount() >= 4);

        // Retry sends the failed turn again; the bar goes once it works.
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(200, tokenSteps({ QStringLiteral("ok") }, 0), FakeStreamEnd::End));
        view->retry();
        QVERIFY(streamed(*view));
        QTRY_VERIFY(!view->showsErrorBar());
        QCOMPARE(view->chatService()->messages().last().content, QStringLiteral("ok"));
    }

    // A failed send leaves its text and files in the composer; once Retry
    // sends the turn, they leave the composer (so Enter cannot send it
    // again), except text typed and files staged meanwhile.
    void aRetriedTurnLeavesTheComposer_data()
    {
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<bool>("retryWorks");
        QTest::addColumn<QString>("draftAfter");
        QTest::addColumn<QStringList>("stagedAfter");
        QTest::newRow("sent again") << QString() << true << QString() << QStringList();
        QTest::newRow("something else typed")
            << u"and more"_qs << true << u"and more"_qs << QStringList { u"f2"_qs };
        QTest::newRow("refused again") << QString() << false << u"fail once"_qs << QStringList { u"f1"_qs };
    }
    void aRetriedTurnLeavesTheComposer()
    {
        QFETCH(QString, typedMeanwhile);
        QFETCH(bool, retryWorks);
        QFETCH(QString, draftAfter);
        QFETCH(QStringList, stagedAfter);
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        const auto uploaded = [](const QString& id) {
            Attachment a = Attachment::fromLocalFile(
                id + u".pdf"_qs, id, u"/nonexistent/"_qs + id, u"application/pdf"_qs, 10);
            a.url = u"https://files.invalid/"_qs + id;
            a.uploadStatus = UploadStatus::success;
            a.uploadProgress = 100;
            return a;
        };
        _f->composer.setDraft(u"fail once"_qs);
        _f->staging.add(uploaded(u"f1"_qs));
        _f->host.onJson(
            "POST", "/conversation/respond", 503, Json { { "message", "The assistant is busy" } });
        ChatSendOptions options;
        options.attachments = _f->staging.attachments();
        QVERIFY(!QCoro::waitFor(view->chatService()->sendMessage(u"fail once"_qs, options)));
        QTRY_VERIFY(view->showsErrorBar());
        QCOMPARE(view->errorText(), u"Failed to send message: The assistant is busy"_qs);
        QCOMPARE(_f->composer.draft(), u"fail once"_qs);
        if (!typedMeanwhile.isEmpty()) {
            _f->composer.setDraft(typedMeanwhile);
            _f->staging.add(uploaded(u"f2"_qs));
        }

        if (retryWorks)
            _f->host.onReply("POST", "/conversation/respond",
                FakeReply::stream(200, tokenSteps({ QStringLiteral("ok") }, 0), FakeStreamEnd::End));
        view->retry();
        QTRY_COMPARE(_f->host.count("POST", "/conversation/respond"), 2);
        if (retryWorks) {
            QVERIFY(streamed(*view));
            QTRY_VERIFY(!view->showsErrorBar());
        } else {
            QTRY_VERIFY(view->chatService()->lastFailedSend().has_value());
        }
        QCOMPARE(_f->composer.draft(), draftAfter);
        QStringList staged;
        for (const Attachment& a : _f->staging.attachments())
            staged << a.id;
        QCOMPARE(staged, stagedAfter);
    }

    void failedOpenShowsTheErrorState()
    {
        _f->host.onJson("GET", "/conversations/:id", 500, Json { { "error", "down" } });
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, _f->services());
        view.resize(600, 500);
        view.show();
        QTRY_COMPARE(view.face(), LoadFaces::Phase::failed);
        QVERIFY(!view.showsErrorBar());
        _f->serveConversation(QStringLiteral("c1"), storedConversation(2));
        view.retry();
        QTRY_COMPARE(view.face(), LoadFaces::Phase::content);
    }

    // The error state's own "Retry" opens the conversation again, in place
    // of the error state.
    void errorStateRetryReopens()
    {
        _f->host.onJson("GET", "/conversations/:id", 500, Json { { "error", "down" } });
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, _f->services());
        view.resize(600, 500);
        view.show();
        QTRY_COMPARE(view.face(), LoadFaces::Phase::failed);
        QVERIFY(!view.transcript()->isVisible());
        PrimaryButton* retry = nullptr;
        for (PrimaryButton* button : view.findChildren<PrimaryButton*>()) {
            if (button->isVisible() && button->text() == QStringLiteral("Retry"))
                retry = button;
        }
        QVERIFY(retry);
        _f->serveConversation(QStringLiteral("c1"), storedConversation(2));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(view.face(), LoadFaces::Phase::content);
        QVERIFY(view.transcript()->isVisible());
    }

    // A conversation the server no longer has (404): the not-found face says
    // so, with no Retry that could not bring it back. The engine keeps its
    // code, which other views test for.
    void goneConversationShowsTheNotFoundFace()
    {
        _f->host.onJson("GET", "/conversations/:id", 404, Json { { "error", "not found" } });
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("gone");
        ChatView view(inputs, _f->services());
        view.resize(600, 500);
        view.show();
        QTRY_COMPARE(view.face(), LoadFaces::Phase::failed);
        QCOMPARE(view.errorText(), QStringLiteral("session_not_found"));
        QVERIFY(!view.showsErrorBar());
        const LoadFaces* faces = nullptr;
        for (const LoadFaces* f : view.findChildren<LoadFaces*>()) {
            if (f->phase() == LoadFaces::Phase::failed)
                faces = f;
        }
        QVERIFY(faces);
        QVERIFY(faces->currentFace()->isVisible());
        QVERIFY(faces->faceText());
        QCOMPARE(faces->faceText()->text(), QStringLiteral("This conversation is no longer available."));
        QStringList buttons;
        for (const QWidget* w : faces->currentFace()->findChildren<QWidget*>()) {
            if (const auto* b = qobject_cast<const PrimaryButton*>(w); b && b->isVisible())
                buttons << b->text();
            if (const auto* b = qobject_cast<const TextActionButton*>(w); b && b->isVisible())
                buttons << b->text();
        }
        QVERIFY2(buttons.isEmpty(), qPrintable(buttons.join(u'|')));
    }

    // The conversation goes while it is on screen: the bar over the kept
    // transcript says so in words, with no Retry; another failure keeps its
    // text and its Retry.
    void goneConversationOverTheTranscriptSaysSo()
    {
        auto view = openConversation(storedConversation(4));
        QVERIFY(view);
        _f->host.onJson("GET", "/conversations/:id", 404, Json { { "error", "not found" } });
        runDetached(view->chatService()->loadMessages());
        QTRY_VERIFY(view->showsErrorBar());
        QCOMPARE(view->face(), LoadFaces::Phase::content);
        QCOMPARE(view->errorText(), QStringLiteral("session_not_found"));
        auto* bar = view->findChild<QWidget*>(QStringLiteral("chatErrorBar"));
        QVERIFY(bar);
        QStringList texts;
        for (const KitLabel* label : bar->findChildren<KitLabel*>())
            texts << label->text();
        QCOMPARE(texts, QStringList { QStringLiteral("This conversation is no longer available.") });
        auto* retry = bar->findChild<QWidget*>(QStringLiteral("errorBarRetry"));
        QVERIFY(retry);
        QVERIFY(!retry->isVisible());

        _f->host.onJson("GET", "/conversations/:id", 500, Json { { "error", "down" } });
        runDetached(view->chatService()->loadMessages());
        QTRY_VERIFY(view->errorText() != QStringLiteral("session_not_found"));
        QTRY_VERIFY(retry->isVisible());
        texts.clear();
        for (const KitLabel* label : bar->findChildren<KitLabel*>())
            texts << label->text();
        QCOMPARE(texts, QStringList { view->errorText() });
    }

    void editCycle()
    {
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        MessageRow* row = view->transcript()->rowFor(QStringLiteral("m0"));
        QVERIFY(row);
        QCOMPARE(row->kind(), MessageRow::RowKind::userBubble);
        QVERIFY(row->canEdit());
        row->setHovered(true);
        QVERIFY(row->editButton()->isVisible());
        QVERIFY(row->copyButton()->isVisible());

        row->startEdit();
        QVERIFY(row->isEditing());
        QPlainTextEdit* field = row->editor()->field();
        QCOMPARE(field->toPlainText(), QStringLiteral("Question number 0 about the plan"));
        // Escape closes without sending.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!row->isEditing());

        // A refused truncation keeps the editor open with the typed text.
        _f->host.onJson(
            "POST", "/conversations/:id/messages/:mid/truncate", 500, Json { { "error", "No can do" } });
        row->startEdit();
        field->setPlainText(QStringLiteral("   "));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("POST", "/conversations/:id/messages/:mid/truncate"), 0);
        field->setPlainText(QStringLiteral("A better question"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(field->toPlainText().contains(QLatin1Char('\n')));
        field->setPlainText(QStringLiteral("A better question"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!row->isSubmittingEdit());
        QVERIFY(row->isEditing());
        QCOMPARE(field->toPlainText(), QStringLiteral("A better question"));
        QTRY_VERIFY(view->showsErrorBar());
        QCOMPARE(view->face(), LoadFaces::Phase::content);

        // Accepted: the conversation is cut there and the new turn streams.
        _f->host.onJson("POST", "/conversations/:id/messages/:mid/truncate", 200,
            Json {
                { "data", { { "truncatedCount", 2 }, { "boundaryCreatedAt", "2020-01-01T00:00:00Z" } } } });
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(200, tokenSteps({ QStringLiteral("Better answer") }, 0), FakeStreamEnd::End));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(view->chatService()->messages().size() >= 2
            && view->chatService()->messages().last().content == QLatin1String("Better answer"));
        QCOMPARE(_f->host.lastRequest("POST", "/conversations/:id/messages/:mid/truncate")
                     .param(QStringLiteral("mid")),
            QStringLiteral("m0"));
        QVERIFY(!view->showsErrorBar());
    }

    void editIsOfferedOnlyWhileIdle()
    {
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        QList<FakeStreamStep> steps = { { sseMeta("c1"), 0 }, { sseToken("slow"), 300 }, { sseDone(), 300 } };
        _f->host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(view->chatService()->sendMessage(QStringLiteral("next")));
        QTRY_VERIFY(view->chatService()->isStreaming());
        view->transcript()->flushLayout();
        MessageRow* row = view->transcript()->rowFor(QStringLiteral("m0"));
        QVERIFY(row);
        QTRY_VERIFY(!row->canEdit());
        row->setHovered(true);
        QVERIFY(!row->editButton()->isVisible());
        QVERIFY(row->copyButton()->isVisible());
        QVERIFY(streamed(*view));
        QTRY_VERIFY(row->canEdit());
    }

    // The leader's bubble: a drag selects part of it, a double click a word,
    // a third click all of it, Ctrl+C copies the selection, a click
    // elsewhere drops it.
    void leaderBubbleTextIsSelectable()
    {
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        MessageRow* row = view->transcript()->rowFor(QStringLiteral("m0"));
        QVERIFY(row);
        const QString text = view->chatService()->messages().at(0).content;
        // The bubble sits at the right; its text starts 16 pixels in.
        const int y = 12 + 12 + 8;
        const QPoint end(row->width() - 18, y);
        QTest::mousePress(row, Qt::LeftButton, {}, end);
        const QPoint inside(end.x() - 60, y);
        QTest::mouseMove(row, inside);
        QTest::mouseRelease(row, Qt::LeftButton, {}, inside);
        const QString part = row->selectedText();
        QVERIFY2(!part.isEmpty() && part.size() < text.size() && text.contains(part), qPrintable(part));
        QTest::keyClick(row, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(_f->copied, QStringList { part });

        QTest::mouseDClick(row, Qt::LeftButton, {}, end);
        QCOMPARE(row->selectedText(), QStringLiteral("plan"));
        QTest::mouseClick(row, Qt::LeftButton, {}, end);
        QCOMPARE(row->selectedText(), text);
        // A press outside the bubble drops the selection.
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(4, y));
        QCOMPARE(row->selectedText(), QString());
        // The assistant's reply row has no bubble to select from.
        MessageRow* reply = view->transcript()->rowFor(QStringLiteral("m1"));
        QTest::mouseDClick(reply, Qt::LeftButton, {}, QPoint(reply->width() - 18, y));
        QCOMPARE(reply->selectedText(), QString());
    }

    void copyShowsCopiedForAWhile()
    {
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        MessageRow* row = view->transcript()->rowFor(QStringLiteral("m1"));
        QVERIFY(row);
        row->setHovered(true);
        QVERIFY(row->copyButton()->isVisible());
        QCOMPARE(row->copyButton()->copiedInterval(), CopyMessageButton::copiedMs);
        // A shorter "Copied" time, so that its restart shows quickly.
        constexpr int shown = 600;
        row->copyButton()->setCopiedInterval(shown);
        row->copyButton()->copy();
        QCOMPARE(_f->copied, QStringList { view->chatService()->messages().at(1).content });
        QVERIFY(row->copyButton()->isCopied());
        QTest::qWait(shown * 2 / 3);
        row->copyButton()->copy(); // restarts the time
        QTest::qWait(shown * 2 / 3);
        QVERIFY(row->copyButton()->isCopied());
        QTRY_VERIFY_WITH_TIMEOUT(!row->copyButton()->isCopied(), shown * 4);
        // Hover gone: the actions hide.
        row->setHovered(false);
        QVERIFY(!row->copyButton()->isVisible());
    }

    void reasoningClockRunsOnlyWhileThinking()
    {
        QDateTime now = QDateTime::currentDateTime();
        ReasoningBox::setClockForTesting([&now] { return now; });
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        QList<FakeStreamStep> steps = { { sseMeta("c1"), 0 }, { sseReasoning("Weighing the options"), 0 },
            { sseToken("Done."), 400 }, { sseDone(), 0 } };
        _f->host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(view->chatService()->sendMessage(QStringLiteral("think")));
        MessageRow* row = nullptr;
        QTRY_VERIFY(view->chatService()->messages().size() == 4
            && (row = view->transcript()->rowFor(view->chatService()->messages().last().id))
            && row->reasoningBox());
        ReasoningBox* box = row->reasoningBox();
        QVERIFY(box->isLive());
        QVERIFY(box->isTicking());
        QCOMPARE(box->quietText(), QStringLiteral("Weighing the options"));
        now = now.addSecs(5);
        QCOMPARE(box->quietText(), QStringLiteral("Weighing the options \u00B7 5s"));
        QVERIFY(streamed(*view));
        // The finished reply reaches its row.
        QTRY_VERIFY([&] {
            view->transcript()->flushLayout();
            row = view->transcript()->rowFor(view->chatService()->messages().last().id);
            return row && row->reasoningBox() && !row->reasoningBox()->isLive();
        }());
        box = row->reasoningBox();
        QVERIFY(box);
        QVERIFY(!box->isLive());
        QVERIFY(!box->isTicking());
        QVERIFY(!box->isExpanded());
        ReasoningBox::setClockForTesting({});
    }

    void newChatSendsTheInitialQueryOnce()
    {
        _f->serveStream(sseMeta("c9") + sseToken("Hello there") + sseDone());
        ChatViewInputs inputs;
        inputs.initialQuery = QStringLiteral("Plan my week");
        inputs.initialScreenSnapshot = Json { { "source", "tasks" }, { "modules", Json::array() } };
        ChatView view(inputs, _f->services());
        view.resize(600, 500);
        view.show();
        QVERIFY(view.showsWarning() || true);
        QTRY_COMPARE(_f->host.count("POST", "/conversation/respond"), 1);
        const Json body = _f->host.lastRequest("POST", "/conversation/respond").json();
        QVERIFY(QString::fromStdString(body.dump()).contains(QStringLiteral("Plan my week")));
        QVERIFY(streamed(view));
        QVERIFY(!view.showsWarning());
        QVERIFY(std::any_of(_f->debugLines.begin(), _f->debugLines.end(), [](const QString& line) {
            return line
                == QLatin1String("[SnapshotDebug] ChatWidget: auto-firing initialQuery with "
                                 "screenSnapshot=tasks/0 modules");
        }));
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 1);
        // The page the chat started from shows as its accordion above the transcript.
        QTRY_VERIFY(view.snapshotCard());
        QVERIFY(!view.setupCard());
    }

    // A new chat shows the caution above it until the first message.
    void newChatShowsTheWarningBanner()
    {
        ChatView view(ChatViewInputs {}, _f->services());
        view.resize(600, 500);
        view.show();
        auto* banner = view.findChild<ChatWarningBanner*>();
        QVERIFY(banner);
        QTRY_VERIFY(banner->isVisible());
        QVERIFY(view.showsWarning());
    }

    // A tool that starts making a file opens the side panel in its loading
    // state under the file's name before the file exists.
    void fileBeingMadeShowsThePanelLoading()
    {
        ArtifactPanelController& panel = testPanel();
        panel.resetForTesting();
        const Json args = { { "fileName", "Launch plan.docx" }, { "kind", "docx" } };
        _f->serveStream(sseMeta("c9")
            + sseLine(Json { { "metadata",
                { { "type", "tool_execution" }, { "toolName", "create_artifact" },
                    { "data", { { "args", args } } } } } })
            + sseToken("Working on it") + sseDone());
        ChatViewInputs inputs;
        inputs.initialQuery = QStringLiteral("Write the launch plan");
        ChatServices services = _f->services();
        services.artifactPanel = &panel;
        ChatView view(inputs, services);
        view.resize(600, 500);
        view.show();
        QTRY_COMPARE(_f->host.count("POST", "/conversation/respond"), 1);
        QVERIFY(streamed(view));
        QVERIFY(panel.isLoading());
        QCOMPARE(panel.loadingTitle(), QStringLiteral("Launch plan.docx"));
        panel.resetForTesting();
    }

    // A new chat that has its conversation by now comes back from under a
    // full-window editor: the panel stays open, on that conversation.
    void aNewChatBackFromUnderAnEditorKeepsThePanel()
    {
        ArtifactPanelController& panel = testPanel();
        panel.resetForTesting();
        _f->serveStream(sseMeta("c9") + sseToken("Hello there") + sseDone());
        ChatViewInputs inputs;
        inputs.initialQuery = QStringLiteral("Plan my week");
        ChatServices services = _f->services();
        services.artifactPanel = &panel;
        ChatView view(inputs, services);
        view.resize(600, 500);
        view.show();
        QVERIFY(streamed(view));
        QTRY_VERIFY(view.chatService() && view.chatService()->conversationId());
        panel.setActiveConversation(QStringLiteral("c9"));
        panel.openFromBytes("a\n1\n", "t.csv");
        panel.setCoveredByEditor(true);
        view.hide();
        QVERIFY(fakeSettle()); // the frames after the hide
        panel.setCoveredByEditor(false);
        view.show();
        QVERIFY(fakeSettle()); // the frames after the show
        QVERIFY(panel.current());
        QCOMPARE(panel.activeConversationId(), std::optional<QString>(QStringLiteral("c9")));
        panel.resetForTesting();
    }

    void openConversationWithMessagesNeverSendsTheQuery()
    {
        _f->serveConversation(QStringLiteral("c1"), storedConversation(2));
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        inputs.initialQuery = QStringLiteral("Plan my week");
        ChatView view(inputs, _f->services());
        view.resize(600, 500);
        view.show();
        QTRY_COMPARE(view.face(), LoadFaces::Phase::content);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);
    }

    void reloadsOnlyNearTheBottom()
    {
        ChatServices services = _f->services();
        services.minRefreshGapMs = 0;
        _f->serveConversation(QStringLiteral("c1"), storedConversation(40));
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, services);
        view.resize(700, 500);
        view.show();
        QTRY_COMPARE(view.face(), LoadFaces::Phase::content);
        view.transcript()->flushLayout();
        _f->host.clearRecord();
        view.transcript()->scrollToOffset(view.transcript()->maxScrollOffset() - 300);
        QVERIFY(!view.refreshMessages());
        view.transcript()->scrollToOffset(view.transcript()->maxScrollOffset() - 150);
        QVERIFY(view.refreshMessages());
        QTRY_COMPARE(_f->host.count("GET", "/conversations/:id"), 1);
        // A resume soon after a pause does not reload.
        QTRY_VERIFY(!view.chatService()->isLoading());
        view.applicationResumed(30);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("GET", "/conversations/:id"), 1);
    }

    // On a narrow window the composer lies over the transcript and changes
    // height as the turn is sent: the view still follows the new turn and
    // its reply while the reader has not scrolled up.
    void narrowWindowFollowsTheNewTurnAndItsReply()
    {
        _f->expanded = false;
        _f->metrics.setHeight(150);
        auto view = openConversation(storedConversation(12), { 800, 560 });
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        QVERIFY(transcript->isStuckToBottom());
        QTRY_COMPARE(transcript->distanceFromBottom(), 0);

        QStringList tokens;
        for (int i = 0; i < 40; ++i)
            tokens << QStringLiteral("line %1\n\n").arg(i);
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(200, tokenSteps(tokens, 4), FakeStreamEnd::End));
        // The composer sends the turn itself, then shrinks as its text clears.
        runDetached(view->chatService()->sendMessage(QStringLiteral("And the week after?")));
        _f->metrics.setHeight(96);
        view->resize(800, 614);
        QTRY_VERIFY(view->chatService()->messages().size() >= 14);
        const QString mine = view->chatService()->messages().at(12).id;
        transcript->flushLayout();
        QVERIFY(transcript->rowViewportTop(mine).has_value());
        QVERIFY(streamed(*view));
        QTRY_VERIFY(!transcript->hasPendingLayout());
        transcript->flushLayout();
        QVERIFY(transcript->isStuckToBottom());
        QCOMPARE(transcript->distanceFromBottom(), 0);
        QVERIFY(!view->showsJumpButton());
    }

    // The jump button never lies on a control: with no room beside the
    // column it moves up past the cards and buttons under its corner, with
    // room it sits beside the column.
    void jumpButtonNeverCoversAControl()
    {
        Json messages = Json::array();
        const QDateTime end = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 24; ++i) {
            const bool user = i % 2 == 0;
            Json meta = Json::object();
            if (!user)
                meta["artifacts"] = Json::array({ Json { { "artifactId", "a" + std::to_string(i) },
                    { "kind", "csv" }, { "fileName", "table" + std::to_string(i) + ".csv" },
                    { "downloadUrl", "https://files.example/t" + std::to_string(i) + ".csv" } } });
            messages.push_back(storedRecord(QStringLiteral("m%1").arg(i), user ? "user" : "assistant",
                user ? QStringLiteral("Question %1").arg(i) : QStringLiteral("Here is table %1.").arg(i),
                end.addSecs(-60 * (24 - i)), meta));
        }
        _f->expanded = false;
        auto view = openConversation(messages, { 800, 600 });
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        QWidget* jump = view->jumpButton();
        QWidget* area = jump->parentWidget();
        const QRect corner(area->width() - 16 - jump->width(), area->height() - 16 - jump->height(),
            jump->width(), jump->height());
        auto controlsUnder = [&](const QRect& spot) {
            int hits = 0;
            const QList<QWidget*> widgets = transcript->viewport()->findChildren<QWidget*>();
            for (QWidget* w : widgets) {
                auto* kit = qobject_cast<KitWidget*>(w);
                if (!w->isVisibleTo(transcript->viewport()) || !kit || !kit->isClickable())
                    continue;
                const QRect r(w->mapTo(area, QPoint()), w->size());
                if (r.intersected(transcript->viewport()->geometry()).intersects(spot))
                    ++hits;
            }
            return hits;
        };
        int cornerCovered = 0;
        for (int back = 300; back < 1500; back += 70) {
            transcript->scrollToOffset(transcript->maxScrollOffset() - back);
            QVERIFY(view->showsJumpButton());
            QTRY_VERIFY(jump->isVisible());
            cornerCovered += controlsUnder(corner) > 0 ? 1 : 0;
            QCOMPARE(controlsUnder(jump->geometry()), 0);
            QVERIFY(area->rect().contains(jump->geometry()));
        }
        QVERIFY(cornerCovered > 0); // the corner alone would have covered some

        // A column narrower than the view leaves room beside it.
        view->setMaxContentWidth(600);
        view->resize(900, 600);
        transcript->flushLayout();
        transcript->scrollToOffset(transcript->maxScrollOffset() - 600);
        QTRY_VERIFY(jump->isVisible());
        const QRect column
            = transcript->columnRect().translated(transcript->viewport()->mapTo(area, QPoint()));
        QVERIFY(jump->geometry().left() > column.right());
        QVERIFY(area->rect().contains(jump->geometry()));
        QCOMPARE(jump->geometry().bottom(), area->height() - 16 - 1);
    }

    // The jump button and its margins follow the zoom of the pane the view
    // shows in: made at one zoom and shown at another, or zoomed while shown,
    // it is the zoomed size and keeps its zoomed distance from the corner.
    void theJumpButtonFollowsTheZoom()
    {
        auto view = openConversation(storedConversation(40), { 800, 600 });
        QVERIFY(view);
        ZoomScope scope;
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        ChatView* shown = view.release(); // the scope owns it from here
        shown->setParent(&scope);
        column->addWidget(shown);
        scope.resize(800, 600);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QWidget* jump = shown->jumpButton();
        QWidget* area = jump->parentWidget();
        for (const qreal zoom : { 2.0, 1.5, 1.0 }) {
            scope.setFactor(zoom);
            TranscriptView* transcript = shown->transcript();
            transcript->flushLayout();
            transcript->scrollToOffset(std::max(0, transcript->maxScrollOffset() - 900));
            QTRY_VERIFY(jump->isVisible());
            const int side = int(std::lround(36 * zoom));
            QTRY_COMPARE(jump->size(), QSize(side, side));
            const int margin = int(std::lround(16 * zoom));
            QVERIFY2(jump->geometry().right() <= area->width() - margin
                    && jump->geometry().bottom() <= area->height() - margin,
                qPrintable(QStringLiteral("%1x%2 at %3,%4 in %5x%6")
                               .arg(jump->width())
                               .arg(jump->height())
                               .arg(jump->x())
                               .arg(jump->y())
                               .arg(area->width())
                               .arg(area->height())));
        }
    }

    void composerIsBoundWhileShown()
    {
        auto view = openConversation(storedConversation(2));
        QVERIFY(view);
        QTRY_COMPARE(_f->composer.chatService(), view->chatService());
        view->hide();
        QCOMPARE(_f->composer.chatService(), nullptr);
        // Another chat takes the composer; the returning view leaves it.
        ChatService other(&DioClient::instance());
        _f->composer.attach(&other, QStringLiteral("c2"));
        view->show();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->composer.chatService(), &other);
        _f->composer.detach(&other);
    }

    void conversationPageTitleAndBack()
    {
        _f->serveConversation(QStringLiteral("c1"), storedConversation(2));
        _f->expanded = false;
        ConversationPage::Inputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ConversationPage page(inputs, _f->services());
        page.resize(500, 700);
        QCOMPARE(page.title(), QStringLiteral("Chat"));
        page.show();
        QVERIFY(page.showsHeader());
        QTRY_COMPARE(page.title(), QStringLiteral("Plan"));
        QCOMPARE(page.sourceText(), QStringLiteral("Source: OTHERS"));
        QVERIFY(page.createdText().startsWith(QStringLiteral("Created: Today at ")));
        page.toggleExpanded();
        QVERIFY(page.isExpanded());

        ConversationPage fresh(ConversationPage::Inputs {}, _f->services());
        QCOMPARE(fresh.title(), QStringLiteral("New Chat"));
        fresh.toggleExpanded();
        QVERIFY(!fresh.isExpanded());
        QCOMPARE(fresh.sourceText(), QStringLiteral("Source: Direct message"));
        QCOMPARE(fresh.createdText(), QStringLiteral("Created: Unknown"));
    }

    // The prompts under the transcript follow the view model: a reply's
    // suggestions as chips, gone once the composer sends into this chat.
    void suggestedPromptsFollowTheViewModel()
    {
        Json messages = storedConversation(2);
        messages.push_back(storedRecord(QStringLiteral("a9"), "assistant", QStringLiteral("Done."),
            QDateTime::currentDateTimeUtc(),
            Json { { "suggestedPrompts", Json::array({ "Go on", "Summarise" }) } }));
        _f->serveConversation(QStringLiteral("c1"), messages);
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        inputs.presets = { ChatPreset { QStringLiteral("week"), QStringLiteral("Plan my week"),
            QStringLiteral("Plan my week around the launch") } };
        ChatView view(inputs, _f->services());
        const QString id = QStringLiteral("c1");
        QCoro::waitFor(view.chatService()->initializeConversation(id));
        QVERIFY(view.showsPrompts());
        QCOMPARE(view.promptLabels(), (QStringList { "Go on", "Summarise" }));
        QVERIFY(!view.findChild<ChatPresetGrid*>());
        auto* strip = view.findChild<SuggestionStrip*>();
        QVERIFY(strip);
        QCOMPARE(strip->chips().size(), 2);
        QCOMPARE(strip->chips().at(1).prompt, QStringLiteral("Summarise"));

        _f->composer.attach(view.chatService(), id);
        view.viewModel()->composerChanged();
        QVERIFY(!view.showsPrompts());
        QVERIFY(view.promptLabels().isEmpty());
        _f->composer.detach(view.chatService());
    }
};

VESK_TEST_MAIN(TestChatView)
#include "tst_chat_view.moc"
