// The transcript's one selection across a reply: a drag runs from the
// reasoning box's line through the markdown's blocks to the "Stopped" mark,
// copies in reading order, stays while the reply streams on and while its
// row leaves the screen, and goes with a click elsewhere.

#include "chat_view_fixture.h"
#include "features/chat/message_row.h"
#include "features/chat/reasoning_box.h"
#include "features/chat/reply_text_parts.h"
#include "features/chat/transcript_selection.h"
#include "features/chat/transcript_view.h"
#include "list_source.h"
#include "test_environment.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/markdown/unified_markdown_widget.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

const QString firstParagraph = QStringLiteral("First paragraph here.");
const QString secondParagraph = QStringLiteral("Second paragraph there.");

// A settled reply with a reasoning line, two paragraphs and the "Stopped" mark.
Message settledReply(const QString& id, const QDateTime& at, const QString& text)
{
    return Message::fromJson(storedRecord(
        id, "assistant", text, at, Json { { "thinkingDuration", 8000 }, { "stoppedByUser", true } }));
}

// Where the reader puts the pointer, in row coordinates.
enum class Spot {
    reasoningStart,
    markdownFirstLineEnd,
    markdownLastLineStart,
    markdownMiddleOfFirstLine,
    belowRow,
    aboveRow,
};

} // namespace

Q_DECLARE_METATYPE(Spot)

class TstChatSelection : public QObject {
    Q_OBJECT

    ListSource _source;
    std::unique_ptr<TranscriptView> _view;
    QStringList _copied;

    void open(const QList<Message>& messages, QSize size = { 800, 600 })
    {
        _source.messages = messages;
        _view = std::make_unique<TranscriptView>();
        _view->resize(size);
        auto context = std::make_shared<MessageRowContext>();
        context->copyText = [this](const QString& text) { _copied << text; };
        _view->setSource(&_source, context);
        _view->show();
        _view->flushLayout();
    }

    void openReply()
    {
        open({ settledReply(QStringLiteral("a"), QDateTime::currentDateTimeUtc().addSecs(-60),
            firstParagraph + QStringLiteral("\n\n") + secondParagraph) });
    }

    MessageRow* row(const QString& id = QStringLiteral("a")) const { return _view->rowFor(id); }
    TranscriptSelection* selection() const { return _view->selection(); }

    static QRect inRow(MessageRow* row, QWidget* widget)
    {
        return QRect(widget->mapTo(row, QPoint(0, 0)), widget->size());
    }

    QPoint spot(Spot where) const
    {
        MessageRow* r = row();
        const QRect markdown = inRow(r, r->markdown());
        switch (where) {
        case Spot::reasoningStart: {
            const QRect box = inRow(r, r->reasoningBox());
            return QPoint(box.left() + 1, box.top() + box.height() / 2);
        }
        case Spot::markdownFirstLineEnd:
            return QPoint(markdown.right() - 2, markdown.top() + 6);
        case Spot::markdownLastLineStart:
            return QPoint(markdown.left() + 1, markdown.bottom() - 6);
        case Spot::markdownMiddleOfFirstLine:
            return QPoint(markdown.left() + 50, markdown.top() + 6);
        case Spot::belowRow:
            return QPoint(20, r->height() + 30);
        case Spot::aboveRow:
            return QPoint(20, -30);
        }
        return {};
    }

    void drag(MessageRow* r, const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(r, Qt::LeftButton, {}, from);
        QTest::mouseMove(r, (from + to) / 2);
        QTest::mouseMove(r, to);
        QTest::mouseRelease(r, Qt::LeftButton, {}, to);
    }

private Q_SLOTS:
    void init() { _copied.clear(); }
    void cleanup()
    {
        _view.reset();
        _source.messages.clear();
    }

