// The social account page: 50 posts of four pictures showing their first
// screen once the posts are in, and opening a post with 200 comments until
// the window's first screen with them is painted (median and worst of 20),
// then the frames while the rest of the comments are built; the first
// opening on its own as well. Prints figures
// and whether each met its target; never fails.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/social/account_detail_page.h"
#include "features/social/account_detail_view_model.h"
#include "test_environment.h"
#include "ui/social/comment_tile.h"
#include "ui/social/post_card.h"
#include "ui/social/social_post_list.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class BenchGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

class BenchComments final : public CommentModerationPort {
public:
    // Every post has comments of its own (no text is laid out already when
    // its post opens).
    QCoro::Task<QList<SocialComment>> comments(bool, QString, QString postId) override
    {
        QList<SocialComment> list;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 200; ++i) {
            FacebookComment c;
            c.id = QStringLiteral("%1_c%2").arg(postId).arg(i);
            c.message
                = QStringLiteral("Comment number %1 on %2, a sentence or two long like most of them are.")
                      .arg(i)
                      .arg(postId);
            c.fromName = QStringLiteral("Person %1 of %2").arg(i).arg(postId);
            c.createdTime = now.addSecs(-97 * i);
            c.likeCount = i % 7;
            list << c;
        }
        co_return list;
    }
    QCoro::Task<> hide(bool, QString, QString, bool) override { co_return; }
    QCoro::Task<> remove(bool, QString, QString) override { co_return; }
    QCoro::Task<> reply(bool, QString, QString, QString) override { co_return; }
};

QCoro::Task<QList<FacebookPost>> benchPosts(BenchGate* gate)
{
    co_await qCoro(gate, &BenchGate::released);
    QList<FacebookPost> posts;
    for (int i = 0; i < 50; ++i) {
        FacebookPost p;
        p.id = QStringLiteral("page_%1").arg(i);
        p.message = QStringLiteral("Post %1 with a caption that runs over a line or two of the card.").arg(i);
        for (int k = 0; k < 4; ++k)
            p.imageUrls << QStringLiteral("https://media.invalid/%1-%2.jpg").arg(i).arg(k);
        p.likeCount = 100 + i;
        p.commentCount = 200;
        p.createdTime = QDateTime::currentDateTime().addDays(-i);
        posts << p;
    }
    co_return posts;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestEnvironment environment;
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client measures and paints with

    BenchGate gate;
    BenchComments port;
    SocialServices services;
    services.facebookProfile = [](QString) -> QCoro::Task<FacebookProfile> {
        FacebookProfile p;
        p.name = QStringLiteral("Bench Page");
        p.followerCount = 12345;
        co_return p;
    };
    services.facebookPosts = [&gate](QString) { return benchPosts(&gate); };
    services.moderation = [&port] { return &port; };
    services.presenter.toast = [](ToastVariant, QString, QString) {};

    AccountDetailPage page(QStringLiteral("facebook"), QStringLiteral("page"), std::nullopt, services);
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&] { return page.viewModel()->state().profile.isSettled(); }, 2000, 1);
    QElapsedTimer first;
    first.start();
    Q_EMIT gate.released();
    bench::settleUntil([&] { return page.postList()->cards().size() == 50; }, 5000, 0);
    QCoreApplication::processEvents();
    bench::renderOnce(&page);
    const double firstScreen = first.nsecsElapsed() / 1e6;
    if (page.postList()->cards().size() != 50)
        return 1;
    bench::report("social account page, 50 posts of four pictures, first screen after the posts", firstScreen,
        "ms", 150);

    // A person opens a post on screen: the post is scrolled to the top of
    // the view first, then tapped. Timed until the comments have come in and
    // the window's first screen with them is painted.
    QScrollArea* area = nullptr;
    for (QWidget* up = page.postList()->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    if (!area)
        return 1;
    QWidget* viewport = area->viewport();
    const auto openTiles = [&](const QString& id) {
        QList<CommentTile*> tiles;
        PostCard* card = page.postList()->cardFor(id);
        if (card && card->commentsSection()) {
            for (CommentTile* tile : card->findChildren<CommentTile*>()) {
                if (tile->isVisible())
                    tiles << tile;
            }
        }
        return tiles;
    };
    // The comments have their places: the section is as tall as its rows
    // ask (the layout has run all the way up).
    const auto commentsLaidOut = [&](const QString& id) {
        PostCard* card = page.postList()->cardFor(id);
        QWidget* section = card ? card->commentsSection() : nullptr;
        if (!section || openTiles(id).isEmpty())
            return false;
        const int wanted = section->hasHeightForWidth() ? section->heightForWidth(section->width())
                                                        : section->sizeHint().height();
        return section->height() >= wanted;
    };
    // No gap: the tiles reach past the view's bottom, or all are there.
    const auto viewFilled = [&](const QString& id) {
        const QList<CommentTile*> tiles = openTiles(id);
        int bottom = 0;
        for (CommentTile* tile : tiles)
            bottom = std::max(bottom, tile->mapTo(viewport, QPoint(0, tile->height())).y());
        return tiles.size() == 200 || bottom >= viewport->height();
    };

    bench::Samples opens;
    bench::Samples rest;
    for (int i = 0; i < 20; ++i) {
        const QString id = QStringLiteral("page_%1").arg(i);
        area->verticalScrollBar()->setValue(
            page.postList()->cardFor(id)->mapTo(area->widget(), QPoint()).y());
        bench::settle(30);
        QElapsedTimer t;
        t.start();
        Q_EMIT page.postList()->cardFor(id)->activated();
        while (!commentsLaidOut(id) && t.elapsed() < 10'000)
            QCoreApplication::processEvents();
        page.repaint();
        opens.add(t.nsecsElapsed() / 1e6);
        if (i == 0)
            bench::report(
                "opening the first post (the first comment rows of the run)", opens.ms.back(), "ms", 50);
        if (!viewFilled(id))
            return 1;
        // The frames while the remaining tiles come in: one turn of the
        // loop, the layouts it asked for and the repaint of what the window
        // marked dirty, as the window itself paints (no forced repaint).
        while (openTiles(id).size() < 200 && t.elapsed() < 10'000) {
            QElapsedTimer frame;
            frame.start();
            QCoreApplication::processEvents();
            bench::paintWhatIsDirty();
            rest.add(frame.nsecsElapsed() / 1e6);
        }
        if (openTiles(id).size() != 200)
            return 1;
        Q_EMIT page.postList()->cardFor(id)->activated();
        bench::settle(30);
    }
    opens.report("opening a post with 200 comments, its first screen painted", 50);
    if (!rest.ms.empty())
        rest.report("a frame while the remaining comments are built", 16);
    return 0;
}

#include "social_pages_bench.moc"
