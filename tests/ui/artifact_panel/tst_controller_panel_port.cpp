// The chat cards' port to the real panel: what the controller records about a
// conversation's files reaches the cards, and renewals keep their conversation.

#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/artifact_panel/controller_panel_port.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

class TstControllerPanelPort : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    ArtifactPanelController& panel() { return testPanel(); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        panel().setIOForTesting(ArtifactIO(_f->client.get()));
        panel().resetForTesting();
    }
    void cleanup()
    {
        panel().resetForTesting();
        panel().setIOForTesting(std::nullopt);
        _f.reset();
    }

    void aDerivedVersionRefreshesTheConversationsFiles()
    {
        ControllerArtifactPanelPort port(panel());
        QSignalSpy refreshed(&port, &ArtifactPanelPort::conversationArtifactsRefreshed);
        const int before = port.conversationArtifactsRefresh();
        BoundArtifact binding;
        binding.artifactId = QStringLiteral("img2");
        binding.kind = QStringLiteral("image");
        binding.downloadUrl = _f->foreign.url("/img2.png").toString();
        panel().applyImageDerivedVersion(binding, QStringLiteral("c1"), QStringLiteral("img1"));
        QCOMPARE(port.conversationArtifactsRefresh(), before + 1);
        QCOMPARE(port.lastRefreshedConversationId(), QStringLiteral("c1"));
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(port.boundFor(QStringLiteral("c1")).size(), 1);
        // Without a conversation nothing is recorded.
        panel().applyImageDerivedVersion(binding, std::nullopt, QStringLiteral("img1"));
        QCOMPARE(refreshed.count(), 1);
    }

    void renewalsLookInTheCardsConversation()
    {
        ControllerArtifactPanelPort port(panel());
        const QString fresh = _f->foreign.url("/fresh.mp4").toString();
        _f->api.onJson("GET", "/conversations/:id/artifacts", 200,
            Json { { "artifacts",
                Json::array({ Json { { "artifactId", "a1" }, { "kind", "video" }, { "fileName", "a.mp4" },
                    { "downloadUrl", json::toStd(fresh) } } }) } });
        const std::optional<QString> url
            = runTask(port.refreshSignedUrl(QStringLiteral("a1"), QStringLiteral("c9")));
        QCOMPARE(url, fresh);
        QCOMPARE(_f->api.lastRequest("GET", "/conversations/:id/artifacts").path,
            QStringLiteral("/conversations/c9/artifacts"));
    }
};

VESK_TEST_MAIN(TstControllerPanelPort)
#include "tst_controller_panel_port.moc"
