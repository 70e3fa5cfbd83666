#include "base/async.h"
#include "chat_view_fixture.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/transcript_view.h"
#include "test_environment.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/unified_markdown_widget.h"

#include <QPaintEvent>
#include <QPointer>
#include <QTest>

namespace {

// The paint events each widget of a window received while armed, with the
// bounding rect of each region.
class PaintLog : public QObject {
public:
    bool armed = false;
    QHash<const QWidget*, QList<QRect>> paints;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint && watched->isWidgetType())
            paints[static_cast<QWidget*>(watched)]
                << static_cast<QPaintEvent*>(event)->region().boundingRect();
        return false;
    }
    int count(const QWidget* w) const { return int(paints.value(w).size()); }
};

} // namespace

// What a streamed token repaints: the part of the growing reply that
// changed, not the view, the transcript's frame or the rows around it.
class TstChatPaint : public QObject {
    Q_OBJECT

    ChatViewFixture _fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init() { _fx.reset(); }

    void tokenRepaintsOnlyTheChangedPartOfTheReply()
    {
        _fx.serveConversation(QStringLiteral("c1"), storedConversation(4));
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, _fx.services());
        view.resize(900, 700);
        view.show();
        QVERIFY(fakeWaitFor([&] {
            return view.chatService()->messages().size() == 4 && view.face() == ChatView::Face::transcript;
        }));
        TranscriptView* transcript = view.transcript();
        transcript->flushLayout();

        // Two paragraphs at once, then short words into a third, one line long,
        // and the end of the reply well after them.
        QList<FakeStreamStep> steps { { sseMeta("c1"), 0 },
            { sseToken("The first paragraph of the answer.\n\nThe second one.\n\nAnd"), 0 } };
        for (const char* word : { " a", " b", " c", " d", " e", " f", " g", " h", " i", " j" })
            steps << FakeStreamStep { sseToken(word), 80 };
        steps << FakeStreamStep { sseDone(), 800 };
        _fx.host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(view.chatService()->sendMessage(QStringLiteral("go on")));

        ChatService* chat = view.chatService();
        QPointer<MessageRow> reply;
        QVERIFY(fakeWaitFor([&] {
            if (chat->messages().size() < 6)
                return false;
            reply = transcript->rowFor(chat->messages().last().id);
            return reply && reply->markdown() && !reply->markdown()->views().isEmpty() && !reply->isFadingIn()
                && chat->messages().last().content.contains(QLatin1String("second one"));
        }));
        // The fade's end repaints the reply once; the tokens after it are measured.
        const QString faded = reply->markdown()->data();
        QVERIFY(fakeWaitFor([&] { return reply && reply->markdown()->data() != faded; }));
        QVERIFY(!reply->markdown()->data().endsWith(QLatin1String(" j")));
        view.repaint();
        PaintLog log;
        QCoreApplication::instance()->installEventFilter(&log);
        log.armed = true;
        QVERIFY(fakeWaitFor([&] {
            return reply && reply->markdown()->data().endsWith(QLatin1String(" j"))
                && !log.paints.value(reply->markdown()->views().constLast()).isEmpty();
        }));
        QVERIFY(chat->isStreaming());
        log.armed = false;
        QCoreApplication::instance()->removeEventFilter(&log);
        QVERIFY(reply);

        // Nothing under the transcript's viewport or around it was painted again.
        QCOMPARE(log.count(&view), 0);
        QCOMPARE(log.count(transcript), 0);
        for (int i = 0; i < 4; ++i) {
            if (MessageRow* row = transcript->rowFor(QStringLiteral("m%1").arg(i)))
                QCOMPARE(log.count(row), 0);
        }
        // In the reply, only the last paragraph: every paint lies below the first two.
        MarkdownBlocksView* text = reply->markdown()->views().constLast();
        const int below = text->height() / 3;
        for (const QRect& r : log.paints.value(text))
            QVERIFY2(r.top() >= below,
                qPrintable(QStringLiteral("painted from y %1 of %2").arg(r.top()).arg(text->height())));
        for (const QRect& r : log.paints.value(reply.data()))
            QVERIFY2(r.top() > 0, "the reply row was painted whole");
        QVERIFY(fakeWaitFor([&] { return !chat->isStreaming() && !chat->isSending(); }));
    }
};

QTEST_MAIN(TstChatPaint)
#include "tst_chat_paint.moc"
