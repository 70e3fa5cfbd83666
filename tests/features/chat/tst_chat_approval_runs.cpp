#include "approval_interrupts.h"
#include "chat_view_fixture.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/transcript_view.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/pending_approval_group.h"

#include <QTest>

namespace {

// An interrupt record as the server stores it: a goal proposal, waiting or decided.
Json interruptRecord(int n, bool pending, const QDateTime& at)
{
    const QString id = QStringLiteral("int-%1").arg(n);
    Json metadata = *approval_interrupts::approvalInterruptFor(QStringLiteral("Set a goal"), id);
    if (!pending) {
        metadata["interruptStatus"] = "RESOLVED";
        metadata["resolution"] = "approved";
    }
    Json record = storedRecord(QStringLiteral("i%1").arg(n), "assistant",
        approval_interrupts::interruptTextFor(metadata), at, metadata);
    record["messageType"] = "interrupt";
    record["interruptId"] = json::toStd(id);
    return record;
}

} // namespace

// Runs of interrupts in the transcript: one group for a run with a waiting
// member, the members one by one otherwise, and a waiting card that follows
// the engine's notices without being made again.
class TstChatApprovalRuns : public QObject {
    Q_OBJECT

    ChatViewFixture _fx;

    // A conversation from a pattern: 'u' a leader's message, 'a' a reply,
    // 'P' a waiting interrupt, 'R' a decided one.
    static Json conversationOf(const QString& pattern)
    {
        Json messages = Json::array();
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < pattern.size(); ++i) {
            const QDateTime at = start.addSecs(60 * i);
            const QChar c = pattern.at(i);
            if (c == QLatin1Char('u'))
                messages.push_back(
                    storedRecord(QStringLiteral("m%1").arg(i), "user", QStringLiteral("Hi"), at));
            else if (c == QLatin1Char('a'))
                messages.push_back(
                    storedRecord(QStringLiteral("m%1").arg(i), "assistant", QStringLiteral("Sure."), at));
            else
                messages.push_back(interruptRecord(i, c == QLatin1Char('P'), at));
        }
        return messages;
    }
    std::unique_ptr<ChatView> open(const Json& messages)
    {
        _fx.serveConversation(QStringLiteral("c1"), messages);
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        auto view = std::make_unique<ChatView>(inputs, _fx.services());
        view->resize(900, 2400);
        view->show();
        if (!fakeWaitFor([&] {
                return view->chatService()->messages().size() == qsizetype(messages.size())
                    && view->face() == LoadFaces::Phase::content;
            }))
            return nullptr;
        view->transcript()->flushLayout();
        return view;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init() { _fx.reset(); }

    void runs_data()
    {
        QTest::addColumn<QString>("pattern");
        // Per message: 'G<n>' a group of n members, '-' drawn by a group, 'C' a card alone, '.' other.
        QTest::addColumn<QStringList>("drawn");
        QTest::newRow("three with one waiting") << "uRPRa" << QStringList { ".", "G3", "-", "-", "." };
        QTest::newRow("three decided") << "uRRRa" << QStringList { ".", ".", ".", ".", "." };
        QTest::newRow("one waiting alone") << "uPa" << QStringList { ".", "C", "." };
        QTest::newRow("two runs") << "PPuRP" << QStringList { "G2", "-", ".", "G2", "-" };
        // A waiting interrupt the conversation moved past reads as decided.
        QTest::newRow("broken by a reply") << "PaP" << QStringList { ".", ".", "C" };
    }
    void runs()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, drawn);
        const Json messages = conversationOf(pattern);
        auto view = open(messages);
        QVERIFY(view);
        TranscriptView* transcript = view->transcript();
        for (int i = 0; i < pattern.size(); ++i) {
            const QString id = json::toQString(messages[size_t(i)]["id"]);
            MessageRow* row = transcript->rowFor(id);
            QVERIFY2(row, qPrintable(id));
            QWidget* slot = row->interruptSlot();
            auto* group = qobject_cast<PendingApprovalGroup*>(slot);
            QString got = QStringLiteral(".");
            if (group)
                got = QStringLiteral("G") + QString::number(group->switcherLabels().size());
            else if (row->kind() == MessageRow::RowKind::nothing && pattern.at(i).isUpper())
                got = QStringLiteral("-");
            else if (qobject_cast<HitlInterruptCard*>(slot) && pattern.at(i) == QLatin1Char('P'))
                got = QStringLiteral("C");
            QVERIFY2(got == drawn.at(i),
                qPrintable(id + QLatin1Char(' ') + got + QLatin1Char(' ') + QString::number(int(row->kind()))
                    + QLatin1Char(' ')
                    + (slot ? QString::fromLatin1(slot->metaObject()->className())
                            : QStringLiteral("none"))));
            if (got == QLatin1String("-"))
                QCOMPARE(row->heightForWidth(600), 0);
        }
    }

    // A notice about the waiting interrupt, and the chat turning busy, keep
    // its card: the same widget takes the new value.
    void waitingCardIsUpdatedInPlace()
    {
        const Json messages = conversationOf(QStringLiteral("uP"));
        auto view = open(messages);
        QVERIFY(view);
        MessageRow* row = view->transcript()->rowFor(QStringLiteral("i1"));
        QVERIFY(row);
        QPointer<HitlInterruptCard> card = qobject_cast<HitlInterruptCard*>(row->interruptSlot());
        QVERIFY(card);
        card->setNoteText(QStringLiteral("half-written note"));

        // The server's copy changes (a key added): the engine reports the message changed.
        Json changed = messages;
        changed[1]["metadata"]["seenAt"] = "2026-01-01T00:00:00Z";
        _fx.serveConversation(QStringLiteral("c1"), changed);
        runTask(view->chatService()->loadMessages());
        view->transcript()->flushLayout();
        QTRY_VERIFY(!view->transcript()->hasPendingLayout());
        view->transcript()->flushLayout();
        QCOMPARE(view->transcript()->rowFor(QStringLiteral("i1")), row);
        QCOMPARE(row->interruptSlot(), card.data());
        QCOMPARE(card->noteText(), QStringLiteral("half-written note"));

        // Decided on the server: the group of one is gone and the row shows the resolved bar.
        Json decided = conversationOf(QStringLiteral("uR"));
        _fx.serveConversation(QStringLiteral("c1"), decided);
        runTask(view->chatService()->loadMessages());
        QVERIFY(fakeWaitFor([&] {
            view->transcript()->flushLayout();
            MessageRow* r = view->transcript()->rowFor(QStringLiteral("i1"));
            return r && r->kind() == MessageRow::RowKind::resolvedInterrupt;
        }));
    }

    // A member decided on the server moves the group on; the group stays the same widget.
    void groupFollowsItsMembers()
    {
        auto view = open(conversationOf(QStringLiteral("uPP")));
        QVERIFY(view);
        MessageRow* first = view->transcript()->rowFor(QStringLiteral("i1"));
        QPointer<PendingApprovalGroup> group = qobject_cast<PendingApprovalGroup*>(first->interruptSlot());
        QVERIFY(group);
        QCOMPARE(group->activeId(), QStringLiteral("i1"));
        _fx.serveConversation(QStringLiteral("c1"), conversationOf(QStringLiteral("uRP")));
        runTask(view->chatService()->loadMessages());
        QVERIFY(fakeWaitFor([&] {
            view->transcript()->flushLayout();
            return group && group->activeId() == QLatin1String("i2");
        }));
        QCOMPARE(first->interruptSlot(), group.data());

        // Both decided: each is drawn alone again.
        _fx.serveConversation(QStringLiteral("c1"), conversationOf(QStringLiteral("uRR")));
        runTask(view->chatService()->loadMessages());
        QVERIFY(fakeWaitFor([&] {
            view->transcript()->flushLayout();
            MessageRow* second = view->transcript()->rowFor(QStringLiteral("i2"));
            return !qobject_cast<PendingApprovalGroup*>(first->interruptSlot()) && second
                && second->kind() == MessageRow::RowKind::resolvedInterrupt;
        }));
    }
};

VESK_TEST_MAIN(TstChatApprovalRuns)
#include "tst_chat_approval_runs.moc"
