// The social account page: 50 posts of four pictures showing their first
// screen once the posts are in, and opening a post with 200 comments (median
// and worst of 20). Prints figures and whether each met its target; never
// fails.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/social/account_detail_page.h"
#include "features/social/account_detail_view_model.h"
#include "test_environment.h"
#include "ui/social/post_card.h"
#include "ui/social/social_post_list.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>

namespace {

class BenchGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

class BenchComments final : public CommentModerationPort {
public:
    QCoro::Task<QList<SocialComment>> comments(bool, QString, QString) override
    {
        QList<SocialComment> list;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 200; ++i) {
            FacebookComment c;
            c.id = QStringLiteral("c%1").arg(i);
            c.message
                = QStringLiteral("Comment number %1, a sentence or two long like most of them are.").arg(i);
            c.fromName = QStringLiteral("Person %1").arg(i);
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
    bench::settleUntil([&] { return !page.viewModel()->state().profileLoading; }, 2000, 1);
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

    bench::Samples opens;
    for (int i = 0; i < 20; ++i) {
        const QString id = QStringLiteral("page_%1").arg(i);
        QElapsedTimer t;
        t.start();
        page.postList()->model()->togglePost(id);
        QCoreApplication::processEvents();
        bench::renderOnce(&page);
        opens.add(t.nsecsElapsed() / 1e6);
        if (!page.postList()->cardFor(id) || !page.postList()->cardFor(id)->commentsSection())
            return 1;
        page.postList()->model()->togglePost(id);
        QCoreApplication::processEvents();
    }
    opens.report("opening a post with 200 comments", 50);
    return 0;
}

#include "social_pages_bench.moc"
