#include "ui/social/social_post_list_model.h"

#include "base/async.h"

#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

const QDateTime kNow(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);

// Answers every call when released; a call whose id holds "fail" throws.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

class FakePort final : public CommentModerationPort {
public:
    Gate gate;
    std::map<QString, std::unique_ptr<Gate>> postGates; // comment loads wait on their post's gate
    QHash<QString, QList<SocialComment>> commentsByPost;
    QStringList calls;

    QCoro::Task<QList<SocialComment>> comments(bool facebook, QString accountId, QString postId) override
    {
        calls << QStringLiteral("comments %1 %2 %3").arg(facebook ? "fb" : "ig", accountId, postId);
        co_await qCoro(postGate(postId), &Gate::released);
        if (postId.contains(QLatin1String("fail")))
            throw std::runtime_error("load failed");
        co_return commentsByPost.value(postId);
    }
    QCoro::Task<> hide(bool, QString, QString commentId, bool hidden) override
    {
        calls << QStringLiteral("hide %1 %2").arg(commentId).arg(hidden);
        co_await qCoro(&gate, &Gate::released);
        if (commentId.contains(QLatin1String("fail")))
            throw std::runtime_error("no");
    }
    QCoro::Task<> remove(bool, QString, QString commentId) override
    {
        calls << QStringLiteral("delete %1").arg(commentId);
        co_await qCoro(&gate, &Gate::released);
        if (commentId.contains(QLatin1String("fail")))
            throw std::runtime_error("no");
    }
    QCoro::Task<> reply(bool, QString, QString commentId, QString message) override
    {
        calls << QStringLiteral("reply %1 %2").arg(commentId, message);
        co_await qCoro(&gate, &Gate::released);
        if (commentId.contains(QLatin1String("fail")))
            throw std::runtime_error("platform refused");
    }
    // The waiting calls resume through the event loop: let every resumption
    // (and what it starts in turn) run before the test looks.
    Gate* postGate(const QString& postId)
    {
        auto& g = postGates[postId];
        if (!g)
            g = std::make_unique<Gate>();
        return g.get();
    }
    void releasePost(const QString& postId)
    {
        Q_EMIT postGate(postId)->released();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void release()
    {
        Q_EMIT gate.released();
        for (auto& [id, g] : postGates)
            Q_EMIT g->released();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

FacebookComment fb(const QString& id, int minutesAgo, QList<FacebookComment> replies = {})
{
    FacebookComment c;
    c.id = id;
    c.createdTime = kNow.addSecs(-60 * minutesAgo);
    c.replies = std::move(replies);
    return c;
}

QList<SocialPostSource> fbPosts(const QStringList& ids)
{
    QList<SocialPostSource> posts;
    for (const QString& id : ids) {
        FacebookPost p;
        p.id = id;
        posts << p;
    }
    return posts;
}

SocialPostListModel::Parameters facebookList(const QStringList& ids, quint64 version = 1)
{
    SocialPostListModel::Parameters p;
    p.platform = QStringLiteral("facebook");
    p.platformUserId = QStringLiteral("page1");
    p.posts = fbPosts(ids);
    p.postsVersion = version;
    return p;
}

QStringList ids(const QList<SocialComment>& comments)
{
    QStringList out;
    for (const auto& c : comments)
        out << commentFields(c).id;
    return out;
}

} // namespace

class TstSocialPostListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingAPostLoadsItsCommentsAndALateAnswerIsDropped()
    {
        FakePort port;
        port.commentsByPost[QStringLiteral("p1")] = { fb(QStringLiteral("c1"), 5) };
        port.commentsByPost[QStringLiteral("p2")] = { fb(QStringLiteral("c2"), 5) };
        SocialPostListModel model(&port, [] { return kNow; });
        model.setParameters(facebookList({ QStringLiteral("p1"), QStringLiteral("p2") }));
        QVERIFY(model.facebookMode());

        model.togglePost(QStringLiteral("p1"));
        QVERIFY(model.loadingComments());
        model.togglePost(QStringLiteral("p2")); // before p1's comments came
        QCOMPARE(port.calls,
            QStringList({ QStringLiteral("comments fb page1 p1"), QStringLiteral("comments fb page1 p2") }));
        port.releasePost(QStringLiteral("p2"));
        port.releasePost(QStringLiteral("p1")); // the late answer for the post left
        QCOMPARE(model.expandedPostId(), std::optional<QString>(QStringLiteral("p2")));
        QCOMPARE(ids(model.comments()), QStringList({ QStringLiteral("c2") }));
        QVERIFY(!model.loadingComments());

        // Closing it empties the comments; a failed load reads as none.
        model.togglePost(QStringLiteral("p2"));
        QCOMPARE(model.expandedPostId(), std::nullopt);
        model.togglePost(QStringLiteral("fail"));
        port.release();
        QVERIFY(model.comments().isEmpty());
        QVERIFY(!model.loadingComments());
    }

    void withoutAnAccountNothingOpens()
    {
        FakePort port;
        SocialPostListModel model(&port, [] { return kNow; });
        auto params = facebookList({ QStringLiteral("p1") });
        params.platformUserId.reset();
        params.posts = { SocialPostSource { Json::parse(R"({"id":"s","statistics":{"plays":1}})") },
            SocialPostSource { Json::parse(R"({"id":"t"})") } };
        params.focusPostId = QStringLiteral("s");
        model.setParameters(params);
        model.togglePost(QStringLiteral("s"));
        QCOMPARE(model.expandedPostId(), std::nullopt);
        QVERIFY(port.calls.isEmpty());
        QVERIFY(model.canShowInsights(model.posts().at(0)));
        QVERIFY(!model.canShowInsights(model.posts().at(1)));
    }

    void hidingReloadsOnlyTheStillOpenPost()
    {
        FakePort port;
        port.commentsByPost[QStringLiteral("p1")] = { fb(QStringLiteral("c1"), 5) };
        SocialPostListModel model(&port, [] { return kNow; });
        QSignalSpy toasts(&model, &SocialPostListModel::toast);
        model.setParameters(facebookList({ QStringLiteral("p1"), QStringLiteral("p2") }));
        model.togglePost(QStringLiteral("p1"));
        port.release();

        {
            const QString id = QStringLiteral("c1");
            runDetached(model.hideComment(id, true));
        }
        port.release();
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Comment hidden"));
        QVERIFY(model.loadingComments()); // the reload is out
        model.togglePost(QStringLiteral("p1")); // closed before it answers
        port.release();
        QVERIFY(model.comments().isEmpty());
        QCOMPARE(model.expandedPostId(), std::nullopt);

        {
            const QString id = QStringLiteral("fail");
            runDetached(model.hideComment(id, false));
        }
        port.release();
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Failed to unhide comment"));
        QCOMPARE(toasts.last().at(1).toBool(), true);
    }

    void deletingRemovesTheCommentOrTheReplyAtOnce()
    {
        FakePort port;
        port.commentsByPost[QStringLiteral("p1")]
            = { fb(QStringLiteral("c1"), 5, { fb(QStringLiteral("r1"), 4) }), fb(QStringLiteral("c2"), 3) };
        SocialPostListModel model(&port, [] { return kNow; });
        QSignalSpy toasts(&model, &SocialPostListModel::toast);
        model.setParameters(facebookList({ QStringLiteral("p1") }));
        model.togglePost(QStringLiteral("p1"));
        port.release();

        {
            const QString id = QStringLiteral("r1");
            runDetached(model.deleteComment(id));
        }
        port.release();
        QVERIFY(std::get<FacebookComment>(model.comments().at(0)).replies.isEmpty());
        {
            const QString id = QStringLiteral("c2");
            runDetached(model.deleteComment(id));
        }
        port.release();
        QCOMPARE(ids(model.comments()), QStringList({ QStringLiteral("c1") }));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Comment deleted"));

        {
            const QString id = QStringLiteral("fail");
            runDetached(model.deleteComment(id));
        }
        port.release();
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Failed to delete comment"));
        QCOMPARE(model.comments().size(), 1);
    }

    void repliesAppearAsYoursAndFailuresReachTheTile()
    {
        FakePort port;
        port.commentsByPost[QStringLiteral("p1")] = { fb(QStringLiteral("c1"), 5) };
        SocialPostListModel model(&port, [] { return kNow; });
        QSignalSpy toasts(&model, &SocialPostListModel::toast);
        auto params = facebookList({ QStringLiteral("p1") });
        params.platform = QStringLiteral("INSTAGRAM");
        model.setParameters(params);
        model.togglePost(QStringLiteral("p1"));
        port.release();

        {
            const QString id = QStringLiteral("c1");
            const QString text = QStringLiteral("one");
            runDetached(model.replyToComment(id, text));
        }
        {
            const QString id = QStringLiteral("c1");
            const QString text = QStringLiteral("two");
            runDetached(model.replyToComment(id, text));
        }
        port.release();
        const auto sorted = model.sortedComments();
        QCOMPARE(sorted.size(), 3);
        QVERIFY(std::holds_alternative<InstagramComment>(sorted.at(0)));
        QCOMPARE(commentFields(sorted.at(0)).author, std::optional<QString>(QStringLiteral("You")));
        QVERIFY(commentFields(sorted.at(0)).id != commentFields(sorted.at(1)).id); // same clock, two ids
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Reply sent"));

        bool threw = false;
        auto attempt = [&]() -> QCoro::Task<> {
            try {
                const QString id = QStringLiteral("fail");
                const QString text = QStringLiteral("x");
                co_await model.replyToComment(id, text);
            } catch (const std::exception&) {
                threw = true;
            }
        };
        runDetached(attempt());
        port.release();
        QVERIFY(threw);
        QCOMPARE(toasts.last().at(0).toString(),
            QStringLiteral(
                "Failed to send reply: Something went wrong on my end. Give it another try in a moment."));
        QCOMPARE(model.comments().size(), 3);
    }

    void focusWaitsForThePostsAndNewListsCollapse()
    {
        FakePort port;
        SocialPostListModel model(&port, [] { return kNow; });
        QSignalSpy focused(&model, &SocialPostListModel::focusApplied);
        auto params = facebookList({}, 1);
        params.load.begin(); // the host's load is still out
        params.focusPostId = QStringLiteral("555");
        model.setParameters(params);
        QCOMPARE(focused.count(), 0);

        params = facebookList({ QStringLiteral("1_111"), QStringLiteral("123_555") }, 2);
        params.focusPostId = QStringLiteral("555");
        model.setParameters(params);
        QCOMPARE(focused.count(), 1);
        QCOMPARE(focused.at(0).at(0).toString(), QStringLiteral("123_555"));
        QCOMPARE(model.expandedPostId(), std::optional<QString>(QStringLiteral("123_555")));

        // The same focus is not applied again; a new list closes the post.
        params.postsVersion = 3;
        model.setParameters(params);
        QCOMPARE(focused.count(), 1);
        QCOMPARE(model.expandedPostId(), std::nullopt);
        port.release();
        QVERIFY(model.comments().isEmpty());
    }
};

VESK_TEST_MAIN(TstSocialPostListModel)
#include "tst_social_post_list_model.moc"
