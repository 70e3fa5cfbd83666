#include "base/async.h"
#include "chat_view_fixture.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/reasoning_box.h"
#include "features/chat/transcript_view.h"
#include "test_environment.h"

#include <QGraphicsEffect>
#include <QTest>

namespace {

ThinkingStep motionStep(const char* text)
{
    ThinkingStep step;
    step.message = QString::fromUtf8(text);
    step.icon = QStringLiteral("search");
    return step;
}

} // namespace

// What moves in the conversation view: a reply that arrives live fades in
// (an opened conversation does not), the jump button fades out before it
// hides, and a step joining a live reasoning timeline comes in.
class TstChatMotion : public QObject {
    Q_OBJECT

    ChatViewFixture _fx;

    std::unique_ptr<ChatView> open(int count)
    {
        _fx.serveConversation(QStringLiteral("c1"), storedConversation(count));
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        auto view = std::make_unique<ChatView>(inputs, _fx.services());
        view->resize(800, 600);
        view->show();
        if (!fakeWaitFor([&] {
                return view->chatService()->messages().size() == count
                    && view->face() == ChatView::Face::transcript;
            }))
            return nullptr;
        view->transcript()->flushLayout();
        return view;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init() { _fx.reset(); }

    // A streamed reply's text comes in (a fade and a slight rise); the
    // replies of an opened conversation just show.
    void liveReplyFadesInOpenedRowsDoNot()
    {
        auto view = open(4);
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        const auto anyEffect = [](const QWidget* row) {
            for (const QWidget* w : row->findChildren<QWidget*>()) {
                if (w->graphicsEffect())
                    return true;
            }
            return row->graphicsEffect() != nullptr;
        };
        for (MessageRow* row : transcript->liveRows())
            QVERIFY(!row->isFadingIn() && !anyEffect(row));

        QList<FakeStreamStep> steps { { sseMeta("c1"), 0 } };
        for (const char* token : { "Here ", "is ", "the ", "answer." })
            steps << FakeStreamStep { sseToken(token), 40 };
        steps << FakeStreamStep { sseDone(), 40 };
        _fx.host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(view->chatService()->sendMessage(QStringLiteral("go on")));
        // The reply's text comes in; the four opened rows stay as they were.
        QVERIFY(fakeWaitFor([&] {
            transcript->flushLayout();
            int fading = 0;
            for (MessageRow* row : transcript->liveRows())
                fading += row->isFadingIn() ? 1 : 0;
            return fading >= 1;
        }));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!transcript->rowFor(QStringLiteral("m%1").arg(i))
                || !transcript->rowFor(QStringLiteral("m%1").arg(i))->isFadingIn());
        QVERIFY(fakeWaitFor([&] { return !view->chatService()->isStreaming(); }));
        // Once in, no row keeps the effect.
        QVERIFY(fakeWaitFor([&] {
            for (MessageRow* row : transcript->liveRows()) {
                if (row->isFadingIn() || anyEffect(row))
                    return false;
            }
            return true;
        }));
    }

    void jumpButtonFadesOutThenHides()
    {
        auto view = open(60);
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        auto* jump = view->findChild<QWidget*>(QStringLiteral("jumpToBottom"));
        QVERIFY(jump);
        QVERIFY(jump->isHidden());
        transcript->scrollToOffset(0);
        QVERIFY(fakeWaitFor([&] { return view->showsJumpButton() && !jump->isHidden(); }));
        view->jumpToBottom();
        QVERIFY(fakeWaitFor([&] { return !view->showsJumpButton(); }));
        // Still drawn while it fades, then gone.
        QVERIFY(fakeWaitFor([&] { return jump->isHidden(); }, 2000));
    }

    // A step that joins a live, unfolded timeline comes in; the steps there
    // when it was unfolded, and those of a settled reply, just show.
    void stepJoiningALiveTimelineComesIn()
    {
        ReasoningBox box;
        box.resize(500, 300);
        box.show();
        reasoning_text::Inputs inputs;
        inputs.streaming = true;
        ThinkingRound round;
        round.steps << motionStep("Reading your message");
        inputs.rounds = { round };
        box.setInputs(inputs);
        QVERIFY(box.isExpandable());
        box.toggleExpanded();
        QCOMPARE(box.rowIdentities().size(), 1);
        QVERIFY(box.enteringRows().isEmpty());

        inputs.rounds[0].steps << motionStep("Searching the records");
        box.setInputs(inputs);
        const QStringList ids = box.rowIdentities();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(box.enteringRows(), QStringList { ids.last() });
        QVERIFY(fakeWaitFor([&] { return box.enteringRows().isEmpty(); }, 2000));

        // Settled: a new step (a late result) shows without coming in.
        inputs.streaming = false;
        inputs.durationLabel = QStringLiteral("2.4s");
        inputs.rounds[0].steps << motionStep("Writing the answer");
        box.setInputs(inputs);
        if (!box.isExpanded())
            box.toggleExpanded();
        QCOMPARE(box.rowIdentities().size(), 3);
        QVERIFY(box.enteringRows().isEmpty());
    }

    // A batch of steps still in flight spins beside its label while the
    // reply is live; settled, the spinner is gone.
    void liveBatchSpinsUntilSettled()
    {
        ReasoningBox box;
        box.resize(500, 300);
        box.show();
        reasoning_text::Inputs inputs;
        inputs.streaming = true;
        ThinkingRound first;
        first.reasoning = QStringLiteral("think");
        first.steps << motionStep("one");
        ThinkingRound second;
        second.roundIndex = 1;
        second.steps << motionStep("a") << motionStep("b") << motionStep("c");
        inputs.rounds = { first, second };
        box.setInputs(inputs);
        box.toggleExpanded();
        const auto spinner = [&box] { return box.findChild<QWidget*>(QStringLiteral("batchSpinner")); };
        QVERIFY(spinner() && spinner()->isVisibleTo(&box));

        inputs.streaming = false;
        inputs.durationLabel = QStringLiteral("2.4s");
        for (ThinkingStep& s : inputs.rounds[1].steps)
            s.status = QStringLiteral("done");
        box.setInputs(inputs);
        if (!box.isExpanded())
            box.toggleExpanded();
        QVERIFY(!spinner() || !spinner()->isVisibleTo(&box));
    }
};

VESK_TEST_MAIN(TstChatMotion)
#include "tst_chat_motion.moc"
