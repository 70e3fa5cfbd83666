#include "data/chat/chat_fixture.h"
#include "fake_wait.h"
#include "features/onboarding_goals/embedded_setup_canvas.h"
#include "features/onboarding_goals/embedded_setup_session.h"
#include "features/onboarding_goals/embedded_setup_transcript.h"
#include "features/onboarding_goals/strategize_page.h"
#include "goals_beat_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// One goal's setup conversation against the loopback host: the seed turn,
// the lock-in and the lost conversation, each reported once.
class TstEmbeddedSetup : public QObject {
    Q_OBJECT
    std::unique_ptr<ChatFixture> _f;

    static Json finalizedDraft()
    {
        return storedMessage("m-draft", "assistant", "Here is your strategy.",
            QDateTime::currentDateTimeUtc(),
            Json { { "type", "interrupt" }, { "payloadKind", "strategy-draft-v2" },
                { "interruptStatus", "RESOLVED" }, { "resolutionKind", "finalized" } });
    }

    std::unique_ptr<EmbeddedSetupSession> open(const QString& seed)
    {
        auto* chat = new ChatService(&DioClient::instance());
        auto session = std::make_unique<EmbeddedSetupSession>(chat, QStringLiteral("conv-1"), seed);
        session->start();
        return session;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
    }
    void init() { _f->reset(); }
    void cleanupTestCase() { _f.reset(); }

    void seedGoesOutOnlyIntoAnEmptyConversation_data()
    {
        QTest::addColumn<bool>("hasMessages");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("turns");
        QTest::newRow("empty conversation")
            << false << QStringLiteral("  Help me build a strategy for: Grow.  ") << 1;
        QTest::newRow("conversation with messages")
            << true << QStringLiteral("Help me build a strategy for: Grow.") << 0;
        QTest::newRow("blank seed") << false << QStringLiteral("   ") << 0;
    }

