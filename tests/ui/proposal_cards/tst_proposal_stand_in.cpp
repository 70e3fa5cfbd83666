// The stand-in's proposal and prerequisite interrupts through the engine: a
// keyword raises its kind, the card draws it (never the apology), and the
// card's reply resolves it on the server.

#include "data/chat/chat_service.h"
#include "data/chat/message.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "proposal_interrupts.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/proposal_cards/proposal_cards.h"

#include <QApplication>
#include <QTest>

class TstProposalStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
        proposal_cards::registerPayloadKinds();
    }
    void cleanupTestCase() { _session.reset(); }

    void keywordsRaiseAndResolveEachKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("approve");
        QTest::newRow("image") << "Make an image for the menu"
                               << "image-proposal-v1"
                               << "imageProposalCard" << true;
        QTest::newRow("images") << "Make two images"
                                << "image-proposal-v1"
                                << "imagePartsProposalCard" << true;
        QTest::newRow("video") << "A video please"
                               << "video-proposal-v1"
                               << "videoPartsProposalCard" << true;
        QTest::newRow("document") << "Write a document"
                                  << "document-proposal-v1"
                                  << "documentProposalCard" << true;
        QTest::newRow("deck edit") << "Fix the deck edit"
                                   << "presentation-edit-proposal-v1"
                                   << "presentationEditProposalCard" << true;
        QTest::newRow("deck") << "Build a deck"
                              << "presentation-proposal-v1"
                              << "presentationProposalCard" << false;
        QTest::newRow("manuscript") << "Tidy the manuscript"
                                    << "manuscript-edit-proposal-v1"
                                    << "manuscriptEditProposalCard" << true;
        QTest::newRow("story") << "Start a story"
                               << "story-project-proposal-v1"
                               << "storyProjectProposalCard" << true;
        QTest::newRow("project") << "Set up a project"
                                 << "project-proposal-v1"
                                 << "projectProposalCard" << true;
        QTest::newRow("projects") << "Set up the projects"
                                  << "project-proposal-v1"
                                  << "" << true;
        QTest::newRow("broadcast") << "Plan the broadcast"
                                   << "broadcast-batch-approval-v1"
                                   << "broadcastBatchBody" << false;
        QTest::newRow("one post") << "Send one post"
                                  << "broadcast-batch-approval-v1"
                                  << "broadcastBatchBody" << true;
        QTest::newRow("connect") << "Connect my account"
                                 << "connection-prerequisite-v1"
                                 << "connectionPrerequisiteCard" << true;
        QTest::newRow("adapter") << "Find an adapter"
                                 << "source-adapter-prerequisite-v1"
                                 << "sourceAdapterPrerequisiteCard" << false;
        QTest::newRow("new subject") << "Add a new subject"
                                     << "subject-create-prerequisite-v1"
                                     << "subjectCreatePrerequisiteCard" << true;
    }

    void keywordsRaiseAndResolveEachKind()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, body);
        QFETCH(bool, approve);
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(text)));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming() && !service.isSending(); }));
        const Message interrupt = service.messages().last();
        QVERIFY(interrupt.isPendingInterrupt());
        QCOMPARE(json::lenientString(interrupt.metadataOrEmpty(), "payloadKind"), kind);
        QVERIFY(!interrupt.content.isEmpty());

        std::unique_ptr<QWidget> widget(approvals::createInterruptCard(interrupt, &service, nullptr));
        auto* card = qobject_cast<HitlInterruptCard*>(widget.get());
        QVERIFY(card);
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("proposalApology")));
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("unhandledKind")));
        if (!body.isEmpty())
            QVERIFY2(card->findChild<QWidget*>(body), qPrintable(body));

        const QString interruptId = interrupt.interruptId.value_or(QString());
        if (approve)
            QVERIFY(QCoro::waitFor(card->handleApprove()));
        else
            QCoro::waitFor(card->handleReject());
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming() && !service.isSending(); }));
        QCoro::waitFor(service.loadMessages());
        QString status;
        QString resolution;
        for (const Message& m : service.messages()) {
            if (m.interruptId == interruptId) {
                status = json::lenientString(m.metadataOrEmpty(), "interruptStatus").value_or(QString());
                resolution = json::lenientString(m.metadataOrEmpty(), "resolution").value_or(QString());
            }
        }
        QCOMPARE(status, QStringLiteral("RESOLVED"));
        QCOMPARE(resolution, approve ? QStringLiteral("approved") : QStringLiteral("rejected"));
        HitlDraftCache::clear(interruptId);
    }

    void otherTextKeepsTheApprovalKinds()
    {
        const std::optional<Json> goal
            = proposal_interrupts::interruptFor(QStringLiteral("a goal"), QStringLiteral("i"));
        QVERIFY(goal);
        QCOMPARE(QString::fromStdString(goal->value("payloadKind", std::string())),
            QStringLiteral("goal-proposal-v1"));
        QVERIFY(!proposal_interrupts::interruptFor(QStringLiteral("hello there"), QStringLiteral("i")));
    }
};

VESK_TEST_MAIN(TstProposalStandIn)
#include "tst_proposal_stand_in.moc"
