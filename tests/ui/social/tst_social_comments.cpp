#include "ui/social/social_comment.h"

#include "test_environment.h"

#include <QTest>

namespace {

const QDateTime kNow(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);

InstagramComment ig(const QString& id, std::optional<QDateTime> at)
{
    InstagramComment c;
    c.id = id;
    c.timestamp = at;
    return c;
}

FacebookComment fb(const QString& id, QList<FacebookComment> replies = {})
{
    FacebookComment c;
    c.id = id;
    c.createdTime = kNow;
    c.replies = std::move(replies);
    return c;
}

QStringList ids(const QList<SocialComment>& comments)
{
    QStringList out;
    for (const auto& c : comments)
        out << commentFields(c).id;
    return out;
}

} // namespace

class TstSocialComments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void untimedCommentsStayLastInBothOrders()
    {
        const QList<SocialComment> comments { ig(QStringLiteral("none1"), std::nullopt),
            ig(QStringLiteral("old"), kNow.addDays(-2)), ig(QStringLiteral("none2"), std::nullopt),
            ig(QStringLiteral("new"), kNow), ig(QStringLiteral("mid"), kNow.addDays(-1)) };
        QCOMPARE(ids(sortedComments(comments, true)), QStringList({ "new", "mid", "old", "none1", "none2" }));
        QCOMPARE(
            ids(sortedComments(comments, false)), QStringList({ "old", "mid", "new", "none1", "none2" }));
        QCOMPARE(ids(comments).first(), QStringLiteral("none1")); // the held list keeps its order
    }

    void deletingAReplyRebuildsItsParent()
    {
        QList<SocialComment> comments {
            fb(QStringLiteral("p1"),
                { fb(QStringLiteral("r1")), fb(QStringLiteral("r2"), { fb(QStringLiteral("r3")) }) }),
            fb(QStringLiteral("p2"))
        };
        QVERIFY(removeComment(comments, QStringLiteral("r3")));
        QVERIFY(removeComment(comments, QStringLiteral("r1")));
        const auto& parent = std::get<FacebookComment>(comments.at(0));
        QCOMPARE(parent.replies.size(), 1);
        QCOMPARE(parent.replies.at(0).id, QStringLiteral("r2"));
        QVERIFY(parent.replies.at(0).replies.isEmpty());

        QVERIFY(removeComment(comments, QStringLiteral("p2")));
        QCOMPARE(ids(comments), QStringList({ "p1" }));
        QVERIFY(!removeComment(comments, QStringLiteral("gone")));
        QCOMPARE(comments.size(), 1);
    }

    void fieldsOfBothKinds()
    {
        FacebookComment f = fb(QStringLiteral("f"));
        f.fromName = QStringLiteral("Ana");
        f.isHidden = true;
        const CommentFields ff = commentFields(SocialComment { f });
        QCOMPARE(ff.author, f.fromName);
        QCOMPARE(ff.text, QString()); // no message: an empty text
        QVERIFY(ff.isHidden);

        InstagramComment i = ig(QStringLiteral("i"), std::nullopt);
        i.username = QStringLiteral("bo");
        i.text = QStringLiteral("hi");
        i.likeCount = 1500;
        const CommentFields fi = commentFields(SocialComment { i });
        QCOMPARE(fi.author, i.username);
        QCOMPARE(fi.text, QStringLiteral("hi"));
        QCOMPARE(fi.likeCount, 1500);
    }

    void labels()
    {
        QCOMPARE(commentCountLabel(1), QStringLiteral("1 comment"));
        QCOMPARE(commentCountLabel(0), QStringLiteral("0 comments"));
        QCOMPARE(commentCountLabel(12), QStringLiteral("12 comments"));
        QCOMPARE(commentInitial(QStringLiteral("émile")), QStringLiteral("É"));
        QCOMPARE(commentInitial(QString()), QStringLiteral("?"));
        QCOMPARE(commentInitial(std::nullopt), QStringLiteral("?"));
    }

    void ages_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QString>("text");
        QTest::newRow("in the future") << kNow.addSecs(300) << "Just now";
        QTest::newRow("59 s") << kNow.addSecs(-59) << "Just now";
        QTest::newRow("one minute") << kNow.addSecs(-60) << "1m ago";
        QTest::newRow("59 min") << kNow.addSecs(-59 * 60 - 59) << "59m ago";
        QTest::newRow("hours") << kNow.addSecs(-3 * 3600 - 5) << "3h ago";
        QTest::newRow("3 days") << kNow.addDays(-3) << "3d ago";
        QTest::newRow("30 days") << kNow.addDays(-30).addSecs(-3600) << "30d ago";
        QTest::newRow("31 days: a date") << kNow.addDays(-31) << "5/15/2024";
        QTest::newRow("date in its own zone")
            << QDateTime(QDate(2024, 3, 7), QTime(23, 30), Qt::OffsetFromUTC, -5 * 3600) << "3/7/2024";
    }
    void ages()
    {
        QFETCH(QDateTime, t);
        QFETCH(QString, text);
        QCOMPARE(formatAge(t, kNow), text);
    }

    void localReplyIdsAreNeverReused()
    {
        LocalReplyIds idSource;
        const QString first = idSource.next(1000);
        QCOMPARE(first, QStringLiteral("reply_1000"));
        const QString second = idSource.next(1000); // a second reply within the same millisecond
        QVERIFY(second != first);
        QVERIFY(idSource.next(999) != second); // a clock step back hands out nothing used
        QCOMPARE(idSource.next(5000), QStringLiteral("reply_5000"));
    }

    void localRepliesAreByYouOfTheModesType()
    {
        const SocialComment f = localReply(true, QStringLiteral("reply_1"), QStringLiteral("thanks"), kNow);
        QVERIFY(std::holds_alternative<FacebookComment>(f));
        const CommentFields ff = commentFields(f);
        QCOMPARE(ff.author, std::optional<QString>(QStringLiteral("You")));
        QCOMPARE(ff.text, QStringLiteral("thanks"));
        QCOMPARE(ff.timestamp, std::optional<QDateTime>(kNow));
        QVERIFY(!ff.isHidden);
        QVERIFY(std::holds_alternative<InstagramComment>(localReply(false, {}, {}, kNow)));
    }
};

VESK_TEST_MAIN(TstSocialComments)
#include "tst_social_comments.moc"
