#include "base/async.h"
#include "chat_view_fixture.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/reasoning_box.h"
#include "features/chat/transcript_view.h"
#include "paint_regions.h"
#include "test_environment.h"
#include "ui/markdown/unified_markdown_widget.h"

#include <QGraphicsEffect>
#include <QTest>
#include <QVariantAnimation>

namespace {

ThinkingStep motionStep(const char* text)
{
    ThinkingStep step;
    step.message = QString::fromUtf8(text);
    step.icon = QStringLiteral("search");
    return step;
}

Json motionSource(const char* key, const char* message, const char* ts)
{
    return Json { { "key", key }, { "message", message }, { "ts", ts } };
}

// A box live and unfolded on `inputs`, shown and laid out.
void openLive(ReasoningBox& box, reasoning_text::Inputs& inputs)
{
    box.resize(500, 400);
    box.show();
    inputs.streaming = true;
    box.setInputs(inputs);
    box.toggleExpanded();
    QCoreApplication::processEvents();
}

// How far an image's pixels in `rect` lie from `background`, summed over
// the channels.
qint64 inkIn(const QImage& image, const QRect& rect, QRgb background)
{
    qint64 ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            ink += std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                + std::abs(qBlue(p) - qBlue(background));
        }
    }
    return ink;
}

class ResizeCount : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Resize ? 1 : 0;
        return false;
    }
};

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
                    && view->face() == LoadFaces::Phase::content;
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

    // Halfway through its fade a reply's text shows at the fade's opacity,
    // and painting it does no work for the rest of the window: drawing the
    // body through an offscreen copy would first deliver every widget's
    // pending resize (here a hidden widget's) at each frame of the fade.
    void fadingReplyDrawsAtItsOpacityWithoutTouchingTheWindow()
    {
        auto view = open(4);
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        auto* hidden = new QWidget(view.get());
        hidden->resize(40, 40);
        QVERIFY(hidden->isHidden() && hidden->testAttribute(Qt::WA_PendingResizeEvent));
        ResizeCount resizes;
        hidden->installEventFilter(&resizes);

        const QList<FakeStreamStep> steps { { sseMeta("c1"), 0 },
            { sseToken("The whole answer comes in one piece, then the reply ends."), 20 },
            { sseDone(), 40 } };
        _fx.host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(view->chatService()->sendMessage(QStringLiteral("go on")));
        MessageRow* reply = nullptr;
        QVariantAnimation* fade = nullptr;
        QVERIFY(fakeWaitFor([&] {
            transcript->flushLayout();
            const QList<Message>& messages = view->chatService()->messages();
            reply = messages.isEmpty() ? nullptr : transcript->rowFor(messages.last().id);
            if (!reply || !reply->isFadingIn())
                return false;
            for (auto* a : reply->findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly)) {
                if (a->state() == QAbstractAnimation::Running && a->endValue().toReal() == 1.0)
                    fade = a;
            }
            return fade != nullptr && reply->markdown() && reply->markdown()->height() > 0;
        }));
        // Held a quarter of the way in, where the eased opacity is about 0.58.
        fade->pause();
        fade->setCurrentTime(fade->duration() / 4);
        const qreal shown = reply->bodyShown();
        QVERIFY(shown > 0.3 && shown < 0.8);
        view->repaint();
        QCOMPARE(resizes.count, 0);
        // The body's place in its row, with room for its slight rise.
        const auto bodyImage = [&reply] {
            QWidget* body = reply->markdown();
            return reply->grab(QRect(body->mapTo(reply, QPoint(0, 0)), body->size()).adjusted(0, -4, 0, 4))
                .toImage();
        };
        const QImage halfway = bodyImage();

        fade->resume();
        QVERIFY(fakeWaitFor([&] {
            return !view->chatService()->isStreaming() && !reply->isFadingIn()
                && !reply->markdown()->graphicsEffect();
        }));
        QCoreApplication::processEvents();
        const QImage settled = bodyImage();
        // The settled body may have grown below the text (the finished
        // reply's spacing); the text's lines are at its top.
        const QRect lines = halfway.rect().intersected(settled.rect());
        const QRgb background = settled.pixel(0, 0);
        const qint64 full = inkIn(settled, lines, background);
        QVERIFY(full > 0);
        const double ratio = double(inkIn(halfway, lines, background)) / double(full);
        QVERIFY2(std::abs(ratio - shown) < 0.1,
            qPrintable(QStringLiteral("ink %1 of the settled text at opacity %2 (%3 and %4 high)")
                           .arg(ratio)
                           .arg(shown)
                           .arg(halfway.height())
                           .arg(settled.height())));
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

    // Of the rows that join a live timeline, reasoning always comes in, a
    // step only while it runs or when it took long enough to be noticed.
    void whichJoiningRowsComeIn_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("durationMs"); // -1: none
        QTest::addColumn<bool>("reasoning");
        QTest::addColumn<bool>("comesIn");
        QTest::newRow("step running") << QString() << -1 << false << true;
        QTest::newRow("step executing") << QStringLiteral("executing") << 200 << false << true;
        QTest::newRow("quick finished step") << QStringLiteral("ok") << 300 << false << false;
        QTest::newRow("finished step, no time") << QStringLiteral("ok") << -1 << false << false;
        QTest::newRow("slow finished step") << QStringLiteral("ok") << 800 << false << true;
        QTest::newRow("failed slow step") << QStringLiteral("error") << 1200 << false << true;
        QTest::newRow("a reasoning round") << QString() << -1 << true << true;
    }
    void whichJoiningRowsComeIn()
    {
        QFETCH(QString, status);
        QFETCH(int, durationMs);
        QFETCH(bool, reasoning);
        QFETCH(bool, comesIn);
        ReasoningBox box;
        reasoning_text::Inputs inputs;
        ThinkingRound round;
        round.steps << motionStep("Reading your message");
        inputs.rounds = { round };
        openLive(box, inputs);
        QCOMPARE(box.rowIdentities().size(), 1);

        if (reasoning) {
            ThinkingRound next;
            next.roundIndex = 1;
            next.reasoning = QStringLiteral("Now the dates");
            inputs.rounds << next;
        } else {
            ThinkingStep step = motionStep("Looking it up");
            if (!status.isEmpty())
                step.status = status;
            if (durationMs >= 0)
                step.durationMs = durationMs;
            inputs.rounds[0].steps << step;
        }
        box.setInputs(inputs);
        const QStringList ids = box.rowIdentities();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(box.enteringRows(), comesIn ? QStringList { ids.last() } : QStringList());
    }

    // While nothing else is known, the sources fetched so far are listed:
    // only the latest one (by its time) shimmers and comes in, up to two
    // lines each; once the reply settles none shimmers.
    void sourceLogShimmersOnTheLatestSource()
    {
        ReasoningBox box;
        reasoning_text::Inputs inputs;
        inputs.sources = { motionSource("a", "Reading the quarterly report", "2026-01-01T10:00:02Z") };
        openLive(box, inputs);
        const auto row = [&box](const char* key) {
            return box.findChild<QWidget*>(QStringLiteral("source_log_") + QLatin1String(key));
        };
        const auto shimmers = [&](const char* key) {
            auto* shimmer = row(key)->findChild<QWidget*>(QStringLiteral("sourceShimmer"));
            return shimmer && shimmer->isVisibleTo(row(key));
        };
        QVERIFY(row("a"));
        QVERIFY(shimmers("a"));

        // A later source, listed before an older one: the later one is the latest.
        inputs.sources.prepend(motionSource("b", "Opening the press release", "2026-01-01T10:00:05Z"));
        inputs.sources << motionSource("c", "Checking the filings", "2026-01-01T10:00:01Z");
        box.setInputs(inputs);
        QCOMPARE(box.rowIdentities(),
            QStringList({ QStringLiteral("source_log_b"), QStringLiteral("source_log_a"),
                QStringLiteral("source_log_c") }));
        QCOMPARE(box.enteringRows(), QStringList { QStringLiteral("source_log_b") });
        QVERIFY(shimmers("b"));
        QVERIFY(!shimmers("a"));
        QVERIFY(!shimmers("c"));

        // A long message takes two lines, not more.
        const int oneLine = row("a")->heightForWidth(260);
        std::string words;
        for (int i = 0; i < 80; ++i)
            words += "word ";
        inputs.sources[1]["message"] = words;
        box.setInputs(inputs);
        const int twoLines = row("a")->heightForWidth(260);
        QVERIFY(twoLines > oneLine);
        QVERIFY(twoLines < 3 * oneLine);

        inputs.streaming = false;
        inputs.durationLabel = QStringLiteral("Thought for 4s");
        box.setInputs(inputs);
        box.toggleExpanded();
        QVERIFY(!shimmers("b"));
    }

    // An unfolded batch lists its steps as rows of their own: a step with
    // details unfolds them and keeps them open while the reply streams on,
    // and a click on a listed step does not fold the batch.
    void batchListsItsStepsAsRows()
    {
        ReasoningBox box;
        reasoning_text::Inputs inputs;
        ThinkingRound first;
        first.reasoning = QStringLiteral("Plan the search");
        ThinkingRound second;
        second.roundIndex = 1;
        ThinkingStep withDigest = motionStep("Searching the web");
        withDigest.toolCallId = QStringLiteral("t1");
        withDigest.status = QStringLiteral("ok");
        withDigest.durationMs = 1500;
        withDigest.resultDigest = QStringLiteral("12 results");
        ThinkingStep plain = motionStep("Reading the article");
        plain.toolCallId = QStringLiteral("t2");
        second.steps << withDigest << plain;
        inputs.rounds = { first, second };
        openLive(box, inputs);
        QCOMPARE(box.rowIdentities(),
            QStringList({ QStringLiteral("round_0_reasoning"), QStringLiteral("round_1_batch") }));
        auto* batch = box.findChild<QWidget*>(QStringLiteral("round_1_batch"));
        QTest::mouseClick(batch, Qt::LeftButton, {}, QPoint(40, 8));
        QCoreApplication::processEvents();
        const auto child = [&box](const char* id) {
            return box.findChild<QWidget*>(QStringLiteral("child_") + QLatin1String(id));
        };
        QVERIFY(child("t1") && child("t1")->isVisibleTo(&box));
        QVERIFY(child("t2") && child("t2")->isVisibleTo(&box));
        // The running step spins; the finished one does not.
        const auto spins = [&](const char* id) {
            auto* spinner = child(id)->findChild<QWidget*>(QStringLiteral("stepSpinner"));
            return spinner && spinner->isVisibleTo(child(id));
        };
        QVERIFY(spins("t2"));
        QVERIFY(!spins("t1"));

        QWidget* stepRow = child("t1");
        QTest::mouseClick(stepRow, Qt::LeftButton, {}, QPoint(40, 8));
        QCoreApplication::processEvents();
        const auto digestShown = [&] {
            auto* digest = child("t1")->findChild<QWidget*>(QStringLiteral("digestBlock"));
            return digest && digest->isVisibleTo(&box);
        };
        QVERIFY(digestShown());

        // The stream goes on: the same rows, still unfolded.
        inputs.rounds[1].steps[1].status = QStringLiteral("ok");
        box.setInputs(inputs);
        QCoreApplication::processEvents();
        QCOMPARE(child("t1"), stepRow);
        QVERIFY(digestShown());
        QVERIFY(!spins("t2"));

        // A click on a step without details leaves the batch open.
        QTest::mouseClick(child("t2"), Qt::LeftButton, {}, QPoint(40, 8));
        QCoreApplication::processEvents();
        QVERIFY(child("t2")->isVisibleTo(&box));
        QVERIFY(batch->height() > child("t1")->height());
    }

    // The unfolded timeline and a row's unfolded details fade in; once in,
    // nothing keeps drawing them through an effect.
    void unfoldingFadesIn()
    {
        ReasoningBox box;
        reasoning_text::Inputs inputs;
        ThinkingRound round;
        round.reasoning = QStringLiteral("Weighing the two offers\nThe second is cheaper");
        inputs.rounds = { round };
        inputs.durationLabel = QStringLiteral("Thought for 3s");
        box.resize(500, 300);
        box.show();
        box.setInputs(inputs);
        box.toggleExpanded();
        auto* panel = box.findChild<QWidget*>(QStringLiteral("timelinePanel"));
        QVERIFY(panel && panel->isVisibleTo(&box));
        QVERIFY(panel->graphicsEffect());
        QVERIFY(fakeWaitFor([&] { return !panel->graphicsEffect(); }, 2000));

        // Rebuilt while open (the stream goes on): no second fade.
        box.setInputs(inputs);
        QVERIFY(!panel->graphicsEffect());

        auto* row = box.findChild<QWidget*>(QStringLiteral("round_0_reasoning"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 8));
        const auto fadingChild = [row] {
            for (QWidget* w : row->findChildren<QWidget*>()) {
                if (w->graphicsEffect())
                    return true;
            }
            return false;
        };
        QVERIFY(fadingChild());
        QVERIFY(fakeWaitFor([&] { return !fadingChild(); }, 2000));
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

    // The quiet line repaints where it changed: nothing when the box is
    // given the same inputs again (as at every update of a reply), its text
    // and chevron when the line says something new, and the screen then
    // shows what a fresh paint does.
    void quietLineRepaintsWhatChanged()
    {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(540, 80);
        auto* box = new ReasoningBox(&window);
        box->setGeometry(10, 10, 520, 60);
        reasoning_text::Inputs inputs;
        ThinkingRound round;
        round.steps << motionStep("Reading your message");
        inputs.rounds = { round };
        inputs.durationLabel = QStringLiteral("2.4s");
        box->setInputs(inputs);
        QVERIFY(box->isExpandable());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(showsAFreshPaint(window));

        PaintRegions regions;
        box->installEventFilter(&regions);
        box->setInputs(inputs);
        QApplication::processEvents();
        QVERIFY2(regions.painted.isEmpty(), "the same inputs repainted the box");

        const QString before = box->quietText();
        inputs.durationLabel = QStringLiteral("12.4s");
        box->setInputs(inputs);
        QVERIFY(box->quietText() != before);
        QApplication::processEvents();
        QVERIFY(!regions.painted.isEmpty());
        QVERIFY2(regions.painted.boundingRect().right() < box->width() / 2,
            qPrintable(QStringLiteral("painted to x %1 of %2")
                           .arg(regions.painted.boundingRect().right())
                           .arg(box->width())));
        QVERIFY(showsAFreshPaint(window));

        // A shorter line clears where the longer one was.
        inputs.durationLabel = QStringLiteral("1s");
        box->setInputs(inputs);
        QVERIFY(showsAFreshPaint(window));
    }
};

VESK_TEST_MAIN(TstChatMotion)
#include "tst_chat_motion.moc"
