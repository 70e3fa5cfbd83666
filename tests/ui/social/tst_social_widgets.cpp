#include "recording_presenter.h"
#include "ui/content/post_insights_sheet.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/comment_reply_box.h"
#include "ui/social/comment_tile.h"
#include "ui/social/comment_tile_column.h"
#include "ui/social/post_card.h"
#include "ui/social/post_image_carousel.h"
#include "ui/social/profile_header.h"
#include "ui/social/social_avatar.h"
#include "ui/social/social_post_list.h"

#include "base/async.h"

#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <stdexcept>

namespace {

const QDateTime socialNow(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);

QDateTime widgetsClock()
{
    return socialNow;
}

// A thread row of a fixed height that counts how often it is measured.
class MeasuredRow : public QWidget {
public:
    explicit MeasuredRow(int height)
    {
        auto l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        body = new QWidget;
        body->setFixedHeight(height);
        l->addWidget(body);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override
    {
        ++measured;
        return sizeHint().height();
    }

    QWidget* body;
    mutable int measured = 0;
};

class SocialGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// Answers at once; every call is written down. A comment id holding "fail"
// makes its call throw.
class InstantPort final : public CommentModerationPort {
public:
    QHash<QString, QList<SocialComment>> commentsByPost;
    QStringList calls;

    QCoro::Task<QList<SocialComment>> comments(bool, QString, QString postId) override
    {
        calls << QStringLiteral("comments %1").arg(postId);
        co_return commentsByPost.value(postId);
    }
    QCoro::Task<> hide(bool, QString, QString commentId, bool hidden) override
    {
        calls << QStringLiteral("hide %1 %2").arg(commentId).arg(hidden);
        if (commentId.contains(QLatin1String("fail")))
            throw std::runtime_error("no");
        co_return;
    }
    QCoro::Task<> remove(bool, QString, QString commentId) override
    {
        calls << QStringLiteral("delete %1").arg(commentId);
        if (commentId.contains(QLatin1String("fail")))
            throw std::runtime_error("no");
        co_return;
    }
    QCoro::Task<> reply(bool, QString, QString commentId, QString message) override
    {
        calls << QStringLiteral("reply %1 %2").arg(commentId, message);
        co_return;
    }
    QCoro::Task<Json> postInsights(
        QString platform, QString accountId, QString postId, std::optional<QString> contentType) override
    {
        calls << QStringLiteral("insights %1 %2 %3 %4")
                     .arg(platform, accountId, postId, contentType.value_or(QStringLiteral("-")));
        co_return Json::parse(R"({"data":[{"name":"post_clicks","values":[{"value":7}]}]})");
    }
};

void settleWidgets()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

NormalizedPost pictures(int count)
{
    NormalizedPost post;
    post.id = QStringLiteral("p");
    for (int i = 0; i < count; ++i)
        post.imageUrls << QStringLiteral("https://media.test/%1.jpg").arg(i);
    return post;
}

FacebookComment facebookComment(const QString& id, int minutesAgo, QList<FacebookComment> replies = {})
{
    FacebookComment c;
    c.id = id;
    c.message = QStringLiteral("text of ") + id;
    c.fromName = QStringLiteral("Ann");
    c.createdTime = socialNow.addSecs(-60 * minutesAgo);
    c.replies = std::move(replies);
    return c;
}

SocialPostListModel::Parameters facebookPosts(int count, quint64 version = 1)
{
    SocialPostListModel::Parameters p;
    p.platform = QStringLiteral("FACEBOOK");
    p.platformUserId = QStringLiteral("page1");
    p.postsVersion = version;
    for (int i = 0; i < count; ++i) {
        FacebookPost post;
        post.id = QStringLiteral("page1_%1").arg(i);
        post.message = QStringLiteral("Post %1").arg(i);
        post.commentCount = 2;
        p.posts << post;
    }
    return p;
}

template<typename T> QList<T*> visibleOf(QWidget* root)
{
    QList<T*> out;
    for (T* w : root->findChildren<T*>()) {
        if (w->isVisibleTo(root))
            out << w;
    }
    return out;
}

QStringList tileTexts(QWidget* root)
{
    QStringList out;
    for (CommentTile* tile : visibleOf<CommentTile>(root))
        out << tile->textLabel()->text();
    return out;
}

void clickAt(QWidget* w, const QPoint& p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
}

// Lays out what was built, as before a paint, without running the idle work.
void layoutPending()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// One open-able post with `count` comments ("c0" newest) in a scroll area;
// the last comment carries the reply "r".
struct LongThread {
    InstantPort port;
    QScrollArea area;
    SocialPostList* list;