    void seedGoesOutOnlyIntoAnEmptyConversation()
    {
        QFETCH(bool, hasMessages);
        QFETCH(QString, seed);
        QFETCH(int, turns);
        _f->serveConversation(QStringLiteral("conv-1"),
            hasMessages ? Json::array({ storedMessage("m1", "assistant", "Welcome back.") }) : Json::array());
        _f->serveStream(meta("conv-1") + token("Let us begin.") + done());
        auto session = open(seed);
        QVERIFY(_f->host.waitForRequests("GET", "/conversations/:id", 1));
        QTRY_VERIFY(!session->chat()->isLoading() && session->composerEnabled());
        // The seed's turn is waited for (on a busy machine it can come later
        // than a short quiet window, and would then be counted in the next
        // row); without one, a quiet window shows that nothing goes out.
        if (turns > 0)
            QVERIFY(_f->host.waitForRequests("POST", "/conversation/respond", turns));
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), turns);
        if (turns == 1)
            QCOMPARE(
                _f->host.lastRequest("POST", "/conversation/respond").json().value("command", std::string()),
                std::string("Help me build a strategy for: Grow."));
    }

    void aFinalizedDraftIsReportedOnce()
    {
        _f->serveConversation(QStringLiteral("conv-1"), Json::array({ finalizedDraft() }));
        auto session = open(QStringLiteral("Help me build a strategy for: Grow."));
        QSignalSpy ratified(session.get(), &EmbeddedSetupSession::ratified);
        QTRY_COMPARE(ratified.count(), 1);
        Q_EMIT session->chat()->changed();
        QVERIFY(fakeSettle());
        QCOMPARE(ratified.count(), 1);
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);
    }

    void aLostConversationIsReportedOnce()
    {
        _f->host.onJson("GET", "/conversations/:id", 404, Json { { "message", "Conversation not found" } });
        auto session = open(QStringLiteral("Help me build a strategy for: Grow."));
        QSignalSpy lost(session.get(), &EmbeddedSetupSession::sessionLost);
        QTRY_COMPARE(lost.count(), 1);
        QCOMPARE(*session->chat()->error(), embedded_setup::sessionNotFound);
        Q_EMIT session->chat()->changed();
        QVERIFY(fakeSettle());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);
    }

    void aBlankReplySendsNothing()
    {
        _f->serveConversation(
            QStringLiteral("conv-1"), Json::array({ storedMessage("m1", "assistant", "Hi.") }));
        auto session = open(QString());
        QTRY_VERIFY(!session->chat()->isLoading());
        QVERIFY(!QCoro::waitFor(session->send(QStringLiteral("   "))));
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);
    }

    // A transcript taller than its frame opens at its end; once the leader
    // scrolls back it stays put, and a new message (the reply carrying a
    // draft) brings the end back into view.
    // The strategize page keeps its running session's canvas as tall as its
    // conversation area when the window grows: no band of empty page above
    // and below a canvas sized for the smaller window.
    void theCanvasGrowsWithTheWindow()
    {
        _f->serveConversation(
            QStringLiteral("conv-1"), Json::array({ storedMessage("m1", "assistant", "Welcome back.") }));
        GoalsBeatFixture goals;
        goals.transport->on("GET", QStringLiteral("/onboarding/strategize/state"),
            FakeOnboardingTransport::json(200,
                Json { { "goals",
                    Json::array({ Json { { "goalId", "g1" }, { "goalName", "Grow orders" },
                        { "sessionStatus", "not_started" } } }) } }));
        goals.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/start-session"),
            FakeOnboardingTransport::json(200, Json { { "conversationId", "conv-1" } }));
        OnboardingStrategizePage page(goals.services());
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.canvas());
        QTRY_VERIFY(page.canvas()->height() > 200);
        const int before = page.canvas()->height();
        page.resize(1280, 900);
        QTRY_VERIFY2(page.canvas()->height() >= before + 150,
            qPrintable(QStringLiteral("%1 then %2").arg(before).arg(page.canvas()->height())));
    }

    // The panel casts its faint shadow onto the page below it, and the rule
    // above the composer is a 0.6-px hairline, not a whole pixel row.
    void thePanelCastsAShadowAndDrawsAHairline()
    {
        _f->serveConversation(
            QStringLiteral("conv-1"), Json::array({ storedMessage("m1", "assistant", "Welcome back.") }));
        GoalsBeatFixture goals;
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        page.resize(480, 420);
        EmbeddedSetupSessionCanvas::Inputs inputs;
        inputs.conversationId = QStringLiteral("conv-1");
        inputs.availableHeight = 300;
        auto* canvas = new EmbeddedSetupSessionCanvas(inputs, goals.services(), &page);
        canvas->setGeometry(40, 40, 400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(canvas->shownView(), QStringLiteral("transcript"));

        const QImage shot = page.grab().toImage();
        const QColor under = shot.pixelColor(240, canvas->geometry().bottom() + 3);
        const QColor far = shot.pixelColor(240, 410);
        QCOMPARE(far, QColor(Qt::white));
        QVERIFY2(under.red() < 255, qPrintable(under.name()));

        auto* divider = canvas->findChild<QWidget*>(QStringLiteral("embedded-setup-divider"));
        QVERIFY(divider);
        QImage line(divider->size(), QImage::Format_ARGB32_Premultiplied);
        line.fill(Qt::transparent);
        divider->render(&line, {}, {}, QWidget::DrawChildren);
        const int alpha = qAlpha(line.pixel(divider->width() / 2, 0));
        QVERIFY2(qAbs(alpha - qRound(255 * 0.35 * 0.6)) <= 3, qPrintable(QString::number(alpha)));
    }

    void theTranscriptFollowsNewMessages()
    {
        Json history = Json::array();
        std::vector<std::string> ids;
        for (int i = 0; i < 24; ++i)
            ids.push_back("m" + std::to_string(i));
        for (int i = 0; i < 24; ++i)
            history.push_back(storedMessage(ids[i].c_str(), i % 2 ? "user" : "assistant",
                "One line of the planning conversation so far."));
        _f->serveConversation(QStringLiteral("conv-1"), history);
        _f->serveStream(meta("conv-1") + token("Here is a draft to lock in.") + done());
        ChatService chat(&DioClient::instance());
        EmbeddedSetupTranscript transcript(&chat, {});
        transcript.resize(420, 240);
        transcript.show();
        QVERIFY(QTest::qWaitForWindowExposed(&transcript));
        QCoro::waitFor(chat.initializeConversation(QStringLiteral("conv-1")));
        QScrollBar* bar = transcript.verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        bar->setValue(0);
        QVERIFY(!transcript.followsEnd());
        QVERIFY(fakeSettle());
        QCOMPARE(bar->value(), 0);
        QVERIFY(QCoro::waitFor(chat.sendMessage(QStringLiteral("Go on"))));
        QTRY_VERIFY(transcript.rowCount() == 26);
        QTRY_VERIFY(bar->value() > 0 && bar->value() == bar->maximum());
    }
};

VESK_TEST_MAIN(TstEmbeddedSetup)
#include "tst_embedded_setup.moc"
