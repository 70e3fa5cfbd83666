#include "base/async.h"
#include "chat_view_fixture.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/transcript_view.h"
#include "test_environment.h"
#include "ui/kit/screen_refresh.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/unified_markdown_widget.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// The paint events each widget of a window received while armed, with the
// bounding rect of each region.
class PaintLog : public QObject {
public:
    bool armed = false;
    QHash<const QWidget*, QList<QRect>> paints;
    // The widget's height at each of its paints.
    QHash<const QWidget*, QList<int>> heights;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            paints[widget] << static_cast<QPaintEvent*>(event)->region().boundingRect();
            heights[widget] << widget->height();
        }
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

    // Opens a shown view on `count` stored messages and sends one, answered
    // by `first` at once and then by `words`, `gapMs` apart; true once the
    // reply's row, out of its fade-in, shows text that contains `shown`.
    bool startReply(std::unique_ptr<ChatView>& view, QPointer<MessageRow>& reply, int count,
        const char* first, const QList<const char*>& words, int gapMs, const QString& shown)
    {
        _fx.serveConversation(QStringLiteral("c1"), storedConversation(count));
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        view = std::make_unique<ChatView>(inputs, _fx.services());
        view->resize(900, 700);
        view->show();
        ChatView* v = view.get();
        if (!fakeWaitFor([&] {
                return v->chatService()->messages().size() == count && v->face() == LoadFaces::Phase::content;
            }))
            return false;
        v->transcript()->flushLayout();
        QList<FakeStreamStep> steps { { sseMeta("c1"), 0 }, { sseToken(first), 0 } };
        for (const char* word : words)
            steps << FakeStreamStep { sseToken(word), gapMs };
        steps << FakeStreamStep { sseDone(), 800 };
        _fx.host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(v->chatService()->sendMessage(QStringLiteral("go on")));
        ChatService* chat = v->chatService();
        return fakeWaitFor([&] {
            if (chat->messages().size() < count + 2)
                return false;
            reply = v->transcript()->rowFor(chat->messages().last().id);
            return reply && reply->markdown() && !reply->markdown()->views().isEmpty() && !reply->isFadingIn()
                && chat->messages().last().content.contains(shown);
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init() { _fx.reset(); }

    void tokenRepaintsOnlyTheChangedPartOfTheReply()
    {
        // Two paragraphs at once, then short words into a third, one line long,
        // and the end of the reply well after them.
        std::unique_ptr<ChatView> opened;
        QPointer<MessageRow> reply;
        QVERIFY(startReply(opened, reply, 4, "The first paragraph of the answer.\n\nThe second one.\n\nAnd",
            { " a", " b", " c", " d", " e", " f", " g", " h", " i", " j" }, 80,
            QStringLiteral("second one")));
        ChatView& view = *opened;
        TranscriptView* transcript = view.transcript();
        ChatService* chat = view.chatService();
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

    // Pieces that come faster than the screen refreshes are laid out
    // together: the transcript makes at most one pass a refresh while they
    // stream, not one a piece.
    void aFastReplyIsLaidOutAtMostOnceARefresh()
    {
        std::vector<QByteArray> pieces;
        for (int i = 0; i < 150; ++i)
            pieces.push_back(" w" + QByteArray::number(i));
        QList<const char*> words;
        for (const QByteArray& piece : pieces)
            words << piece.constData();
        std::unique_ptr<ChatView> opened;
        QPointer<MessageRow> reply;
        QVERIFY(startReply(opened, reply, 2, "Start", words, 2, QStringLiteral("Start")));
        TranscriptView* transcript = opened->transcript();
        ChatService* chat = opened->chatService();
        const int passes = transcript->layoutPasses();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(
            fakeWaitFor([&] { return chat->messages().last().content.endsWith(QLatin1String(" w149")); }));
        QVERIFY(fakeWaitFor([&] { return !transcript->hasPendingLayout(); }));
        const qint64 elapsed = clock.elapsed();
        const int made = transcript->layoutPasses() - passes;
        QVERIFY2(made <= elapsed / screenRefreshMs(transcript) + 2,
            qPrintable(QStringLiteral("%1 passes in %2 ms").arg(made).arg(elapsed)));
        QVERIFY(fakeWaitFor([&] { return !chat->isStreaming() && !chat->isSending(); }));
    }

    // The reply's text view fills its own background: a streamed token and
    // the reply's end (its footer coming, the row no longer streaming) paint
    // the text view alone where it lies, never the row or the markdown
    // widget under it, and the window shows what a fresh paint shows.
    void theTextPaintsAloneOverTheRowUnderIt()
    {
        std::unique_ptr<ChatView> opened;
        QPointer<MessageRow> reply;
        QVERIFY(startReply(opened, reply, 4, "The first paragraph of the answer.\n\nAnd",
            { " a", " b", " c", " d", " e", " f", " g", " h", " i", " j" }, 80,
            QStringLiteral("first paragraph")));
        ChatView& view = *opened;
        ChatService* chat = view.chatService();
        const QString faded = reply->markdown()->data();
        QVERIFY(fakeWaitFor([&] { return reply && reply->markdown()->data() != faded; }));
        view.repaint();
        MarkdownBlocksView* text = reply->markdown()->views().constLast();
        QVERIFY(text->opaqueBackground());

        // The paints of the row and of the markdown widget, and where the
        // text view lay in each at that moment.
        struct UnderText : QObject {
            QPointer<MessageRow> row;
            QPointer<UnifiedMarkdownWidget> markdown;
            QPointer<MarkdownBlocksView> text;
            int textPaints = 0;
            QStringList covered;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() != QEvent::Paint || !text)
                    return false;
                if (watched == text)
                    ++textPaints;
                if (watched != row && watched != markdown)
                    return false;
                auto* widget = static_cast<QWidget*>(watched);
                const QRect under(text->mapTo(widget, QPoint(0, 0)), text->size());
                const QRegion overlap = static_cast<QPaintEvent*>(event)->region() & under;
                if (!overlap.isEmpty()) {
                    const QRect r = overlap.boundingRect();
                    covered << QStringLiteral("%1 %2,%3 %4x%5")
                                   .arg(QString::fromLatin1(widget->metaObject()->className()))
                                   .arg(r.x())
                                   .arg(r.y())
                                   .arg(r.width())
                                   .arg(r.height());
                }
                return false;
            }
        } log;
        log.row = reply;
        log.markdown = reply->markdown();
        log.text = text;
        QCoreApplication::instance()->installEventFilter(&log);
        QVERIFY(fakeWaitFor([&] { return !chat->isStreaming() && !chat->isSending(); }, 10'000));
        view.transcript()->flushLayout();
        QCoreApplication::sendPostedEvents();
        view.repaint(QRect(0, 0, 1, 1));
        QCoreApplication::instance()->removeEventFilter(&log);
        QVERIFY(reply);
        QVERIFY(reply->markdown()->data().endsWith(QLatin1String(" j")));
        QVERIFY(log.textPaints > 0);
        QVERIFY2(log.covered.isEmpty(), qPrintable(log.covered.join(QStringLiteral("; "))));

        const QRect shownRow
            = QRect(reply->mapTo(&view, QPoint(0, 0)), reply->size()).intersected(view.rect());
        QVERIFY(!shownRow.isEmpty());
        const QImage shown
            = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(shownRow), fresh.copy(shownRow));
    }

    // A reply whose table or list grows row by row repaints from the row
    // that came, not from the block's top, and the screen then shows what a
    // fresh paint of the reply shows.
    void aGrowingTableOrListRepaintsOnlyItsNewRows_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("row");
        const QString tableRow = QStringLiteral("\n| Row | a few words |");
        const QString entry = QStringLiteral("\n- entry");
        QTest::newRow("table") << QStringLiteral("Intro.\n\n| Name | Notes |\n|---|---|")
                + tableRow.repeated(12)
                               << tableRow;
        QTest::newRow("list") << QStringLiteral("Intro.\n") + entry.repeated(12) << entry;
    }

    void aGrowingTableOrListRepaintsOnlyItsNewRows()
    {
        QFETCH(QString, first);
        QFETCH(QString, row);
        const QByteArray firstText = first.toUtf8();
        const QByteArray rowText = row.toUtf8();
        std::unique_ptr<ChatView> opened;
        QPointer<MessageRow> reply;
        QVERIFY(startReply(opened, reply, 4, firstText.constData(),
            QList<const char*>(14, rowText.constData()), 90, QStringLiteral("Intro")));
        ChatView& view = *opened;
        ChatService* chat = view.chatService();
        const auto rows = [&] { return chat->messages().last().content.count(row); };
        // The end of the fade-in repaints the reply once (a queued call after it).
        QVERIFY(fakeWaitFor([&] { return rows() >= 14; }));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        view.repaint();
        MarkdownBlocksView* text = reply->markdown()->views().constLast();
        PaintLog log;
        QCoreApplication::instance()->installEventFilter(&log);
        log.armed = true;
        QVERIFY(fakeWaitFor([&] { return rows() >= 22; }));
        log.armed = false;
        QCoreApplication::instance()->removeEventFilter(&log);
        QVERIFY(reply);
        QVERIFY(chat->isStreaming());

        // Each paint starts within the last row or two as the text was then
        // (the old end's rule and a glyph's reach above its line included).
        const QList<QRect> textPaints = log.paints.value(text);
        QVERIFY(!textPaints.isEmpty());
        const int lastRows = 4 * text->fontMetrics().lineSpacing() + 8;
        for (qsizetype i = 0; i < textPaints.size(); ++i) {
            const int height = log.heights.value(text).at(i);
            QVERIFY2(height > 3 * lastRows, "the block is too short to tell");
            QVERIFY2(textPaints.at(i).top() >= height - lastRows,
                qPrintable(
                    QStringLiteral("painted from y %1 of %2").arg(textPaints.at(i).top()).arg(height)));
        }

        QVERIFY(fakeWaitFor([&] { return !chat->isStreaming() && !chat->isSending(); }, 10'000));
        view.transcript()->flushLayout();
        QCoreApplication::sendPostedEvents();
        view.repaint(QRect(0, 0, 1, 1));
        const QRect shownText(text->mapTo(&view, QPoint(0, 0)), text->size());
        const QRect compared = shownText.intersected(view.rect());
        QVERIFY(!compared.isEmpty());
        const QImage shown
            = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(compared), fresh.copy(compared));
    }

    // A reply that grows at the bottom of a scrolled transcript: the view
    // follows it by moving what it shows, so the rows above are not painted
    // again, yet the screen shows them where a fresh paint puts them; the
    // reply's long last paragraph is painted again only from its last lines.
    void aGrowingReplyScrollsTheRowsAboveWithoutPaintingThem()
    {
        std::unique_ptr<ChatView> opened;
        QPointer<MessageRow> reply;
        QVERIFY(startReply(opened, reply, 30, "A first paragraph.\n\nThe long one starts here",
            QList<const char*>(60, " and then some more words"), 40, QStringLiteral("more words")));
        ChatView& view = *opened;
        TranscriptView* transcript = view.transcript();
        ChatService* chat = view.chatService();
        QVERIFY(transcript->maxScrollOffset() > 0);
        QVERIFY(fakeWaitFor(
            [&] { return chat->messages().last().content.count(QLatin1String("more words")) > 10; }));
        view.repaint();
        QList<QPointer<MessageRow>> above;
        for (int i = 0; i < 30; ++i) {
            MessageRow* row = transcript->rowFor(QStringLiteral("m%1").arg(i));
            if (row && row->isVisible())
                above << row;
        }
        QVERIFY(!above.isEmpty());
        const int offsetBefore = transcript->scrollOffset();
        PaintLog log;
        QCoreApplication::instance()->installEventFilter(&log);
        log.armed = true;
        QVERIFY(fakeWaitFor(
            [&] { return chat->messages().last().content.count(QLatin1String("more words")) > 40; }));
        log.armed = false;
        QCoreApplication::instance()->removeEventFilter(&log);
        QVERIFY(reply);
        QVERIFY(chat->isStreaming());
        QVERIFY2(transcript->scrollOffset() > offsetBefore + 40, "the view did not follow the reply");

        for (const QPointer<MessageRow>& row : above) {
            if (row)
                QCOMPARE(log.count(row), 0);
        }
        // Each paint of the reply's text starts within its last lines as they were then.
        MarkdownBlocksView* text = reply->markdown()->views().constLast();
        const QList<QRect> textPaints = log.paints.value(text);
        QVERIFY(!textPaints.isEmpty());
        const int lastLines = 3 * text->fontMetrics().lineSpacing() + 8;
        for (qsizetype i = 0; i < textPaints.size(); ++i) {
            const int height = log.heights.value(text).at(i);
            QVERIFY2(textPaints.at(i).top() >= height - lastLines,
                qPrintable(
                    QStringLiteral("painted from y %1 of %2").arg(textPaints.at(i).top()).arg(height)));
        }

        // What the window shows above the reply is what a fresh paint gives.
        transcript->flushLayout();
        QCoreApplication::sendPostedEvents();
        view.repaint(QRect(0, 0, 1, 1));
        const QRect viewport(
            transcript->viewport()->mapTo(&view, QPoint(0, 0)), transcript->viewport()->size());
        const int replyTop = reply->mapTo(&view, QPoint(0, 0)).y();
        QVERIFY(replyTop > viewport.top());
        const QRect compared(viewport.left(), viewport.top(), viewport.width(), replyTop - viewport.top());
        const QImage shown
            = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(compared), fresh.copy(compared));
        QVERIFY(fakeWaitFor([&] { return !chat->isStreaming() && !chat->isSending(); }, 10'000));
    }
    // The reply's first event at the bottom of a scrolled transcript names
    // the sent message's lasting id: the sent message keeps its row, which
    // is not painted again.
    void aSentMessageKeepsItsRowWhenTheServerNamesIt()
    {
        _fx.serveConversation(QStringLiteral("c1"), storedConversation(30));
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        ChatView view(inputs, _fx.services());
        view.resize(900, 700);
        view.show();
        ChatService* chat = view.chatService();
        QVERIFY(fakeWaitFor(
            [&] { return chat->messages().size() == 30 && view.face() == LoadFaces::Phase::content; }));
        TranscriptView* transcript = view.transcript();
        transcript->flushLayout();
        const QByteArray status = sseLine(
            Json { { "metadata", { { "type", "status" }, { "message", "Reading your message" } } } });
        // The server names the sent message's lasting id with the first event.
        const QByteArray meta
            = sseLine(Json { { "type", "meta" }, { "conversationId", "c1" }, { "userMessageId", "sent-1" } });
        const QList<FakeStreamStep> steps { { meta, 600 }, { status, 0 }, { sseToken("Hello"), 300 },
            { sseToken(" there"), 300 }, { sseDone(), 300 } };
        _fx.host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
        runDetached(chat->sendMessage(QStringLiteral("go on")));
        QPointer<MessageRow> sent;
        QVERIFY(fakeWaitFor([&] {
            if (chat->messages().size() != 31)
                return false;
            sent = transcript->rowFor(chat->messages().last().id);
            return sent && sent->isVisible() && !sent->isFadingIn();
        }));
        QTest::qWait(150);
        view.repaint();
        PaintLog log;
        QCoreApplication::instance()->installEventFilter(&log);
        log.armed = true;
        QVERIFY(fakeWaitFor([&] { return chat->messages().at(30).id == QLatin1String("sent-1"); }));
        QTest::qWait(100);
        log.armed = false;
        QCoreApplication::instance()->removeEventFilter(&log);
        QVERIFY(transcript->maxScrollOffset() > 0);
        QCOMPARE(chat->messages().at(30).id, QStringLiteral("sent-1"));
        MessageRow* shown = transcript->rowFor(QStringLiteral("sent-1"));
        QVERIFY(shown && shown->isVisible());
        QString painted;
        for (auto it = log.paints.constBegin(); it != log.paints.constEnd(); ++it) {
            const QWidget* w = it.key();
            if (w == shown || shown->isAncestorOf(w))
                painted += QStringLiteral("%1 %2x%3; ")
                               .arg(QString::fromLatin1(w->metaObject()->className()))
                               .arg(it.value().constFirst().width())
                               .arg(it.value().constFirst().height());
        }
        QVERIFY2(painted.isEmpty(), qPrintable(painted));
        // The same row, bound again under the lasting id.
        QCOMPARE(shown, sent.data());
        QCOMPARE(shown->messageId(), QStringLiteral("sent-1"));
        QVERIFY(fakeWaitFor([&] { return !chat->isStreaming() && !chat->isSending(); }, 10'000));
    }
};

QTEST_MAIN(TstChatPaint)
#include "tst_chat_paint.moc"