    LongThread(int count, QSize view)
        : list(new SocialPostList(&port, FeaturePresenter {}, widgetsClock))
    {
        QList<SocialComment> comments;
        for (int i = 0; i < count; ++i) {
            QList<FacebookComment> replies;
            if (i == count - 1)
                replies << facebookComment(QStringLiteral("r"), 0);
            comments << facebookComment(QStringLiteral("c%1").arg(i), i + 1, replies);
        }
        port.commentsByPost[QStringLiteral("page1_0")] = comments;
        area.setWidgetResizable(true);
        area.setWidget(list);
        area.resize(view);
        list->setParameters(facebookPosts(1), {});
    }
    PostCard* card() const { return list->cardFor(QStringLiteral("page1_0")); }
    QScrollBar* bar() const { return area.verticalScrollBar(); }
    QList<CommentTile*> tiles() const { return visibleOf<CommentTile>(card()); }
    // The tile's top and bottom inside the view.
    bool inView(QWidget* w) const
    {
        const int top = w->mapTo(area.viewport(), QPoint()).y();
        return top >= 0 && top + w->height() <= area.viewport()->height();
    }
    int builtBottomInView() const
    {
        int bottom = 0;
        for (CommentTile* tile : tiles())
            bottom = std::max(bottom, tile->mapTo(area.viewport(), QPoint(0, tile->height())).y());
        return bottom;
    }
    void open()
    {
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        Q_EMIT card()->activated();
    }
};

QStringList threadTexts(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("text of c%1").arg(i);
    texts << QStringLiteral("text of r");
    return texts;
}

} // namespace

class TstSocialWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commentTileShowsItsPartsByItsParameters_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("canReply");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("likeText");
        QTest::addColumn<QString>("hideLabel");
        QTest::newRow("plain") << "maria" << qint64(0) << false << true << "M"
                               << ""
                               << "Hide";
        QTest::newRow("no author, unabridged likes") << "" << qint64(1500) << false << true << "?"
                                                     << "1500"
                                                     << "Hide";
        QTest::newRow("hidden reply") << "Bo" << qint64(1) << true << false << "B"
                                      << "1"
                                      << "Unhide";
    }
    void commentTileShowsItsPartsByItsParameters()
    {
        QFETCH(QString, author);
        QFETCH(qint64, likes);
        QFETCH(bool, hidden);
        QFETCH(bool, canReply);
        QFETCH(QString, letter);
        QFETCH(QString, likeText);
        QFETCH(QString, hideLabel);
        CommentTile::Parameters p;
        if (!author.isEmpty())
            p.author = author;
        p.text = QStringLiteral("hello");
        p.timestamp = socialNow.addDays(-31);
        p.likeCount = likes;
        p.isHidden = hidden;
        if (canReply)
            p.onReply = [](QString) -> QCoro::Task<> { co_return; };
        CommentTile tile(p, widgetsClock);
        QCOMPARE(tile.avatarLetter(), letter);
        QCOMPARE(tile.ageText(), QStringLiteral("5/15/2024"));
        QCOMPARE(tile.replyLink() != nullptr, canReply);
        QCOMPARE(tile.hideLink()->text(), hideLabel);
        QCOMPARE(tile.deleteLink()->text(), QStringLiteral("Delete"));
        QCOMPARE(tile.textLabel()->textSpec().italic, hidden);
        QStringList labels;
        for (KitLabel* label : tile.findChildren<KitLabel*>())
            labels << label->text();
        QCOMPARE(labels.contains(QStringLiteral("1500")), likeText == QLatin1String("1500"));
        QCOMPARE(labels.contains(QStringLiteral("1")), likeText == QLatin1String("1"));
        QCOMPARE(labels.contains(author) && !author.isEmpty(), !author.isEmpty());
    }

    void commentTileReplyBoxSendsOnceAndKeepsTextAfterAFailure()
    {
        SocialGate gate;
        QStringList sent;
        bool fail = true;
        CommentTile::Parameters p;
        p.text = QStringLiteral("hi");
        p.onReply = [&](QString text) -> QCoro::Task<> {
            sent << text;
            co_await qCoro(&gate, &SocialGate::released);
            if (fail)
                throw std::runtime_error("refused");
        };
        CommentTile tile(p, widgetsClock);
        QVERIFY(!tile.replyField());
        Q_EMIT tile.replyLink()->activated();
        QCOMPARE(tile.replyLink()->text(), QStringLiteral("Cancel"));
        QVERIFY(tile.replyField());

        tile.replyField()->setText(QStringLiteral("   "));
        tile.sendReply();
        QVERIFY(sent.isEmpty()); // blank: nothing goes, the box stays
        QVERIFY(tile.replyField());

        tile.replyField()->setText(QStringLiteral("  thanks "));
        tile.sendReply();
        tile.sendReply(); // one at a time
        QCOMPARE(sent, QStringList({ QStringLiteral("thanks") }));
        QVERIFY(!tile.replyField()->isEnabled());
        Q_EMIT gate.released();
        settleWidgets();
        QVERIFY(tile.replyField());
        QVERIFY(tile.replyField()->isEnabled());
        QCOMPARE(tile.replyField()->text(), QStringLiteral("  thanks "));

        // Cancel keeps the text for the next opening; a sent reply empties and closes.
        Q_EMIT tile.replyLink()->activated();
        QVERIFY(!tile.replyField());
        Q_EMIT tile.replyLink()->activated();
        QCOMPARE(tile.replyField()->text(), QStringLiteral("  thanks "));
        fail = false;
        tile.sendReply();
        Q_EMIT gate.released();
        settleWidgets();
        QVERIFY(!tile.replyField());
        QCOMPARE(tile.replyLink()->text(), QStringLiteral("Reply"));
        Q_EMIT tile.replyLink()->activated();
        QCOMPARE(tile.replyField()->text(), QString());
    }

    void mediaGridTapsOpenTheirPicture_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tiles");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("six") << 6 << 4;
    }
    void mediaGridTapsOpenTheirPicture()
    {
        QFETCH(int, count);
        QFETCH(int, tiles);
        QList<int> opened;
        PostCard::Parameters p;
        p.post = pictures(count);
        p.openImages = [&](QStringList images, int index) {
            QCOMPARE(images.size(), count);
            opened << index;
        };
        PostCard card(p, widgetsClock);
        card.resize(400, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        PostMediaView* media = card.mediaView();
        QVERIFY(media);
        QCOMPARE(media->height(), count == 1 ? 200 : 220);
        const QList<QRect> rects = media->tileRects();
        QCOMPARE(rects.size(), tiles);
        QList<int> expected;
        for (int i = 0; i < rects.size(); ++i) {
            QVERIFY(media->rect().contains(rects.at(i)));
            clickAt(media, rects.at(i).center());
            expected << i;
        }
        QCOMPARE(opened, expected);
        if (count >= 2) {
            // Left column full height, right column stacked with 2 between.
            QCOMPARE(rects.first().height(), 220);
            QCOMPARE(rects.at(1).left() - rects.first().right() - 1, 2);
        }
    }

    void videoThumbnailPlaysOnlyWithAnAddress()
    {
        for (const bool withUrl : { false, true }) {
            QStringList played;
            PostCard::Parameters p;
            p.post.id = QStringLiteral("v");
            p.post.isVideo = true;
            p.post.imageUrl = QStringLiteral("https://media.test/thumb.jpg");
            if (withUrl)
                p.post.videoUrl = QStringLiteral("https://media.test/v.mp4");
            p.openVideo = [&](QString url) { played << url; };
            p.openImages = [](QStringList, int) { QFAIL("a video opens no carousel"); };
            PostCard card(p, widgetsClock);
            card.resize(400, 500);
            card.show();
            QVERIFY(QTest::qWaitForWindowExposed(&card));
            QCOMPARE(card.mediaView()->kind(), PostMediaKind::VideoThumbnail);
            clickAt(card.mediaView(), card.mediaView()->rect().center());
            QCOMPARE(played,
                withUrl ? QStringList { QStringLiteral("https://media.test/v.mp4") } : QStringList {});
        }
    }

    void cardCountsHintAndTextFollowTheParameters()
    {
        NormalizedPost post;
        post.id = QStringLiteral("x");
        post.text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
        post.likes = 0;
        post.comments = 1234;
        post.shares = 0;
        post.timestamp = socialNow.addSecs(-3 * 3600);
        int toggles = 0;
        {
            PostCard::Parameters p;
            p.post = post;
            p.onToggle = [&] { ++toggles; };
            PostCard card(p, widgetsClock);
            QCOMPARE(card.countTexts(), QStringList({ QStringLiteral("0"), QStringLiteral("1.2K") }));
            QCOMPARE(card.ageText(), QStringLiteral("3h ago"));
            QVERIFY(card.showsCommentsHint());
            QCOMPARE(card.textLabel()->maxLines(), 3);
            QVERIFY(!card.insightsButton());
            card.resize(400, 400);
            card.show();
            QVERIFY(QTest::qWaitForWindowExposed(&card));
            clickAt(&card, QPoint(card.width() / 2, 12));
            QCOMPARE(toggles, 1);
        }
        {
            PostCard::Parameters p;
            post.shares = 3;
            post.text.reset();
            p.post = post;
            p.isExpanded = true;
            p.onToggle = [] {};
            p.commentsSection = new QWidget;
            PostCard card(p, widgetsClock);
            QCOMPARE(card.countTexts().size(), 3);
            QVERIFY(!card.showsCommentsHint());
            QCOMPARE(card.textLabel()->text(), QStringLiteral("(no text)"));
            QVERIFY(card.commentsSection());
            QCOMPARE(card.commentsSection()->parentWidget(), &card);
        }
        {
            PostCard::Parameters p; // no toggle: no hint, not tappable
            p.post = post;
            PostCard card(p, widgetsClock);
            QVERIFY(!card.showsCommentsHint());
            QVERIFY(!card.isTappable());
        }
    }

    void postListShowsTheFirstStateThatApplies()
    {
        InstantPort port;
        SocialPostList list(&port, FeaturePresenter {}, widgetsClock);
        int retries = 0;
        auto p = facebookPosts(2);
        p.load.begin();
        list.setParameters(p, [&] { ++retries; });
        QCOMPARE(list.phase(), LoadFaces::Phase::loading);
        p.load.fail(QStringLiteral("Could not load posts"));
        list.setParameters(p, [&] { ++retries; });
        QCOMPARE(list.phase(), LoadFaces::Phase::failed);
        QVERIFY(list.cards().isEmpty());
        for (TextActionButton* b : list.findChildren<TextActionButton*>()) {
            if (b->text() == QLatin1String("Retry"))
                Q_EMIT b->activated();
        }
        QCOMPARE(retries, 1);
        p.load = SocialPostListModel::loaded();
        p.posts.clear();
        p.postsVersion = 2;
        list.setParameters(p, {});
        QCOMPARE(list.phase(), LoadFaces::Phase::empty);
        list.setParameters(facebookPosts(3, 3), {});
        QCOMPARE(list.phase(), LoadFaces::Phase::content);
        QCOMPARE(list.cards().size(), 3);
    }

    void openPostShowsItsCommentsWithRepliesAndModeratesThem()
    {
        InstantPort port;
        port.commentsByPost[QStringLiteral("page1_0")] = { facebookComment(QStringLiteral("old"), 50),
            facebookComment(QStringLiteral("new"), 5, { facebookComment(QStringLiteral("r1"), 2) }) };
        RecordingPresenter recorder;
        recorder.confirmAnswers = { false, true };
        QStringList asked;
        QStringList& toasts = recorder.shown;
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) { return toast.title; };
        recorder.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        recorder.onConfirm = [&asked](const FeaturePresenter::Confirm& request) {
            asked << request.title + QLatin1Char('|') + request.body + QLatin1Char('|')
                    + request.confirmLabel;
        };
        SocialPostList list(&port, recorder.presenterWithOptions(), widgetsClock);
        list.setParameters(facebookPosts(2), {});
        Q_EMIT list.cardFor(QStringLiteral("page1_0"))->activated();
        settleWidgets();
        PostCard* open = list.cardFor(QStringLiteral("page1_0"));
        QVERIFY(open->commentsSection());
        QCOMPARE(tileTexts(open),
            QStringList({ QStringLiteral("text of new"), QStringLiteral("text of r1"),
                QStringLiteral("text of old") }));
        // Replies carry no "Reply".
        QList<CommentTile*> tiles = visibleOf<CommentTile>(open);
        QVERIFY(tiles.at(0)->replyLink());
        QVERIFY(!tiles.at(1)->replyLink());
        QVERIFY(tiles.at(1)->mapTo(open, QPoint()).x() >= tiles.at(0)->mapTo(open, QPoint()).x());

        auto order = open->findChild<TextActionButton*>(QStringLiteral("commentOrder"));
        QCOMPARE(order->text(), QStringLiteral("Newest first"));
        Q_EMIT order->activated();
        open = list.cardFor(QStringLiteral("page1_0"));
        QCOMPARE(tileTexts(open).first(), QStringLiteral("text of old"));

        // Deleting asks first: "no" sends nothing, "yes" deletes the reply.
        Q_EMIT visibleOf<CommentTile>(open).at(2)->deleteLink()->activated();
        settleWidgets();
        QVERIFY(!port.calls.contains(QStringLiteral("delete r1")));
        Q_EMIT visibleOf<CommentTile>(list.cardFor(QStringLiteral("page1_0")))
            .at(2)
            ->deleteLink()
            ->activated();
        settleWidgets();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first(), QStringLiteral("Delete comment?|This cannot be undone.|Delete"));
        QVERIFY(port.calls.contains(QStringLiteral("delete r1")));
        QCOMPARE(toasts.last(), QStringLiteral("Comment deleted"));
        QCOMPARE(tileTexts(list.cardFor(QStringLiteral("page1_0"))),
            QStringList({ QStringLiteral("text of old"), QStringLiteral("text of new") }));

        // Hide goes out with the opposite flag and reloads.
        Q_EMIT visibleOf<CommentTile>(list.cardFor(QStringLiteral("page1_0"))).at(0)->hideLink()->activated();
        settleWidgets();
        QVERIFY(port.calls.contains(QStringLiteral("hide old 1")));
        QCOMPARE(toasts.last(), QStringLiteral("Comment hidden"));
        QCOMPARE(port.calls.count(QStringLiteral("comments page1_0")), 2);
    }

    // A long thread shows its first screen with no gap under it at once and
    // ends up with every comment, in order.
    void aLongThreadFillsTheViewAndGetsEveryComment_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::newRow("short view") << QSize(500, 300);
        QTest::newRow("tall view") << QSize(700, 1100);
    }
    void aLongThreadFillsTheViewAndGetsEveryComment()
    {
        QFETCH(QSize, view);
        LongThread thread(200, view);
        thread.open();
        layoutPending();
        QVERIFY(!thread.tiles().isEmpty());
        QVERIFY2(thread.builtBottomInView() >= thread.area.viewport()->height(), "a gap under the comments");
        QTRY_COMPARE(thread.tiles().size(), 201);
        QCOMPARE(tileTexts(thread.card()), threadTexts(200));
        QVERIFY(thread.tiles().last()->mapTo(thread.card(), QPoint()).x()
            > thread.tiles().first()->mapTo(thread.card(), QPoint()).x());
    }

    // The end of the thread is reached by one jump to the bottom, also
    // before the idle building has caught up.
    void aJumpToTheEndShowsTheLastComment_data()
    {
        QTest::addColumn<bool>("waitForAll");
        QTest::newRow("right after opening") << false;
        QTest::newRow("once all are built") << true;
    }
    void aJumpToTheEndShowsTheLastComment()
    {
        QFETCH(bool, waitForAll);
        LongThread thread(200, QSize(500, 400));
        thread.open();
        if (waitForAll)
            QTRY_COMPARE(thread.tiles().size(), 201);
        layoutPending();
        thread.bar()->setValue(thread.bar()->maximum());
        layoutPending();
        QCOMPARE(thread.tiles().size(), 201);
        QCOMPARE(thread.bar()->value(), thread.bar()->maximum());
        QCOMPARE(thread.tiles().last()->textLabel()->text(), QStringLiteral("text of r"));
        QVERIFY(thread.inView(thread.tiles().last()));
    }

    // While the rest of a thread is built the post card keeps its height
    // (the list is not laid out again for each batch); the rows lie one
    // under the other, a reply box opened in one moves the rows under it
    // down, and once all are in the column is as tall as its rows.
    void theThreadKeepsItsHeightWhileItIsBuiltAndItsRowsStack()
    {
        LongThread thread(120, QSize(500, 400));
        thread.open();
        layoutPending();
        QVERIFY(thread.tiles().size() < 121);
        QSet<int> cardHeights { thread.card()->height() };
        QElapsedTimer waited;
        waited.start();
        while (thread.tiles().size() < 121 && waited.elapsed() < 10'000) {
            QCoreApplication::processEvents();
            layoutPending();
            cardHeights << thread.card()->height();
        }
        QCOMPARE(thread.tiles().size(), 121);
        layoutPending();
        cardHeights << thread.card()->height();
        // The estimate, then the exact height once.
        QVERIFY2(cardHeights.size() <= 2, qPrintable(QString::number(cardHeights.size())));

        auto* column = thread.card()->findChild<CommentTileColumn*>();
        QVERIFY(column);
        const auto stacked = [column] {
            for (int i = 1; i < column->builtCount(); ++i) {
                if (column->row(i)->y() != column->row(i - 1)->geometry().bottom() + 1
                    || column->row(i)->width() != column->width())
                    return false;
            }
            return column->row(column->builtCount() - 1)->geometry().bottom() + 1 == column->height();
        };
        QVERIFY(stacked());
        const int firstHeight = column->row(0)->height();
        const int secondTop = column->row(1)->y();
        Q_EMIT thread.tiles().first()->replyLink()->activated();
        QCoreApplication::processEvents(); // the new field is shown from the loop
        layoutPending();
        QVERIFY(thread.tiles().first()->replyField());
        QVERIFY(column->row(0)->height() > firstHeight);
        QCOMPARE(column->row(1)->y(), secondTop + column->row(0)->height() - firstHeight);
        // The taller column reaches the card through the layouts above it.
        QTRY_VERIFY(stacked());
    }

    // A row that grows moves the rows under it; the rows above it are
    // neither measured nor moved again.
    void aGrowingRowPlacesOnlyTheRowsFromItOn()
    {
        QWidget window;
        window.resize(400, 1200);
        QList<CommentTileColumn::RowFactory> factories;
        for (int i = 0; i < 20; ++i)
            factories << [] { return new MeasuredRow(40); };
        auto column = new CommentTileColumn(factories, 20, &window);
        column->setGeometry(0, 0, 400, column->heightForWidth(400));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        layoutPending();
        QCOMPARE(column->row(19)->y(), 19 * 40);
        QList<MeasuredRow*> rows;
        for (int i = 0; i < 20; ++i) {
            rows << static_cast<MeasuredRow*>(column->row(i));
            rows.last()->measured = 0;
        }
        rows[15]->body->setFixedHeight(100);
        layoutPending();
        QCOMPARE(rows[15]->height(), 100);
        QCOMPARE(rows[16]->y(), 15 * 40 + 100);
        QCOMPARE(rows[19]->geometry().bottom() + 1, 19 * 40 + 100);
        for (int i = 0; i < 15; ++i)
            QVERIFY2(rows[i]->measured == 0, qPrintable(QString::number(i)));
        // A width change still places every row.
        column->resize(300, column->height());
        QVERIFY(rows[0]->measured > 0);
        QCOMPARE(rows[0]->width(), 300);
    }

    // Typing in a reply box keeps the focus while the rest of the thread is
    // built, and Tab then walks the comments in their order.
    void focusStaysAndTabFollowsTheCommentsWhileTheyAreBuilt()
    {
        LongThread thread(40, QSize(500, 300));
        thread.open();
        QVERIFY(thread.tiles().size() < 41); // the rest come while idle
        CommentTile* first = thread.tiles().first();
        Q_EMIT first->replyLink()->activated();
        QWidget* editor = first->replyField();
        for (QWidget* w : first->replyField()->findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus)
                editor = w;
        }
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("hi"));
        QTRY_COMPARE(thread.tiles().size(), 41);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(first->replyField()->text(), QStringLiteral("hi"));

        const QList<CommentTile*> tiles = thread.tiles();
        first->replyLink()->setFocus();
        QList<int> walked { 0 };
        for (int press = 0; press < 200 && walked.last() != 40; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            for (int i = 0; i < tiles.size(); ++i) {
                if (tiles.at(i)->isAncestorOf(now) && i != walked.last())
                    walked << i;
            }
        }
        QList<int> expected;
        for (int i = 0; i <= 40; ++i)
            expected << i;
        QCOMPARE(walked, expected);
    }

    // Hiding a comment deep in the thread rebuilds the thread with the view
    // where it was.
    void moderatingDeepInTheThreadKeepsThePlace()
    {
        LongThread thread(200, QSize(500, 400));
        thread.open();
        QTRY_COMPARE(thread.tiles().size(), 201);
        layoutPending();
        CommentTile* deep = thread.tiles().at(150);
        thread.bar()->setValue(deep->mapTo(thread.list, QPoint()).y());
        const int place = thread.bar()->value();
        QVERIFY(place > 0);
        Q_EMIT deep->hideLink()->activated();
        QTRY_VERIFY(thread.port.calls.contains(QStringLiteral("hide c150 1")));
        settleWidgets();
        QCOMPARE(thread.bar()->value(), place);
        CommentTile* again = thread.tiles().value(150);
        QVERIFY(again);
        QCOMPARE(again->textLabel()->text(), QStringLiteral("text of c150"));
        QVERIFY(again->mapTo(thread.area.viewport(), QPoint()).y() < thread.area.viewport()->height());
        QVERIFY(thread.builtBottomInView() >= thread.area.viewport()->height());
    }

    void enterInTheReplyFieldSendsAndKeepsThePostOpen()
    {
        InstantPort port;
        port.commentsByPost[QStringLiteral("page1_0")] = { facebookComment(QStringLiteral("c1"), 5) };
        SocialPostList list(&port, FeaturePresenter {}, widgetsClock);
        list.resize(600, 800);
        list.setParameters(facebookPosts(1), {});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        Q_EMIT list.cardFor(QStringLiteral("page1_0"))->activated();
        settleWidgets();
        CommentTile* tile = visibleOf<CommentTile>(list.cardFor(QStringLiteral("page1_0"))).first();
        Q_EMIT tile->replyLink()->activated();
        QWidget* editor = tile->replyField();
        for (QWidget* w : tile->replyField()->findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus)
                editor = w;
        }
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("thanks"));
        QTest::keyClick(editor, Qt::Key_Return);
        settleWidgets();
        QVERIFY(port.calls.contains(QStringLiteral("reply c1 thanks")));
        QCOMPARE(list.model()->expandedPostId(), std::optional<QString>(QStringLiteral("page1_0")));
    }

    void aFocusedPostOpensAndScrollsIntoView()
    {
        InstantPort port;
        QScrollArea area;
        area.setWidgetResizable(true);
        auto list = new SocialPostList(&port, FeaturePresenter {}, widgetsClock);
        area.setWidget(list);
        area.resize(500, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto p = facebookPosts(20);
        p.load.begin();
        p.focusPostId = QStringLiteral("15"); // the bare id finds "page1_15"
        list->setParameters(p, {});
        QCOMPARE(area.verticalScrollBar()->value(), 0);
        p.load = SocialPostListModel::loaded();
        list->setParameters(p, {});
        QCOMPARE(list->model()->expandedPostId(), std::optional<QString>(QStringLiteral("page1_15")));
        PostCard* card = list->cardFor(QStringLiteral("page1_15"));
        QTRY_VERIFY(area.verticalScrollBar()->value() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const int top
                    = list->cardFor(QStringLiteral("page1_15"))->mapTo(area.viewport(), QPoint()).y();
                return top >= 0 && top < area.viewport()->height() / 2;
            }(),
            2000);
        Q_UNUSED(card);
    }

    // A post's insights mark opens the insights sheet, which asks the port.
    void theInsightsMarkOpensTheSheetThroughThePort()
    {
        InstantPort port;
        QWidget window;
        window.resize(900, 700);
        auto list = new SocialPostList(&port, FeaturePresenter {}, widgetsClock, &window);
        list->setGeometry(0, 0, 900, 700);
        list->setParameters(facebookPosts(1), {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* mark = list->cards().first()->insightsButton();
        QVERIFY(mark);
        QTRY_VERIFY(mark->isVisible());
        clickAt(mark, mark->rect().center());
        PostInsightsView* sheet = nullptr;
        QTRY_VERIFY((sheet = window.findChild<PostInsightsView*>()));
        QTRY_VERIFY(sheet->insights().isSettled());
        QCOMPARE(sheet->insightsHeading(), QStringLiteral("Performance"));
        QVERIFY(port.calls.contains(QStringLiteral("insights FACEBOOK page1 page1_0 -")));
    }

    void aGridPictureShowsItsMarkOnlyOnceItFailed()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.png"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(good));
        const QStringList images { good, dir.filePath(QStringLiteral("missing.png")), good };
        PostMediaView media(PostMediaKind::Grid, images);
        media.resize(400, 220);
        // The pixels of tile `tile`, as a set of colours.
        auto colours = [&](int tile) {
            const QImage shot = media.grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            const QRect box = media.tileRects().at(tile).adjusted(6, 6, -6, -6);
            QSet<QRgb> seen;
            for (int y = box.top(); y <= box.bottom(); y += 2)
                for (int x = box.left(); x <= box.right(); x += 2)
                    seen << shot.pixel(int(x * ratio), int(y * ratio));
            return seen;
        };
        // Still loading: plain dark grey, no mark.
        QVERIFY(!media.pictureFailed(1));
        QCOMPARE(colours(1), QSet<QRgb>({ qRgb(0x21, 0x21, 0x21) }));
        QTRY_VERIFY(media.pictureFailed(1));
        QVERIFY(!media.pictureFailed(0) && !media.pictureFailed(2));
        QVERIFY(colours(1).size() > 1);
        // The other pictures load on their own time: one may still be on its
        // way when the missing one has failed.
        QTRY_COMPARE(colours(0), QSet<QRgb>({ qRgb(255, 0, 0) }));
    }

    void aPictureTapOpensTheCarouselOverTheWindow()
    {
        InstantPort port;
        QWidget window;
        window.resize(600, 700);
        window.setStyleSheet(QStringLiteral("background: white"));
        auto list = new SocialPostList(&port, FeaturePresenter {}, widgetsClock, &window);
        list->setGeometry(0, 0, 600, 700);
        auto p = facebookPosts(0);
        InstagramPost post;
        post.id = QStringLiteral("m1");
        post.mediaUrl = QStringLiteral("https://media.test/a.jpg");
        post.mediaType = QStringLiteral("IMAGE");
        p.posts << post;
        list->setParameters(p, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PostMediaView* media = list->cards().first()->mediaView();
        QTRY_VERIFY(media->isVisible());
        clickAt(media, media->rect().center());
        QPointer<PostImageCarousel> carousel = window.findChild<PostImageCarousel*>();
        QVERIFY(carousel);
        QCOMPARE(carousel->geometry(), window.rect());
        QCOMPARE(carousel->currentIndex(), 0);
        // One picture: no counter. The cross sits 16 from the top right.
        QVERIFY(carousel->counterText().isEmpty() && carousel->counterRect().isEmpty());
        const QRect cross = carousel->closeButton()->geometry();
        QCOMPARE(cross.top(), 16);
        QCOMPARE(carousel->width() - cross.right() - 1, 16);
        // The veil lets a little of the window through (black at 87 %).
        const QColor veil = window.grab(QRect(2, 2, 1, 1)).toImage().pixelColor(0, 0);
        QVERIFY2(veil.red() > 20 && veil.red() < 45, qPrintable(veil.name()));
        // A tap on the picture closes it.
        QTest::mouseClick(carousel, Qt::LeftButton, {}, carousel->rect().center());
        QTRY_VERIFY(!carousel);
    }

    void theCarouselPagesZoomsAndCounts()
    {
        QTemporaryDir dir;
        QStringList images;
        for (int i = 0; i < 5; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            if (i != 1) {
                QImage picture(40, 30, QImage::Format_RGB32);
                picture.fill(Qt::red);
                QVERIFY(picture.save(path));
            }
            images << path; // the second one is missing
        }
        QWidget window;
        window.resize(700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<PostImageCarousel> carousel = PostImageCarousel::open(&window, images, 3);
        QCOMPARE(carousel->counterText(), QStringLiteral("4 / 5"));
        const QRect pill = carousel->counterRect();
        QCOMPARE(carousel->height() - pill.bottom() - 1, 24);
        QVERIFY(qAbs(pill.center().x() - carousel->width() / 2) <= 1);
        QTRY_VERIFY(carousel->pictureFailed(1));
        QVERIFY(!carousel->pictureFailed(3));

        // Keys and sideways drags turn the page, never past either end.
        const QPoint middle = carousel->rect().center();
        auto drag = [&](int dx) {
            QTest::mousePress(carousel, Qt::LeftButton, {}, middle);
            QTest::mouseMove(carousel, middle + QPoint(dx / 2, 0));
            QTest::mouseRelease(carousel, Qt::LeftButton, {}, middle + QPoint(dx, 0));
        };
        const struct {
            std::function<void()> act;
            int page;
        } steps[] = {
            { [&] { QTest::keyClick(carousel, Qt::Key_Right); }, 4 },
            { [&] { QTest::keyClick(carousel, Qt::Key_Right); }, 4 },
            { [&] { drag(-120); }, 4 },
            { [&] { drag(120); }, 3 },
            { [&] { drag(30); }, 3 },
            { [&] { QTest::keyClick(carousel, Qt::Key_Left); }, 2 },
        };
        for (const auto& step : steps) {
            step.act();
            QVERIFY(carousel);
            QCOMPARE(carousel->currentIndex(), step.page);
        }
        QCOMPARE(carousel->counterText(), QStringLiteral("3 / 5"));

        // Zoomed, a drag pans instead of turning the page or closing.
        QWheelEvent wheel(QPointF(middle), carousel->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(carousel, &wheel);
        QVERIFY(carousel->zoomFactor() > 1.0);
        drag(-150);
        QVERIFY(carousel);
        QCOMPARE(carousel->currentIndex(), 2);
        // A new page starts unzoomed; the cross closes.
        QTest::keyClick(carousel, Qt::Key_Left);
        QCOMPARE(carousel->zoomFactor(), 1.0);
        QTest::mouseClick(carousel->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!carousel);
    }

    void aPageTurnSlidesTheNextPictureInWhole()
    {
        QTemporaryDir dir;
        QStringList images;
        const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
        for (int i = 0; i < 3; ++i) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(colours[i]);
            images << dir.filePath(QStringLiteral("c%1.png").arg(i));
            QVERIFY(picture.save(images.last()));
        }
        QWidget window;
        window.resize(700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<PostImageCarousel> carousel = PostImageCarousel::open(&window, images, 0);
        // Which picture a pixel shows: 0, 1, 2, or -1 for the veil.
        auto pictureAt = [&](const QImage& shot, int x) {
            const QColor c = shot.pixelColor(x, shot.height() / 2);
            for (int i = 0; i < 3; ++i)
                if (qAbs(c.red() - colours[i].red()) < 40 && qAbs(c.green() - colours[i].green()) < 40
                    && qAbs(c.blue() - colours[i].blue()) < 40)
                    return i;
            return -1;
        };
        auto shot = [&] { return carousel->grab().toImage(); };
        QTRY_COMPARE(pictureAt(shot(), 350), 0);
        QVERIFY(!carousel->pageTurn()->state());

        // The turn is moved by hand: it starts where the old page stood and
        // eases out, both pictures sharing the window halfway through.
        QTest::keyClick(carousel, Qt::Key_Right);
        QCOMPARE(carousel->currentIndex(), 1);
        QPropertyAnimation* turn = carousel->pageTurn();
        QCOMPARE(turn->state(), QAbstractAnimation::Running);
        turn->pause();
        turn->setCurrentTime(0);
        QCOMPARE(carousel->slide(), 0.0);
        QCOMPARE(pictureAt(shot(), 350), 0);
        QVERIFY(turn->duration() >= 200 && turn->duration() <= 300);
        turn->setCurrentTime(turn->duration() / 4);
        const qreal quarter = carousel->slide();
        QVERIFY2(quarter > 0.25 && quarter < 1.0, qPrintable(QString::number(quarter)));
        const int edge = qRound((1.0 - quarter) * 700); // where the second page begins
        // The pictures are decoded off the window's thread: the second may
        // still be on its way.
        QTRY_COMPARE(pictureAt(shot(), edge + 30), 1);
        const QImage mid = shot();
        QCOMPARE(pictureAt(mid, edge - 30), 0);
        QCOMPARE(pictureAt(mid, edge + 30), 1);

        // A second turn during the first carries on from where the pages stand.
        QTest::keyClick(carousel, Qt::Key_Right);
        QCOMPARE(carousel->currentIndex(), 2);
        turn->pause();
        turn->setCurrentTime(0);
        QCOMPARE(carousel->slide(), quarter);

        // At its end the last picture stands whole in the middle: nothing of
        // the others in view, veil on both sides of it.
        turn->setCurrentTime(turn->duration());
        QCOMPARE(carousel->slide(), 2.0);
        QTRY_COMPARE(pictureAt(shot(), 350), 2); // the third decoded too
        const QImage landed = shot();
        const int left = (700 - 667) / 2; // 40x30 fitted into 700x500 is about 667 wide
        for (const auto& [x, expected] : { std::pair { left - 8, -1 }, { left + 4, 2 }, { 350, 2 },
                 { 700 - left - 4, 2 }, { 700 - left + 8, -1 } })
            QCOMPARE(pictureAt(landed, x), expected);
        QTest::keyClick(carousel, Qt::Key_Escape);
        QTRY_VERIFY(!carousel);
    }

    void profileHeaderLetterFallsBack()
    {
        ProfileHeader named(std::nullopt, QStringLiteral("acme"), QStringLiteral("Bio"),
            { { QStringLiteral("Followers"), QStringLiteral("1.2K") } });
        QCOMPARE(named.avatar()->letter(), QStringLiteral("A"));
        ProfileHeader empty(std::nullopt, QString(), std::nullopt, {});
        QCOMPARE(empty.avatar()->letter(), QStringLiteral("?"));
        QStringList labels;
        for (KitLabel* label : named.findChildren<KitLabel*>())
            labels << label->text();
        QCOMPARE(labels,
            QStringList({ QStringLiteral("acme"), QStringLiteral("Bio"), QStringLiteral("1.2K"),
                QStringLiteral("Followers") }));
    }
};

VESK_TEST_MAIN(TstSocialWidgets)
#include "tst_social_widgets.moc"
