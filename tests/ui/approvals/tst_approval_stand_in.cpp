// The stand-in's approval interrupts: one per keyword, and the resolution
// stream of each kind of reply.

#include "approval_interrupts.h"
#include "data/chat/message.h"
#include "test_environment.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/chat_interrupt_card.h"
#include "ui/approvals/interrupt_card_factory.h"

#include <QApplication>
#include <QTest>

class TstApprovalStandIn : public QObject {
    Q_OBJECT

    static Message messageOf(const Json& interrupt)
    {
        Message message;
        message.id = QStringLiteral("m1");
        message.messageType = QStringLiteral("interrupt");
        message.interruptId = QStringLiteral("int-1");
        message.content = approval_interrupts::interruptTextFor(interrupt);
        message.metadata = Message::shareMetadata(interrupt);
        return message;
    }

private Q_SLOTS:
    void keywordsRaiseCardsOfEachKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("card");
        QTest::newRow("goal") << "set a goal for eggs"
                              << "goal-proposal-v1"
                              << "hitlInterruptCard";
        QTest::newRow("one stream") << "watch a stream"
                                    << "input-stream-proposal-v1"
                                    << "hitlInterruptCard";
        QTest::newRow("batch") << "watch these streams"
                               << "input-stream-proposal-v1"
                               << "hitlInterruptCard";
        QTest::newRow("plain") << "plain question"
                               << ""
                               << "chatInterruptCard";
    }

    void keywordsRaiseCardsOfEachKind()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, card);
        const std::optional<Json> interrupt
            = approval_interrupts::approvalInterruptFor(text, QStringLiteral("int-1"));
        QVERIFY(interrupt);
        QCOMPARE(QString::fromStdString(interrupt->value("payloadKind", std::string())), kind);
        std::unique_ptr<QWidget> widget(
            approvals::createInterruptCard(messageOf(*interrupt), nullptr, nullptr));
        QVERIFY(widget);
        QCOMPARE(widget->objectName(), card);
        QVERIFY(!widget->findChild<QWidget*>(QStringLiteral("proposalApology")));
    }

    void noKeywordNoInterrupt()
    {
        QVERIFY(
            !approval_interrupts::approvalInterruptFor(QStringLiteral("hello there"), QStringLiteral("i")));
    }

    void resolutionStreams_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("approve")
            << R"({"command":"HITL_ACTION::APPROVE","resumeEvent":{"kind":"confirm-proposal-v1"}})"
            << "approved";
        QTest::newRow("decline")
            << R"({"command":"HITL_ACTION::REJECT","resumeEvent":{"kind":"cancel-proposal-v1"}})"
            << "rejected";
        QTest::newRow("refine")
            << R"({"command":"HITL_ACTION::REJECT","resumeEvent":{"kind":"refine-proposal-v1"}})"
            << "refining";
        QTest::newRow("all rows dropped")
            << R"({"command":"HITL_ACTION::APPROVE","resumeEvent":{"kind":"cancel-proposal-v1"}})"
            << "rejected";
        QTest::newRow("plain") << R"({"command":"HITL_ACTION::APPROVE"})"
                               << "approved";
    }

    void resolutionStreams()
    {
        QFETCH(QString, body);
        QFETCH(QString, resolution);
        const Json request = *json::parse(body);
        QCOMPARE(approval_interrupts::resolutionOf(request), resolution);
        const QByteArray stream = approval_interrupts::resolutionStreamFor(QStringLiteral("c1"), request);
        QVERIFY(stream.startsWith(R"(data: {"type":"meta","conversationId":"c1"})"));
        QVERIFY(stream.endsWith("data: [DONE]\n\n"));
    }
};

VESK_TEST_MAIN(TstApprovalStandIn)
#include "tst_approval_stand_in.moc"
