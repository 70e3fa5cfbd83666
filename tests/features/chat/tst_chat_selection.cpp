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

#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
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

// A settled reply whose one step has a digest: arguments, a long result,
// its duration and three sources (done, failed, still fetching).
Message replyWithDigest(const QString& id, const QDateTime& at)
{
    QStringList result;
    for (int i = 1; i <= 20; ++i)
        result << QStringLiteral("row %1").arg(i);
    const Json step = { { "message", "Looked up the calendar" }, { "status", "done" }, { "icon", "calendar" },
        { "argsDigest", "{\"day\":\"monday\"}" }, { "resultDigest", result.join(u'\n').toStdString() },
        { "durationMs", 450 },
        { "progressSources",
            Json::array({ Json { { "label", "Calendar" }, { "title", "Team" }, { "state", "done" } },
                Json { { "label", "Mail" }, { "state", "failed" } }, Json { { "label", "Docs" } } }) } };
    const Json segments = Json::array({ Json { { "roundIndex", 0 }, { "steps", Json::array({ step }) } } });
    return Message::fromJson(storedRecord(id, "assistant", QStringLiteral("All booked."), at,
        Json { { "thinkingDuration", 3000 }, { "thinkingSegments", segments } }));
}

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

    // A drag runs on across the rows that follow, either way; the copy
    // keeps reading order with a blank line between rows.
    void dragAcrossRows_data()
    {
        QTest::addColumn<bool>("upwards");
        QTest::newRow("down") << false;
        QTest::newRow("up") << true;
    }
    void dragAcrossRows()
    {
        QFETCH(bool, upwards);
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
        open({ Message::fromJson(
                   storedRecord(QStringLiteral("r1"), "assistant", QStringLiteral("First reply text."), t0)),
            Message::fromJson(storedRecord(
                QStringLiteral("r2"), "assistant", QStringLiteral("Second reply text."), t0.addSecs(1))),
            Message::fromJson(storedRecord(
                QStringLiteral("r3"), "assistant", QStringLiteral("Third reply text."), t0.addSecs(2))) });
        MessageRow* first = row(QStringLiteral("r1"));
        MessageRow* last = row(QStringLiteral("r3"));
        QVERIFY(first && last);
        const QRect firstText = inRow(first, first->markdown());
        const QRect lastText = inRow(last, last->markdown());
        // From the middle of the first reply's line to the end of the last one's.
        const QPoint middle
            = first->mapTo(_view->viewport(), QPoint(firstText.left() + 40, firstText.top() + 6));
        const QPoint end = last->mapTo(_view->viewport(), QPoint(lastText.right() - 2, lastText.top() + 6));
        const QPoint from = upwards ? end : middle;
        const QPoint to = upwards ? middle : end;
        MessageRow* pressed = upwards ? last : first;
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(_view->viewport(), from));
        QTest::mouseMove(pressed, pressed->mapFrom(_view->viewport(), (from + to) / 2));
        QTest::mouseMove(pressed, pressed->mapFrom(_view->viewport(), to));
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(_view->viewport(), to));
        const QString text = selection()->selectedText();
        const QString tail = text.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY2(!tail.isEmpty() && tail.size() < 17 && QStringLiteral("First reply text.").endsWith(tail),
            qPrintable(text));
        QCOMPARE(text.mid(tail.size()), QStringLiteral("\n\nSecond reply text.\n\nThird reply text."));
        QTest::keyClick(first, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(_copied, QStringList { text });
        for (const char* id : { "r1", "r2", "r3" })
            QVERIFY(row(QString::fromLatin1(id))->markdown()->views().first()->hasSelection());
    }

    // A shift click far down takes in the rows between, also those never on
    // screen (with their whole text).
    void shiftClickOverRowsNeverShown()
    {
        QList<Message> messages;
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < 60; ++i)
            messages << Message::fromJson(storedRecord(QStringLiteral("m%1").arg(i), "assistant",
                QStringLiteral("Reply %1 with a few words.").arg(i), t0.addSecs(i)));
        open(messages, { 800, 400 });
        _view->scrollToOffset(0);
        _view->flushLayout();
        MessageRow* top = row(QStringLiteral("m0"));
        QVERIFY(top);
        QTest::mouseDClick(top, Qt::LeftButton, {}, inRow(top, top->markdown()).topLeft() + QPoint(4, 6));
        QCOMPARE(selection()->selectedText(), QStringLiteral("Reply"));
        _view->scrollToBottom(false);
        _view->flushLayout();
        MessageRow* bottom = row(QStringLiteral("m59"));
        QVERIFY(bottom && bottom->isVisible());
        // Past the double-click interval: the next click is a click of its own.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mouseClick(bottom, Qt::LeftButton, Qt::ShiftModifier,
            inRow(bottom, bottom->markdown()).topLeft() + QPoint(bottom->markdown()->width() - 2, 6));
        const QStringList rows = selection()->selectedText().split(QStringLiteral("\n\n"));
        QCOMPARE(rows.size(), 60);
        // The shift click extends from where the word began.
        QCOMPARE(rows.first(), QStringLiteral("Reply 0 with a few words."));
        QCOMPARE(rows.at(30), QStringLiteral("Reply 30 with a few words."));
        QCOMPARE(rows.last(), QStringLiteral("Reply 59 with a few words."));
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

    // A drag held below the transcript scrolls it on and takes in what
    // comes up; letting go stops the scrolling.
    void dragPastTheEdgeScrollsOn()
    {
        QStringList paragraphs;
        for (int i = 1; i <= 40; ++i)
            paragraphs << QStringLiteral("Paragraph %1.").arg(i);
        open({ settledReply(QStringLiteral("a"), QDateTime::currentDateTimeUtc(),
                 paragraphs.join(QStringLiteral("\n\n"))) },
            { 800, 300 });
        _view->scrollToOffset(0);
        _view->flushLayout();
        MessageRow* r = row();
        QVERIFY(r);
        const QPoint start = spot(Spot::markdownMiddleOfFirstLine) - QPoint(49, 0);
        const QPoint below = r->mapFrom(_view->viewport(), QPoint(40, _view->viewport()->height() + 40));
        QTest::mousePress(r, Qt::LeftButton, {}, start);
        QTest::mouseMove(r, start + QPoint(0, 20));
        QTest::mouseMove(r, below);
        QTRY_VERIFY(_view->scrollOffset() > 200);
        QTRY_VERIFY(selection()->selectedText().contains(QStringLiteral("Paragraph 12.")));
        QVERIFY(selection()->selectedText().startsWith(QStringLiteral("Paragraph 1.\nParagraph 2.")));
        QTest::mouseRelease(r, Qt::LeftButton, {}, below);
        const int stopped = _view->scrollOffset();
        QTest::qWait(100);
        QCOMPARE(_view->scrollOffset(), stopped);
    }

    // The context menu over a selected row copies the whole selection.
    void contextMenuCopiesTheSelection()
    {
        openReply();
        MessageRow* r = row();
        QVERIFY(r);
        QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
        const QPoint at = spot(Spot::markdownMiddleOfFirstLine);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, r->mapToGlobal(at));
        QApplication::sendEvent(r, &event);
        auto* menu = _view->findChild<QMenu*>(QStringLiteral("selectionMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Copy"));
        menu->actions().first()->trigger();
        QCOMPARE(_copied,
            QStringList {
                QStringList({ "Thought for 8s", firstParagraph, secondParagraph, "Stopped" }).join(u'\n') });
        menu->close();
    }

    // A step's digest unfolds on a panel of its own: captions over the
    // values (a long one scrolls inside at most 90 pixels), the time it
    // took, a line per source with its state; all of it joins the selection.
    void stepDigestShowsOnItsPanelAndIsSelectable()
    {
        open({ replyWithDigest(QStringLiteral("a"), QDateTime::currentDateTimeUtc()) });
        MessageRow* r = row();
        QVERIFY(r && r->reasoningBox());
        r->reasoningBox()->toggleExpanded();
        _view->flushLayout();
        auto* step = r->reasoningBox()->findChild<QWidget*>(r->reasoningBox()->rowIdentities().value(0));
        QVERIFY(step);
        // The unfolded step's line takes its height once the box has settled.
        QTRY_VERIFY_WITH_TIMEOUT(step->height() >= 22, 2000);
        QTest::mouseClick(step, Qt::LeftButton, {}, QPoint(40, 8));
        QTRY_VERIFY(r->findChild<QWidget*>(QStringLiteral("digestBlock")));
        QTRY_VERIFY(!_view->hasPendingLayout());
        _view->flushLayout();
        auto* block = r->findChild<QWidget*>(QStringLiteral("digestBlock"));
        QVERIFY(block && block->isVisibleTo(r));
        QStringList texts;
        for (KitLabel* label : block->findChildren<KitLabel*>())
            texts << label->text().section(u'\n', 0, 0);
        QCOMPARE(texts,
            QStringList({ "Request", "{\"day\":\"monday\"}", "Result", "row 1", "Took 450ms", "Calendar Team",
                "Mail", "Docs" }));
        const QList<QScrollArea*> values = block->findChildren<QScrollArea*>(QStringLiteral("digestValue"));
        QCOMPARE(values.size(), 2);
        QVERIFY(values.last()->height() <= 90);
        QVERIFY(values.last()->verticalScrollBar()->maximum() > 0);
        QList<KitIcon> glyphs;
        for (KitIconView* icon : block->findChildren<KitIconView*>())
            glyphs << icon->icon();
        // Done and failed have their marks; a settled step's source still fetching has none.
        QCOMPARE(glyphs, QList<KitIcon>({ KitIcon::check, KitIcon::close }));

        QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
        const QString all = selection()->selectedText();
        QVERIFY2(all.contains(QStringLiteral(
                     "Looked up the calendar\nRequest\n{\"day\":\"monday\"}\nResult\nrow 1\n")),
            qPrintable(all));
        QVERIFY2(all.endsWith(QStringLiteral("Calendar Team\nMail\nDocs\nAll booked.")), qPrintable(all));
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

    // A label drawn centred, to the right or lower in its box is hit where
    // its ink is: the selection's rectangle covers the drawn letters, and
    // the first and last letters give the text's two ends.
    void alignedLabelsAreHitWhereTheyAreDrawn_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("top left") << int(Qt::AlignLeft | Qt::AlignTop);
        QTest::newRow("centred") << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("right, bottom") << int(Qt::AlignRight | Qt::AlignBottom);
        QTest::newRow("centred on top") << int(Qt::AlignHCenter);
    }
    void alignedLabelsAreHitWhereTheyAreDrawn()
    {
        QFETCH(int, alignment);
        QWidget host;
        host.resize(320, 80);
        auto* label = new KitLabel(
            QStringLiteral("Quarterly numbers"), KitText::small, ink(&AppTheme::warmTextBodyClr), &host);
        label->setAlignment(Qt::Alignment(alignment));
        label->setGeometry(0, 0, 320, 80);
        host.show();
        QImage image(label->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        label->render(&image, {}, {}, QWidget::DrawChildren);
        QRect drawn;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 100)
                    drawn |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!drawn.isEmpty());

        QList<ReplyTextPart> parts;
        reply_text::collect(&host, QStringLiteral("t"), parts);
        QCOMPARE(parts.size(), 1);
        const ReplyTextPart& part = parts.first();
        const QList<QRectF> rects = part.rangeRects(0, part.length());
        QCOMPARE(rects.size(), 1);
        const QRectF selected = rects.first().adjusted(-1, -1, 1, 1);
        QVERIFY2(selected.contains(QRectF(drawn)),
            qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the selection %5,%6 %7x%8")
                           .arg(drawn.x())
                           .arg(drawn.y())
                           .arg(drawn.width())
                           .arg(drawn.height())
                           .arg(selected.x())
                           .arg(selected.y())
                           .arg(selected.width())
                           .arg(selected.height())));
        QVERIFY(drawn.left() - selected.left() < 4);
        QVERIFY(selected.right() - drawn.right() < 4);
        const qreal middle = drawn.center().y();
        QCOMPARE(part.positionAt(QPointF(drawn.left() + 1, middle)), 0);
        QCOMPARE(part.positionAt(QPointF(drawn.right(), middle)), part.length());
        QCOMPARE(part.positionAt(QPointF(drawn.left() - 20, middle)), 0);
    }

    // The texts a card draws itself (its source link, its score pill) are
    // part of the reply's selection, in reading order.
    void cardTextsJoinTheSelection()
    {
        const Json metadata { { "sourceName", "Harbour Times" }, { "sourceUrl", "https://example.com/a" },
            { "relevanceScore", 7 } };
        open({ Message::fromJson(storedRecord(QStringLiteral("a"), "assistant",
            QStringLiteral("Port traffic rose."), QDateTime::currentDateTimeUtc(), metadata)) });
        QVERIFY(row());
        selection()->selectAll(QStringLiteral("a"));
        const QString all = selection()->selectedText();
        const qsizetype source = all.indexOf(QStringLiteral("Harbour Times"));
        const qsizetype score = all.indexOf(QStringLiteral("7 / 10"));
        const qsizetype body = all.indexOf(QStringLiteral("Port traffic rose."));
        QVERIFY2(source >= 0 && score > source && body > score, qPrintable(all));
    }
};

VESK_TEST_MAIN(TstChatSelection)
#include "tst_chat_selection.moc"
