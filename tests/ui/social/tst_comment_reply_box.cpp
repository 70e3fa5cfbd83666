#include "ui/social/comment_reply_box.h"

#include "base/async.h"

#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TstCommentReplyBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendsTrimmedTextOnceAndClosesOnSuccess()
    {
        Gate gate;
        QStringList sent;
        bool fail = false;
        CommentReplyBox box([&](QString text) -> QCoro::Task<> {
            sent << text;
            co_await qCoro(&gate, &Gate::released);
            if (fail)
                throw std::runtime_error("refused");
        });
        QCOMPARE(box.toggleLabel(), QStringLiteral("Reply"));
        box.toggle();
        QCOMPARE(box.toggleLabel(), QStringLiteral("Cancel"));

        box.setText(QStringLiteral("   "));
        runDetached(box.send());
        QVERIFY(sent.isEmpty()); // blank: nothing sent, box stays open
        QVERIFY(box.isOpen());

        box.setText(QStringLiteral("  thanks \n"));
        runDetached(box.send());
        runDetached(box.send()); // a second press while sending
        QVERIFY(box.isSending());
        QCOMPARE(sent, QStringList({ QStringLiteral("thanks") }));

        // A failure keeps the box open with its text, enabled again.
        fail = true;
        Q_EMIT gate.released();
        settle();
        QVERIFY(!box.isSending());
        QVERIFY(box.isOpen());
        QCOMPARE(box.text(), QStringLiteral("  thanks \n"));

        fail = false;
        runDetached(box.send());
        Q_EMIT gate.released();
        settle();
        QVERIFY(!box.isOpen());
        QVERIFY(box.text().isEmpty());
        QCOMPARE(sent.size(), 2);
    }

    void cancelKeepsTheTextAndNoSenderMeansNoReply()
    {
        CommentReplyBox box([](QString) -> QCoro::Task<> { co_return; });
        box.toggle();
        box.setText(QStringLiteral("draft"));
        box.toggle();
        QVERIFY(!box.isOpen());
        QCOMPARE(box.text(), QStringLiteral("draft"));

        CommentReplyBox none(nullptr);
        QVERIFY(!none.canReply());
        none.toggle();
        QVERIFY(!none.isOpen());
    }

    void aSendEndingAfterTheBoxIsGoneTouchesNothing()
    {
        Gate gate;
        auto box = std::make_unique<CommentReplyBox>(
            [&](QString) -> QCoro::Task<> { co_await qCoro(&gate, &Gate::released); });
        box->toggle();
        box->setText(QStringLiteral("bye"));
        runDetached(box->send());
        box.reset();
        Q_EMIT gate.released();
        settle(); // no crash
    }
};

VESK_TEST_MAIN(TstCommentReplyBox)
#include "tst_comment_reply_box.moc"
