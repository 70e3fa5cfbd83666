// The magazine and image editors against the local stand-in, as a local
// build runs them.
#include "data/artifacts/url_artifacts.h"
#include "features/image_editor/image_editor_view_model.h"
#include "features/magazine_editor/magazine_editor_view_model.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

class RecordingChannel : public EditorScriptChannel {
public:
    QHash<QString, Handler> handlers;
    QList<Json> sent;
    void registerHandler(const QString& name, Handler handler) override
    {
        handlers.insert(name, std::move(handler));
    }
    QCoro::Task<QVariant> evaluate(QString script) override
    {
        evaluateDetached(script);
        co_return QVariant();
    }
    void evaluateDetached(const QString& script) override
    {
        const QString head = QStringLiteral("window.nuvoroEditor && window.nuvoroEditor.receive(");
        if (const std::optional<Json> m
            = json::parse(script.mid(head.size(), script.size() - head.size() - 2)))
            sent << *m;
    }
    void reload() override { }
    void loaded() { Q_EMIT mainFrameLoaded(true); }
    std::optional<Json> reply(const char* id) const
    {
        for (const Json& m : sent)
            if (m.value("requestId", "") == id)
                return m;
        return std::nullopt;
    }
};

} // namespace

class TstEditorsStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    // The issue opens with its sixteen pages, an edit against the held
    // fingerprint goes in, one against an older one is refused as stale.
    void theIssueOpensAndTakesEdits()
    {
        MagazineArtifact issue(QStringLiteral("issue-1"), QStringLiteral("Issue"), QString(), std::nullopt);
        MagazineEditorServices services;
        QStringList shown;
        services.presenter.toast
            = [&shown](ToastVariant, QString title, QString message) { shown << title + u'|' + message; };
        services.presenter.confirm
            = [&shown](FeaturePresenter::Confirm c) -> QCoro::Task<std::optional<bool>> {
            shown << c.title + u'|' + c.body;
            co_return false;
        };
        MagazineEditorViewModel model(&issue, services);
        runTask(model.bootstrap());
        QVERIFY2(!model.state().spec.hasFailed(), qPrintable(model.state().spec.error()));
        QCOMPARE(model.issueTitle(), QStringLiteral("The Spring Table"));
        QCOMPARE(model.state().map->totalPages, 16);
        int blanks = 0;
        for (const MagazinePaginationPage& page : model.state().map->pages)
            blanks += page.isBlank() ? 1 : 0;
        QCOMPARE(blanks, 2);
        QCOMPARE(magazineStories(*model.state().spec.value()).size(), 8);
        QVERIFY(model.state().map->missingArtwork(QStringLiteral("slot-4")));
        const QString before = *issue.savedFingerprint();
        runTask(model.swapTemplate(QStringLiteral("story-8"), QStringLiteral("news-briefs")));
        QVERIFY(*issue.savedFingerprint() != before);
        issue.updateAfterSave(before, issue.downloadUrl()); // as if another window saved meanwhile
        runTask(model.moveStory(0, 2));
        QVERIFY(shown.contains(QStringLiteral(
            "This issue changed|This issue changed elsewhere. Reload to get the latest version.")));
        QCOMPARE(magazineStories(*model.state().spec.value()).first().id(), QStringLiteral("story-1"));
    }

    // The poster's stored recipe comes with "init"; the brand kit, fonts and
    // library pictures answer the page.
    void thePosterOpensWithItsRecipe()
    {
        RecordingChannel channel;
        ImageEditorServices services;
        const QString url = _session->backend->baseUrl(StandInBackend::Host::api).toString()
            + QStringLiteral("/stand-in/editor-files/poster-1?sig=stand-in");
        ImageEditorViewModel model(
            ImageEditorPageArgs { QStringLiteral("poster-1"), url, QStringLiteral("Poster"), std::nullopt },
            services);
        model.setChannel(&channel);
        model.start();
        channel.loaded();
        QTRY_VERIFY_WITH_TIMEOUT(model.initSent(), 10000);
        const Json init = channel.sent.first();
        QVERIFY(init["recipe"]["rotation"] == 90);
        const auto post = [&channel](const Json& m) {
            runTask(channel.handlers.value(QStringLiteral("nuvoroEditor"))(
                QVariantList { QString::fromUtf8(json::dump(m)) }));
        };
        post(Json { { "type", "requestBrandKit" }, { "requestId", "k" } });
        post(Json { { "type", "requestBrandFonts" }, { "requestId", "f" } });
        post(Json { { "type", "requestArtifactImage" }, { "requestId", "liar" }, { "id", "lib-liar" } });
        post(Json { { "type", "requestCanvasAssist" }, { "requestId", "c" }, { "ask", "tidy" },
            { "mode", "layout" } });
        QTRY_VERIFY_WITH_TIMEOUT(
            channel.reply("k") && channel.reply("f") && channel.reply("liar") && channel.reply("c"), 15000);
        const Json kit = *channel.reply("k");
        QCOMPARE(kit["colors"].size(), size_t(3));
        QCOMPARE(kit["images"].size(), size_t(3));
        QVERIFY(kit["images"][2].contains("thumbnailBase64"));
        const Json fonts = (*channel.reply("f"))["fonts"];
        QCOMPARE(fonts.size(), size_t(2));
        QVERIFY(fonts[0]["weightLabel"] == "Bold");
        QVERIFY(fonts[1]["weightLabel"] == "Light");
        QVERIFY(fonts[0]["family"] == "Inter");
        QVERIFY((*channel.reply("liar"))["format"] == "png");
        QCOMPARE((*channel.reply("c"))["options"].size(), size_t(3));

        // Background removal answers the picture with its ground see-through;
        // a text that is no picture is an error reply.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 250));
        picture.setPixelColor(20, 15, QColor(10, 60, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        post(Json { { "type", "requestRemoveBackground" }, { "requestId", "cut" },
            { "imageBase64", png.toBase64().toStdString() } });
        post(Json { { "type", "requestRemoveBackground" }, { "requestId", "junk" },
            { "imageBase64", "bm90IGEgcGljdHVyZQ==" } });
        QTRY_VERIFY_WITH_TIMEOUT(channel.reply("cut") && channel.reply("junk"), 10000);
        const Json cut = *channel.reply("cut");
        QVERIFY(cut["type"] == "backgroundRemoved");
        const QImage back = QImage::fromData(
            QByteArray::fromBase64(QByteArray::fromStdString(cut["imageBase64"].get<std::string>())), "PNG");
        QCOMPARE(back.size(), picture.size());
        QCOMPARE(back.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(back.pixelColor(20, 15).alpha(), 255);
        QVERIFY(!channel.reply("junk")->contains("imageBase64"));
    }

    // The owner's conversation about the spring issue carries it, with the
    // fingerprint the issue's edits expect.
    void aConversationCarriesTheIssue()
    {
        DioClient& client = DioClient::instance();
        const Json list = runTask(client.get(QStringLiteral("/conversations?search=Spring"))).body();
        std::optional<QString> id;
        for (const Json& c : list["data"]["items"])
            if (c.value("title", "") == "Spring issue of the magazine")
                id = json::toQString(c["id"].get<std::string>());
        QVERIFY(id);
        const Json artifacts
            = runTask(client.get(QStringLiteral("/conversations/%1/artifacts").arg(*id))).body();
        QCOMPARE(artifacts["artifacts"].size(), size_t(1));
        const Json issue = artifacts["artifacts"][0];
        QVERIFY(issue["kind"] == "magazine");
        QVERIFY(issue["artifactId"] == "issue-1");
        QVERIFY(issue["fingerprint"] == "issue-fp-1");
    }
};

VESK_TEST_MAIN(TstEditorsStandIn)
#include "tst_editors_stand_in.moc"
