// The stand-in's approval interrupts: one per keyword, the resolution
// stream of each kind of reply, and each card approved or declined through
// the chat engine against the running stand-in.

#include "approval_interrupts.h"
#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/message.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/chat_interrupt_card.h"
#include "ui/approvals/interrupt_card_factory.h"

#include <QApplication>
#include <QTest>

class TstApprovalStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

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
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    // A local build: the keyword raises the card, the card's reply goes
    // through the engine, the stand-in answers with its resolution stream and
    // keeps the interrupt resolved.
    void cardsResolveThroughTheEngine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("subject, approved") << "Watch this subject"
                                           << "subject-proposal-v1" << true << "Done, that's in place now."
                                           << "approved";
        QTest::newRow("subjects, declined")
            << "Watch these subjects"
            << "subject-proposal-v1" << false << "Alright, I've set that aside."
            << "rejected";
        QTest::newRow("tile") << "Add a tile for rivals"
                              << "widget-proposal-v1" << true << "Done, that's in place now."
                              << "approved";
        QTest::newRow("playbook") << "Remember this playbook rule"
                                  << "playbook-proposal-v1" << true << "Done, that's in place now."
                                  << "approved";
        QTest::newRow("check-in") << "Set a check-in for mornings"
                                  << "routine-proposal-v1" << true << "Done, that's in place now."
                                  << "approved";
        QTest::newRow("check-ins, declined")
            << "Yearly check-ins please"
            << "routine-proposal-v1" << false << "Alright, I've set that aside."
            << "rejected";
        QTest::newRow("follow-up") << "A follow-up after meetings"
                                   << "sequence-proposal-v1" << true << "Done, that's in place now."
                                   << "approved";
    }

    void cardsResolveThroughTheEngine()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(bool, approve);
        QFETCH(QString, answer);
        QFETCH(QString, resolution);
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(text)));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming() && !service.isSending(); }));
        const Message interrupt = service.messages().last();
        QVERIFY(interrupt.isPendingInterrupt());
        QCOMPARE(json::lenientString(interrupt.metadataOrEmpty(), "payloadKind").value_or(QString()), kind);

        std::unique_ptr<QWidget> widget(approvals::createInterruptCard(interrupt, &service, nullptr));
        auto* card = qobject_cast<HitlInterruptCard*>(widget.get());
        QVERIFY(card);
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("proposalApology")));
        if (approve)
            QVERIFY(QCoro::waitFor(card->handleApprove()));
        else
            QCoro::waitFor(card->handleReject());
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming() && !service.isSending(); }));
        QVERIFY(!service.error());
        QCOMPARE(service.messages().last().content.trimmed(), answer);

        const QString interruptId = interrupt.interruptId.value_or(QString());
        QCoro::waitFor(service.loadMessages());
        QString status;
        QString resolved;
        for (const Message& m : service.messages()) {
            if (m.interruptId == interruptId) {
                status = json::lenientString(m.metadataOrEmpty(), "interruptStatus").value_or(QString());
                resolved = json::lenientString(m.metadataOrEmpty(), "resolution").value_or(QString());
            }
        }
        QCOMPARE(status, QStringLiteral("RESOLVED"));
        QCOMPARE(resolved, resolution);
    }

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
        QTest::newRow("subject") << "watch this subject"
                                 << "subject-proposal-v1"
                                 << "hitlInterruptCard";
        QTest::newRow("subjects") << "watch these subjects"
                                  << "subject-proposal-v1"
                                  << "hitlInterruptCard";
        QTest::newRow("tile") << "add a tile"
                              << "widget-proposal-v1"
                              << "hitlInterruptCard";
        QTest::newRow("playbook") << "a playbook rule"
                                  << "playbook-proposal-v1"
                                  << "hitlInterruptCard";
        QTest::newRow("check-in") << "a morning check-in"
                                  << "routine-proposal-v1"
                                  << "hitlInterruptCard";
        QTest::newRow("check-ins") << "yearly check-ins"
                                   << "routine-proposal-v1"
                                   << "hitlInterruptCard";
        QTest::newRow("follow-up") << "a follow-up after the meeting"
                                   << "sequence-proposal-v1"
                                   << "hitlInterruptCard";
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