    // A drag from one part of the reply into another selects everything
    // between them in reading order, whichever way it runs; Ctrl+C copies
    // exactly that as plain text.
    void dragAcrossPartsCopiesInReadingOrder_data()
    {
        QTest::addColumn<Spot>("from");
        QTest::addColumn<Spot>("to");
        QTest::addColumn<QString>("expected");
        const QString reasoning = QStringLiteral("Thought for 8s");
        QTest::newRow("reasoning into the first block")
            << Spot::reasoningStart << Spot::markdownFirstLineEnd << reasoning + u'\n' + firstParagraph;
        QTest::newRow("last block to past the end")
            << Spot::markdownLastLineStart << Spot::belowRow << secondParagraph + QStringLiteral("\nStopped");
        QTest::newRow("upwards over the whole reply")
            << Spot::belowRow << Spot::aboveRow
            << QStringList { reasoning, firstParagraph, secondParagraph, QStringLiteral("Stopped") }.join(
                   u'\n');
        QTest::newRow("backwards from a block into the reasoning line")
            << Spot::markdownFirstLineEnd << Spot::reasoningStart << reasoning + u'\n' + firstParagraph;
    }
    void dragAcrossPartsCopiesInReadingOrder()
    {
        QFETCH(Spot, from);
        QFETCH(Spot, to);
        QFETCH(QString, expected);
        openReply();
        MessageRow* r = row();
        QVERIFY(r && r->reasoningBox() && r->markdown());
        drag(r, spot(from), spot(to));
        QCOMPARE(selection()->selectedText(), expected);
        QTest::keyClick(r, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(_copied, QStringList { expected });
        // The markdown shows its own share of the selection.
        MarkdownBlocksView* markdown = r->markdown()->views().first();
        QVERIFY(markdown->hasSelection());
        QVERIFY(expected.contains(markdown->selectedText()));
    }

    // A drag inside one block selects part of it; a press and release
    // without moving selects nothing and still reaches the link under it.
    void dragWithinABlockAndClicksOnLinks()
    {
        QList<QUrl> opened;
        MarkdownLinkHandler::instance().setExternalLauncher([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        const auto restore = qScopeGuard([] { MarkdownLinkHandler::instance().setExternalLauncher({}); });
        open({ settledReply(QStringLiteral("a"), QDateTime::currentDateTimeUtc(),
            QStringLiteral("[Open](https://example.com/x) the report\n\n") + secondParagraph) });
        MessageRow* r = row();
        QVERIFY(r);
        drag(r, spot(Spot::markdownMiddleOfFirstLine), spot(Spot::markdownFirstLineEnd));
        const QString part = selection()->selectedText();
        QVERIFY2(!part.isEmpty() && QStringLiteral("Open the report").endsWith(part)
                && part.size() < QStringLiteral("Open the report").size(),
            qPrintable(part));

        MarkdownBlocksView* markdown = r->markdown()->views().first();
        const QPoint link(4, 8);
        QTest::mouseClick(markdown, Qt::LeftButton, {}, link);
        QVERIFY(!selection()->hasSelection());
        QCOMPARE(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com/x")) });
    }

    // Double click: the word; a third click on the spot: its paragraph;
    // Ctrl+A: the whole reply under focus.
    void wordParagraphAndWholeReply()
    {
        openReply();
        MessageRow* r = row();
        QVERIFY(r);
        const QPoint word = spot(Spot::markdownLastLineStart) + QPoint(4, 0);
        QTest::mouseDClick(r, Qt::LeftButton, {}, word);
        QCOMPARE(selection()->selectedText(), QStringLiteral("Second"));
        QTest::mouseClick(r, Qt::LeftButton, {}, word);
        QCOMPARE(selection()->selectedText(), secondParagraph);
        QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selection()->selectedText(),
            QStringList({ "Thought for 8s", firstParagraph, secondParagraph, "Stopped" }).join(u'\n'));
        // A shift click pulls the end back into the first block.
        QTest::mouseClick(r, Qt::LeftButton, Qt::ShiftModifier, spot(Spot::markdownFirstLineEnd));
        QCOMPARE(selection()->selectedText(), QStringLiteral("Thought for 8s\n") + firstParagraph);
    }

    // The selection is kept by message and offset: a token streaming into
    // the reply, a rebuilt row and a row that left the screen keep it.
    void selectionOutlivesStreamingAndScrolling()
    {
        QList<Message> messages;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < 60; ++i)
            messages << Message::fromJson(storedRecord(QStringLiteral("m%1").arg(i), "assistant",
                QStringLiteral("Reply %1 with a few words.\n\nAnd a second line.").arg(i), t0.addSecs(i)));
        messages << settledReply(QStringLiteral("a"), t0.addSecs(100), firstParagraph);
        open(messages, { 800, 400 });
        _view->scrollToBottom(false);
        _view->flushLayout();
        MessageRow* r = row();
        QVERIFY(r && r->isVisible());
        drag(r, spot(Spot::reasoningStart), spot(Spot::markdownFirstLineEnd));
        const QString selected = QStringLiteral("Thought for 8s\n") + firstParagraph;
        QCOMPARE(selection()->selectedText(), selected);

        // A token arrives: the new text joins the reply, not the selection.
        _source.messages.last()
            = _source.messages.last().copyWith({ .content = firstParagraph + QStringLiteral(" And more") });
        Q_EMIT _source.messagesChanged({ { QStringLiteral("a"), ChatService::MessagePart::text } });
        _view->flushLayout();
        QCOMPARE(row()->markdown()->data(), firstParagraph + QStringLiteral(" And more"));
        QCOMPARE(selection()->selectedText(), selected);
        QVERIFY(row()->markdown()->views().first()->hasSelection());

        // Scrolled far away and back: still there, and copied while away.
        _view->scrollToOffset(0);
        _view->flushLayout();
        QVERIFY(!_view->visibleRowIds().contains(QStringLiteral("a")));
        QTest::keyClick(_view->viewport(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(_copied, QStringList { selected });
        _view->scrollToBottom(false);
        _view->flushLayout();
        QVERIFY(row() && row()->isVisible());
        QCOMPARE(selection()->selectedText(), selected);
        QVERIFY(row()->markdown()->views().first()->hasSelection());
    }

    // A press anywhere but on the reply's text drops the selection: another
    // row, a plain click on the text, a widget outside the transcript. The
    // transcript's own scroll bar keeps it.
    void clickElsewhereClears_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("kept");
        QTest::newRow("another row") << "other row" << false;
        QTest::newRow("a click on the text") << "same text" << false;
        QTest::newRow("outside the transcript") << "outside" << false;
        QTest::newRow("the transcript's scroll bar") << "scroll bar" << true;
    }
    void clickElsewhereClears()
    {
        QFETCH(QString, target);
        QFETCH(bool, kept);
        QList<Message> messages;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < 20; ++i)
            messages << Message::fromJson(storedRecord(
                QStringLiteral("m%1").arg(i), "assistant", QStringLiteral("Reply %1").arg(i), t0.addSecs(i)));
        messages << settledReply(
            QStringLiteral("a"), t0.addSecs(100), firstParagraph + QStringLiteral("\n\n") + secondParagraph);
        open(messages, { 800, 400 });
        _view->scrollToBottom(false);
        _view->flushLayout();
        QLineEdit outside;
        outside.show();
        MessageRow* r = row();
        QVERIFY(r);
        QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(selection()->hasSelection());
        if (target == QLatin1String("other row")) {
            MessageRow* other = row(_view->visibleRowIds().first());
            QVERIFY(other && other != r);
            QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(other->width() - 4, 2));
        } else if (target == QLatin1String("same text")) {
            QTest::mouseClick(r, Qt::LeftButton, {}, spot(Spot::markdownMiddleOfFirstLine));
        } else if (target == QLatin1String("outside")) {
            QTest::mouseClick(&outside, Qt::LeftButton);
        } else {
            QTest::mouseClick(_view->verticalScrollBar(), Qt::LeftButton, {}, QPoint(2, 2));
        }
        QCOMPARE(selection()->hasSelection(), kept);
        QCOMPARE(r->markdown()->views().first()->hasSelection(), kept);
        // Nothing left to copy once cleared.
        QTest::keyClick(r, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(_copied.isEmpty(), !kept);
    }

    // Painted texts (the reasoning line, "Stopped") are hit where they are
    // drawn: the position at a character's left edge is that character.
    void paintedTextIsHitWhereItIsDrawn()
    {
        openReply();
        const QList<ReplyTextPart> parts = row()->textParts();
        QStringList keys;
        for (const ReplyTextPart& part : parts)
            keys << part.key;
        QCOMPARE(keys, QStringList({ "r:0", "m:0", "s:0" }));
        const ReplyTextPart& stopped = parts.last();
        QCOMPARE(stopped.textBetween(0, stopped.length()), QStringLiteral("Stopped"));
        const QList<QRectF> rects = stopped.rangeRects(3, 5);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(stopped.positionAt(rects.first().topLeft() + QPointF(1, 2)), 3);
        QCOMPARE(stopped.positionAt(rects.first().topRight() + QPointF(-1, 2)), 5);
        QCOMPARE(stopped.wordAt(4), qMakePair(0, 7));
    }
};

VESK_TEST_MAIN(TstChatSelection)
#include "tst_chat_selection.moc"
