#include "features/image_editor/image_editor_page.h"
#include "features/image_editor/image_editor_view_model.h"
#include "net/net_fixture.h"
#include "studio/editor_web_view.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

static void initEditorPage()
{
    Q_INIT_RESOURCE(image_editor);
}

// The application's own editor page in the real web view, spoken to over
// the real bridge: it starts from "init", says "ready", asks for the brand
// kit and fonts, and answers "requestExport" with a picture the save sends.
class TstImageEditorWeb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initEditorPage(); }

    void theEditorPageStartsAndExports()
    {
        NetFixture f;
        QVERIFY(f.start());
        f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        f.api.onReply("GET", "/files/p.png", FakeReply::text(200, png, "image/png"));
        f.api.onJson("GET", "/brand-kits/default", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "k" }, { "name", "Kit" }, { "isDefault", true },
                        { "brandColors", { { "Ink", "#224466" } } } } } });
        f.api.onJson("GET", "/fonts/catalog", 200, Json { { "data", { { "families", { "Inter" } } } } });
        f.api.onJson("POST", "/documents/:id/derived-version", 200,
            Json { { "boundArtifact",
                { { "artifactId", "v2" }, { "kind", "image" }, { "fileName", "p.png" } } } });

        QWidget host;
        host.resize(900, 600);
        host.show();
        EditorWebView* view = EditorWebViewLoader::create(&host);
        QVERIFY2(view, "the editor web-view module did not load");
        view->widget()->resize(900, 600);
        view->widget()->show();

        ImageEditorServices services;
        services.client = f.client.get();
        services.getDocument
            = [](QString) -> QCoro::Task<std::optional<Document>> { co_return std::nullopt; };
        QStringList toasts;
        services.dialogs.presenter.toast
            = [&toasts](ToastVariant, QString title, QString message) { toasts << title + u'|' + message; };
        const ImageEditorPageArgs args { QStringLiteral("img1"),
            f.api.url(QStringLiteral("/files/p.png")).toString(), QStringLiteral("p.png"), std::nullopt };
        ImageEditorViewModel model(args, services);
        model.setChannel(view->channel());
        model.start();
        EditorPageSource source;
        source.address = ImageEditorPage::editorAddress();
        view->open(source, {});

        QTRY_VERIFY_WITH_TIMEOUT(!model.state().loading(), 60000);
        QVERIFY(!model.state().hasError());
        // The brand kit's colours and the brand fonts each look the kit up.
        QTRY_VERIFY_WITH_TIMEOUT(f.api.count("GET", "/brand-kits/default") == 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.api.count("GET", "/fonts/catalog") == 1, 10000);

        QVERIFY(runTask(model.save(), 30000));
        QVERIFY2(toasts.contains(QStringLiteral("Saved|")), qPrintable(toasts.join(u'\n')));
        const Json body = f.api.lastRequest("POST", "/documents/:id/derived-version").json();
        const QImage exported = QImage::fromData(
            QByteArray::fromBase64(QByteArray::fromStdString(body["imageBase64"].get<std::string>())));
        QCOMPARE(exported.size(), QSize(40, 20));
        QVERIFY(body["recipeJson"].is_object());
        QCOMPARE(model.documentId(), QStringLiteral("v2"));
    }
};

VESK_TEST_MAIN(TstImageEditorWeb)
#include "tst_image_editor_web.moc"
