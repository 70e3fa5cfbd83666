#include "fake_wait.h"
#include "features/image_editor/image_editor_page.h"
#include "features/image_editor/image_editor_view_model.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "net/net_fixture.h"
#include "studio/editor_web_view.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// The page's side of the channel: the messages the host sends, read back
// from the scripts it runs, and a way to post messages as the page does.
class FakeChannel : public EditorScriptChannel {
public:
    QHash<QString, Handler> handlers;
    QList<Json> sent;
    int reloads = 0;

    void registerHandler(const QString& name, Handler handler) override
    {
        handlers.insert(name, std::move(handler));
    }
    QCoro::Task<QVariant> evaluate(QString script) override
    {
        record(script);
        co_return QVariant();
    }
    void evaluateDetached(const QString& script) override { record(script); }
    void reload() override { ++reloads; }

    void loaded(bool ok) { Q_EMIT mainFrameLoaded(ok); }
    void crash() { Q_EMIT renderProcessGone(); }
    void post(const QVariant& message)
    {
        runTask(handlers.value(QStringLiteral("nuvoroEditor"))(QVariantList { message }));
    }
    void postJson(const Json& message) { post(QString::fromUtf8(json::dump(message))); }

    QList<Json> ofType(const char* type) const
    {
        QList<Json> out;
        for (const Json& m : sent)
            if (m.value("type", "") == type)
                out << m;
        return out;
    }
    std::optional<Json> reply(const char* requestId) const
    {
        for (const Json& m : sent)
            if (m.value("requestId", "") == requestId)
                return m;
        return std::nullopt;
    }

private:
    void record(const QString& script)
    {
        const QString head = QStringLiteral("window.nuvoroEditor && window.nuvoroEditor.receive(");
        QVERIFY(script.startsWith(head) && script.endsWith(u");"));
        const std::optional<Json> message
            = json::parse(script.mid(head.size(), script.size() - head.size() - 2));
        QVERIFY(message && message->is_object());
        sent << *message;
    }
};

// The editor's view as the page makes it: a widget on a fake channel.
class FakeView : public QWidget, public EditorWebView {
public:
    using QWidget::QWidget;
    FakeChannel fakeChannel;
    QWidget* widget() override { return this; }
    EditorScriptChannel* channel() override { return &fakeChannel; }
    void open(const EditorPageSource&, OpenExternal) override { }
};

const QByteArray pngBytes = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

Document document(
    const QString& id, const QString& fileName, std::optional<QString> url, std::optional<Json> metadata = {})
{
    Document d;
    d.id = id;
    d.fileName = fileName;
    d.documentUrl = std::move(url);
    d.metadata = std::move(metadata);
    return d;
}

} // namespace

// The image editor's view model on a fake channel and a fake general API
// host: one "init" per page load, the theme, the export and its save, the
// crash, and every request the page may send.
class TstImageEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    FakeChannel _channel;
    QHash<QString, Document> _documents;
    QStringList _shown;
    std::optional<Document> _picked;
    std::optional<UnsavedChangesChoice> _leaveChoice;

    QString url(const char* path) const { return _f->api.url(QString::fromLatin1(path)).toString(); }

    ImageEditorServices services(bool withRecipe = false)
    {
        _documents.insert(QStringLiteral("img1"),
            document(QStringLiteral("img1"), QStringLiteral("Poster.png"), url("/files/poster.png"),
                withRecipe ? std::optional<Json>(Json { { "recipeFileId", "r1" } }) : std::nullopt));
        _documents.insert(QStringLiteral("r1"),
            document(QStringLiteral("r1"), QStringLiteral("recipe.json"), url("/files/recipe.json")));
        ImageEditorServices s;
        s.client = _f->client.get();
        s.getDocument = [this](QString id) -> QCoro::Task<std::optional<Document>> {
            const auto found = _documents.constFind(id);
            co_return found == _documents.constEnd() ? std::nullopt : std::optional<Document>(*found);
        };
        s.pickLibraryImage = [this]() -> QCoro::Task<std::optional<Document>> { co_return _picked; };
        s.dialogs.presenter.toast
            = [this](ToastVariant, QString title, QString message) { _shown << title + u'|' + message; };
        s.dialogs.askUnsaved = [this](QString q) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            _shown << QStringLiteral("ask:") + q;
            co_return _leaveChoice;
        };
        return s;
    }

    std::unique_ptr<ImageEditorViewModel> model(bool withRecipe = false, int exportTimeoutMs = 20000)
    {
        ImageEditorServices s = services(withRecipe);
        ImageEditorPageArgs args { QStringLiteral("img1"), url("/files/poster.png"), QStringLiteral("Poster"),
            QStringLiteral("c1") };
        ImageEditorHooks hooks;
        hooks.exportTimeoutMs = exportTimeoutMs;
        auto m = std::make_unique<ImageEditorViewModel>(args, s, hooks);
        m->setChannel(&_channel);
        return m;
    }

    // A model whose page has loaded and received "init".
    std::unique_ptr<ImageEditorViewModel> running(bool withRecipe = false, int exportTimeoutMs = 20000)
    {
        auto m = model(withRecipe, exportTimeoutMs);
        m->start();
        _channel.loaded(true);
        if (!QTest::qWaitFor([&] { return m->initSent(); }, 5000))
            return nullptr;
        return m;
    }

    void markDirty() { _channel.postJson(Json { { "type", "dirtyChanged" }, { "dirty", true } }); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->api.onReply("GET", "/files/poster.png", FakeReply::text(200, pngBytes, "image/png"));
        _f->api.onJson("GET", "/files/recipe.json", 200, Json { { "layers", { 1, 2 } } });
        _channel.sent.clear();
        _channel.reloads = 0;
        _shown.clear();
        _documents.clear();
        _picked.reset();
    }
    void cleanup() { _f.reset(); }

    void initGoesOnceWhicheverArrivesFirst()
    {
        // The page first, then the picture.
        auto a = model();
        _channel.loaded(true);
        QVERIFY(_channel.ofType("init").isEmpty());
        a->start();
        QTRY_COMPARE(_channel.ofType("init").size(), 1);
        const Json init = _channel.ofType("init").first();
        QVERIFY(!init.contains("recipe"));
        QVERIFY(init["fileName"] == "Poster");
        QVERIFY(init["theme"] == "light");
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(init["imageBase64"].get<std::string>())),
            pngBytes);
        _channel.loaded(true); // a second load report of the same page
        QCOMPARE(_channel.ofType("init").size(), 1);
        a.reset();

        // The picture first, with a stored recipe, then the page.
        _channel.sent.clear();
        auto b = model(true);
        b->setTheme(QStringLiteral("dark")); // before "init": nothing goes out
        b->start();
        QTRY_VERIFY(!_f->api.requests("GET", "/files/recipe.json").isEmpty());
        QVERIFY(fakeSettle());
        QVERIFY(_channel.sent.isEmpty());
        _channel.loaded(true);
        QCOMPARE(_channel.ofType("init").size(), 1);
        QVERIFY(_channel.ofType("init").first()["recipe"] == (Json { { "layers", { 1, 2 } } }));
        QVERIFY(_channel.ofType("init").first()["theme"] == "dark");
        b->setTheme(QStringLiteral("dark"));
        b->setTheme(QStringLiteral("light"));
        b->setTheme(QStringLiteral("light"));
        QCOMPARE(_channel.ofType("setTheme").size(), 1);
        QVERIFY(_channel.ofType("setTheme").first()["theme"] == "light");
    }

    void pageMessagesAreReadAsTextOrObjectAndWrongKindsAreDropped()
    {
        auto m = running();
        QVERIFY(m);
        QVERIFY(m->state().loading());
        _channel.post(QVariantMap { { QStringLiteral("type"), QStringLiteral("ready") } });
        QVERIFY(!m->state().loading());
        _channel.post(QStringLiteral("{\"type\":\"dirtyChanged\",\"dirty\":\"yes\"}"));
        QVERIFY(!m->state().dirty); // only the JSON true marks it dirty
        _channel.post(QStringLiteral("{\"type\":\"dirtyChanged\",\"dirty\":true}"));
        QVERIFY(m->state().dirty);

        _channel.sent.clear();
        const QList<QVariant> ignored {
            QVariant(),
            QVariant(42),
            QStringLiteral("not json"),
            QStringLiteral("[1,2]"),
            QStringLiteral("{\"type\":\"requestFont\",\"family\":\"Inter\"}"), // no request id
            QStringLiteral("{\"type\":\"requestFont\",\"requestId\":7,\"family\":\"Inter\"}"),
            QStringLiteral("{\"type\":\"requestArtifactImage\",\"requestId\":\"a\",\"id\":5}"),
            QStringLiteral("{\"type\":\"somethingElse\",\"requestId\":\"b\"}"),
        };
        for (const QVariant& message : ignored)
            _channel.post(message);
        _channel.handlers.value(QStringLiteral("nuvoroEditor"))(QVariantList {});
        QVERIFY(fakeSettle());
        QVERIFY2(_channel.sent.isEmpty(),
            json::dump(Json(_channel.sent.isEmpty() ? Json() : _channel.sent.first())).constData());
    }

    void requestChecksAnswerWithTheirErrors_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("artifact image without id")
            << "{\"type\":\"requestArtifactImage\",\"requestId\":\"r\"}"
            << "No image was specified.";
        QTest::newRow("brand image with empty id")
            << "{\"type\":\"requestBrandImage\",\"requestId\":\"r\",\"id\":\"\"}"
            << "No brand image was specified.";
        QTest::newRow("background without image")
            << "{\"type\":\"requestRemoveBackground\",\"requestId\":\"r\"}"
            << "No image data to process.";
        QTest::newRow("font without family")
            << "{\"type\":\"requestFont\",\"requestId\":\"r\",\"family\":\"  \"}"
            << "No font family was specified.";
        QTest::newRow("assist without ask")
            << "{\"type\":\"requestCanvasAssist\",\"requestId\":\"r\",\"ask\":\" \",\"mode\":\"m\"}"
            << "No request was specified.";
        QTest::newRow("assist without mode")
            << "{\"type\":\"requestCanvasAssist\",\"requestId\":\"r\",\"ask\":\"a\"}"
            << "No assist mode was specified.";
        QTest::newRow("library closed") << "{\"type\":\"requestLibraryImage\",\"requestId\":\"r\"}"
                                        << "No image selected.";
        QTest::newRow("unknown document")
            << "{\"type\":\"requestArtifactImage\",\"requestId\":\"r\",\"id\":\"nope\"}"
            << "This image isn't available.";
    }
    void requestChecksAnswerWithTheirErrors()
    {
        QFETCH(QString, message);
        QFETCH(QString, error);
        auto m = model();
        _channel.post(message); // served before "init" as well
        QTRY_VERIFY(_channel.reply("r").has_value());
        const Json reply = *_channel.reply("r");
        QVERIFY(reply["type"] == "error");
        QCOMPARE(QString::fromStdString(reply["message"].get<std::string>()), error);
        QCOMPARE(_f->api.count(), 0);
    }

    void picturesCarryTheirSniffedFormat()
    {
        auto m = model();
        const QByteArray svg("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        _f->api.onReply("GET", "/files/logo.svg", FakeReply::text(200, svg, "application/octet-stream"));
        _documents.insert(QStringLiteral("logo"),
            document(QStringLiteral("logo"), QStringLiteral("logo.svg"), url("/files/logo.svg")));
        Document lying
            = document(QStringLiteral("lib1"), QStringLiteral("photo.jpg"), url("/files/poster.png"));
        lying.mimeType = QStringLiteral("image/jpeg");
        _picked = lying;

        _channel.postJson(Json { { "type", "requestBrandImage" }, { "requestId", "b" }, { "id", "logo" } });
        _channel.postJson(Json { { "type", "requestLibraryImage" }, { "requestId", "l" } });
        QTRY_VERIFY(_channel.reply("b") && _channel.reply("l"));
        const Json brand = *_channel.reply("b");
        QVERIFY(brand["type"] == "brandImage");
        QVERIFY(brand["format"] == "svg");
        QVERIFY(brand["name"] == "logo.svg");
        QCOMPARE(QString::fromStdString(brand["svgSource"].get<std::string>()), QString::fromUtf8(svg));
        const Json library = *_channel.reply("l");
        QVERIFY(library["type"] == "libraryImage");
        QVERIFY(library["format"] == "png"); // the bytes beat the MIME type
        QVERIFY(library["id"] == "lib1");
        QVERIFY(library["name"] == "photo.jpg");
        QVERIFY(!library.contains("svgSource"));
    }

    void theBrandKitListsColoursAndImagesWithThumbnails()
    {
        auto m = model();
        _f->api.onJson("GET", "/brand-kits/default", 404, Json { { "message", "none" } });
        const Json kits = Json::parse(
            "{\"status\":\"success\",\"data\":[ "
            "{\"id\":\"k1\",\"name\":\"First\",\"brandColors\":{\"Ink\":\" #123456 \",\"Blank\":\" "
            "\",\"Count\":4,\"Sun\":\"#ffcc00\"}, \"watermarkFileId\":\"wm\",\"logoFileId\":\"logo\"}, "
            "{\"id\":\"k2\",\"name\":\"Second\"}]}");
        _f->api.onJson("GET", "/brand-kits", 200, kits);
        _f->api.onReply(
            "GET", "/files/logo.svg", FakeReply::text(200, QByteArray("<svg/>"), "image/svg+xml"));
        _documents.insert(QStringLiteral("logo"),
            document(QStringLiteral("logo"), QStringLiteral("logo.svg"), url("/files/logo.svg")));
        _documents.insert(QStringLiteral("wm"),
            document(QStringLiteral("wm"), QStringLiteral("wm.png"), url("/files/poster.png")));

        _channel.postJson(Json { { "type", "requestBrandKit" }, { "requestId", "k" } });
        QTRY_VERIFY(_channel.reply("k").has_value());
        const Json reply = *_channel.reply("k");
        QVERIFY(reply["type"] == "brandKit");
        QVERIFY(reply["colors"]
            == Json::parse(
                "[{\"hex\":\"#123456\",\"name\":\"Ink\"},{\"hex\":\"#ffcc00\",\"name\":\"Sun\"}]"));
        QCOMPARE(reply["images"].size(), size_t(2));
        QVERIFY(reply["images"][0]["role"] == "logo");
        QVERIFY(reply["images"][1]["name"] == "Watermark");
        // An SVG logo is its own thumbnail; a picture becomes a PNG.
        QCOMPARE(QByteArray::fromBase64(
                     QByteArray::fromStdString(reply["images"][0]["thumbnailBase64"].get<std::string>())),
            QByteArray("<svg/>"));
        const QByteArray thumb = QByteArray::fromBase64(
            QByteArray::fromStdString(reply["images"][1]["thumbnailBase64"].get<std::string>()));
        QVERIFY(thumb.startsWith("\x89PNG"));

        // Thumbnails are made once per page.
        const int fetches = _f->api.count("GET", "/files/logo.svg");
        _channel.postJson(Json { { "type", "requestBrandKit" }, { "requestId", "k2" } });
        QTRY_VERIFY(_channel.reply("k2").has_value());
        QCOMPARE(_f->api.count("GET", "/files/logo.svg"), fetches);
    }

    void fontsAreCachedByFamilyAndWeight()
    {
        auto m = model();
        _f->api.onJson(
            "GET", "/fonts/font", 200, Json { { "data", { { "base64", "AAEC" }, { "format", "ttf" } } } });
        _channel.postJson(Json {
            { "type", "requestFont" }, { "requestId", "f1" }, { "family", "Inter" }, { "weight", 700 } });
        _channel.postJson(Json { { "type", "requestFont" }, { "requestId", "f2" }, { "family", "Inter" } });
        QTRY_VERIFY(_channel.reply("f1") && _channel.reply("f2"));
        QVERIFY((*_channel.reply("f1"))["weight"] == "700");
        QVERIFY((*_channel.reply("f2"))["weight"] == "400");
        QVERIFY((*_channel.reply("f2"))["base64"] == "AAEC");
        QCOMPARE(_f->api.count("GET", "/fonts/font"), 2);
        QStringList weights;
        for (const FakeRequest& r : _f->api.requests("GET", "/fonts/font"))
            weights << r.queryValue(QStringLiteral("weight"));
        weights.sort();
        QCOMPARE(weights, (QStringList { QStringLiteral("400"), QStringLiteral("700") }));
        _channel.postJson(Json {
            { "type", "requestFont" }, { "requestId", "f3" }, { "family", "Inter" }, { "weight", " 400 " } });
        QTRY_VERIFY(_channel.reply("f3").has_value());
        QCOMPARE(_f->api.count("GET", "/fonts/font"), 2);
    }

    void brandFontsSkipWhatCannotBeRead()
    {
        auto m = model();
        _f->api.onJson("GET", "/brand-kits/default", 200,
            Json::parse("{\"status\":\"success\",\"data\": "
                        "{\"id\":\"k1\",\"name\":\"Kit\",\"isDefault\":true,\"fontFileIds\":[\"f1\",\"pdf\","
                        "\"gone\",\"f2\"],\"headingFont\":\"Playfair Display\"}}"));
        _f->api.onReply("GET", "/files/font.ttf", FakeReply::text(200, QByteArray("FONT"), "font/ttf"));
        _documents.insert(QStringLiteral("f1"),
            document(QStringLiteral("f1"), QStringLiteral("Inter-ExtraBold.ttf"), url("/files/font.ttf")));
        _documents.insert(QStringLiteral("pdf"),
            document(QStringLiteral("pdf"), QStringLiteral("brochure.pdf"), url("/files/font.ttf")));
        _documents.insert(QStringLiteral("gone"),
            document(QStringLiteral("gone"), QStringLiteral("Gone.otf"), url("/files/missing.otf")));
        _documents.insert(QStringLiteral("f2"),
            document(QStringLiteral("f2"), QStringLiteral("Playfair_Display.woff2"), url("/files/font.ttf")));
        _channel.postJson(Json { { "type", "requestBrandFonts" }, { "requestId", "b" } });
        QTRY_VERIFY(_channel.reply("b").has_value());
        const Json fonts = (*_channel.reply("b"))["fonts"];
        QCOMPARE(fonts.size(), size_t(2));
        QVERIFY(fonts[0]
            == Json::parse("{\"family\":\"Inter\",\"weightLabel\":\"Extra "
                           "Bold\",\"base64\":\"Rk9OVA==\",\"format\":\"ttf\"}"));
        QVERIFY(fonts[1]["family"] == "Playfair Display");
        QVERIFY(_f->debugLines.join(u'\n').contains(
            QStringLiteral("[image-editor] brand font fetch failed for gone: ")));
    }

    void canvasAssistAndBackgroundRemovalRelayTheService()
    {
        auto m = model();
        _f->api.onJson("POST", "/media/canvas-assist", 200,
            Json { { "data", { { "options", { { { "title", "Crop tighter" } } } } } } });
        _f->api.onJson(
            "POST", "/media/remove-background-bytes", 502, Json { { "message", "Cutter is down." } });
        _channel.postJson(Json { { "type", "requestCanvasAssist" }, { "requestId", "c" }, { "ask", "tidy" },
            { "mode", "layout" } });
        _channel.postJson(
            Json { { "type", "requestRemoveBackground" }, { "requestId", "r" }, { "imageBase64", "QUJD" } });
        QTRY_VERIFY(_channel.reply("c") && _channel.reply("r"));
        QVERIFY((*_channel.reply("c"))["options"] == Json::parse("[{\"title\":\"Crop tighter\"}]"));
        QVERIFY(_f->api.lastRequest("POST", "/media/canvas-assist").json()
            == (Json { { "ask", "tidy" }, { "mode", "layout" } }));
        QVERIFY((*_channel.reply("r"))["type"] == "error");
        QVERIFY((*_channel.reply("r"))["message"] == "Cutter is down.");
    }

    void savingStoresADerivedVersionAndTheNextSaveDerivesFromIt()
    {
        auto m = running();
        QVERIFY(m);
        QVERIFY(runTask(m->handleDone())); // clean: leaves without an export
        QVERIFY(_channel.ofType("requestExport").isEmpty());

        int saved = 0;
        _f->api.on("POST", "/documents/:id/derived-version", [&saved](const FakeRequest&, FakeResponder& r) {
            ++saved;
            const std::string id = "v" + std::to_string(saved);
            r.json(200,
                Json { { "boundArtifact",
                    { { "artifactId", id }, { "kind", "image" }, { "fileName", "Poster.png" } } } });
        });
        markDirty();
        auto answer = [this](const Json& recipe) {
            _channel.postJson(
                Json { { "type", "exportResult" }, { "imageBase64", pngBytes.toBase64().toStdString() },
                    { "recipe", recipe }, { "changeSummary", "  Cropped  " } });
        };
        QMetaObject::invokeMethod(
            this,
            [&] {
                answer(Json { { "step", 1 } });
            },
            Qt::QueuedConnection);
        QVERIFY(runTask(m->save()));
        QCOMPARE(_channel.ofType("requestExport").size(), 1);
        FakeRequest first = _f->api.lastRequest("POST", "/documents/:id/derived-version");
        QCOMPARE(first.param(QStringLiteral("id")), QStringLiteral("img1"));
        const Json body = first.json();
        QVERIFY(body["summary"] == "Cropped");
        QVERIFY(body["recipeJson"] == (Json { { "step", 1 } }));
        QVERIFY(body["conversationId"] == "c1");
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(body["imageBase64"].get<std::string>())),
            pngBytes);
        QCOMPARE(_channel.ofType("saved").size(), 1);
        QVERIFY(!m->state().dirty && !m->state().saving());
        QVERIFY(_shown.contains(QStringLiteral("Saved|")));
        QCOMPARE(m->documentId(), QStringLiteral("v1"));

        markDirty();
        QMetaObject::invokeMethod(
            this,
            [&] {
                answer(Json { { "step", 2 } });
            },
            Qt::QueuedConnection);
        QVERIFY(runTask(m->handleDone()));
        QCOMPARE(_f->api.lastRequest("POST", "/documents/:id/derived-version").param(QStringLiteral("id")),
            QStringLiteral("v1"));
        QVERIFY(*m->recipe() == (Json { { "step", 2 } }));
    }

    void aFailedExportIsAFailedSave_data()
    {
        QTest::addColumn<QString>("answer"); // empty: no answer at all
        QTest::newRow("time-out") << QString();
        QTest::newRow("empty image") << "{\"type\":\"exportResult\",\"imageBase64\":\"\"}";
        QTest::newRow("bad base64") << "{\"type\":\"exportResult\",\"imageBase64\":\"iVBO*w0K\"}";
        QTest::newRow("image not text") << "{\"type\":\"exportResult\",\"imageBase64\":{\"x\":1}}";
    }
    void aFailedExportIsAFailedSave()
    {
        QFETCH(QString, answer);
        // A long time-out for the answered rows: they must end at once.
        auto m = running(false, answer.isEmpty() ? 100 : 15000);
        QVERIFY(m);
        markDirty();
        if (!answer.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, answer] { _channel.post(answer); }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runTask(m->save()));
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(m->state().dirty);
        QVERIFY(!m->state().saving());
        QCOMPARE(_shown.size(), 1);
        QVERIFY(_shown.first().startsWith(QStringLiteral("Could not save|")));
        QCOMPARE(_f->api.count("POST", "/documents/:id/derived-version"), 0);
        // A late answer for the ended export changes nothing.
        _channel.postJson(
            Json { { "type", "exportResult" }, { "imageBase64", pngBytes.toBase64().toStdString() } });
        QVERIFY(!m->exportPending());
    }

    void aCrashEndsThePendingExportAndStartsOverFromTheSavedRecipe()
    {
        auto m = running(true, 15000);
        QVERIFY(m);
        markDirty();
        QMetaObject::invokeMethod(
            this, [this] { _channel.crash(); }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runTask(m->save()));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(_channel.reloads, 1);
        QVERIFY(!m->state().dirty); // Done afterwards leaves without saving the unedited picture
        QVERIFY(m->state().loading());
        QVERIFY(_shown.contains(
            QStringLiteral("The editor restarted|Unsaved changes were lost. Your image is loading again.")));
        _channel.sent.clear();
        _channel.loaded(true);
        QCOMPARE(_channel.ofType("init").size(), 1);
        QVERIFY(_channel.ofType("init").first()["recipe"] == (Json { { "layers", { 1, 2 } } }));
        QVERIFY(runTask(m->handleDone()));
        QCOMPARE(_f->api.count("POST", "/documents/:id/derived-version"), 0);
    }

    void leavingWhileDirtyAsks()
    {
        auto m = running();
        QVERIFY(m);
        markDirty();
        _leaveChoice = UnsavedChangesChoice::discard;
        QVERIFY(runTask(m->handleBackPress()));
        QVERIFY(_shown.contains(QStringLiteral("ask:Save your changes to this image before leaving?")));
        QVERIFY(_channel.ofType("requestExport").isEmpty()); // discard tells the page nothing
        _leaveChoice = std::nullopt;
        QVERIFY(!runTask(m->handleBackPress()));
    }

    void loadFailuresShowTheErrorViewAndTryAgainRecovers()
    {
        _f->api.clearRoutes();
        _f->api.onJson("GET", "/files/poster.png", 500, Json { { "message", "boom" } });
        auto m = model();
        m->start();
        QTRY_VERIFY(m->state().hasError());
        QVERIFY(!m->state().errorMessage().isEmpty());
        _f->api.clearRoutes();
        _f->api.onReply("GET", "/files/poster.png", FakeReply::text(200, pngBytes, "image/png"));
        m->retryLoad();
        QVERIFY(!m->state().hasError() && m->state().loading());
        _channel.loaded(true);
        QTRY_COMPARE(_channel.ofType("init").size(), 1);
        _channel.loaded(false);
        QCOMPARE(m->state().errorMessage(), QStringLiteral("Couldn't load the image editor. Try again."));
    }

    // Leaving the editor goes back to the page under it, or, when it was
    // opened with nothing under it, to the user's home: the walker while the
    // owner's onboarding is unfinished, else the home of the window's width.
    // The page's faces: the editor page loads shown, under the spinner; a
    // failed load says so with "Try again", which makes a new view that
    // loads under the spinner again; once the editor is ready it shows alone.
    void pageFaces()
    {
        QList<QPointer<FakeView>> views;
        EditorWebViewLoader::setFactoryForTesting([&views](QWidget* parent) {
            auto* view = new FakeView(parent);
            views << view;
            return static_cast<EditorWebView*>(view);
        });
        const auto unset = qScopeGuard([] { EditorWebViewLoader::setFactoryForTesting({}); });
        ImageEditorPageArgs args { QStringLiteral("img1"), url("/files/poster.png"), QStringLiteral("Poster"),
            QStringLiteral("c1") };
        auto page = std::make_unique<ImageEditorPage>(args, services());
        page->resize(800, 600);
        page->show();
        auto* faces = page->findChild<LoadFaces*>();
        QVERIFY(faces);
        QCOMPARE(views.size(), 1);
        // The loading face says what loads, first and again on a retry.
        const auto saysWhatLoads = [faces] {
            const QList<KitLabel*> lines = faces->currentFace()->findChildren<KitLabel*>();
            return std::any_of(lines.begin(), lines.end(), [](KitLabel* label) {
                return label->isVisible()
                    && label->text() == QStringLiteral("Opening the image for editing…");
            });
        };
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(views.first()->isVisible());
        QVERIFY(faces->currentFace()->isVisible());
        QVERIFY(saysWhatLoads());

        views.first()->fakeChannel.loaded(false);
        QCOMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(!views.first()->isVisible());
        const QList<KitLabel*> labels = faces->currentFace()->findChildren<KitLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](KitLabel* label) {
            return label->isVisible()
                && label->text() == QStringLiteral("Couldn't load the image editor. Try again.");
        }));
        auto* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(views.size(), 2);
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(views.last()->isVisible());
        QVERIFY(saysWhatLoads());

        views.last()->fakeChannel.loaded(true);
        QTRY_VERIFY(page->viewModel()->initSent());
        views.last()->fakeChannel.postJson(Json { { "type", "ready" } });
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
        QVERIFY(views.last()->isVisible());
    }

    void leavingGoesBackOrHome_data()
    {
        QTest::addColumn<bool>("pageUnder");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<QString>("after");
        QTest::newRow("a page under it, narrow") << true << 400 << true << QStringLiteral("/home");
        QTest::newRow("a page under it, wide") << true << 1000 << true << QStringLiteral("/home");
        QTest::newRow("a page under it, onboarding unfinished")
            << true << 1000 << false << QStringLiteral("/home");
        QTest::newRow("nothing under it, narrow") << false << 400 << true << QStringLiteral("/unified-home");
        QTest::newRow("nothing under it, wide") << false << 1000 << true << QStringLiteral("/dashboard");
        QTest::newRow("nothing under it, onboarding unfinished")
            << false << 1000 << false << QStringLiteral("/onboarding/walker");
    }
    void leavingGoesBackOrHome()
    {
        QFETCH(bool, pageUnder);
        QFETCH(int, width);
        QFETCH(bool, onboarded);
        QFETCH(QString, after);
        QPointer<QWidget> editor;
        RouterOptions options;
        options.initialLocation = pageUnder ? QStringLiteral("/home") : QStringLiteral("/editor");
        for (const QString& path : { QStringLiteral("/home"), QStringLiteral("/dashboard"),
                 QStringLiteral("/unified-home"), QStringLiteral("/onboarding/walker") })
            options.routes.push_back(Route::page(path, [](const RouteState&) { return new QWidget; }));
        options.routes.push_back(Route::page(QStringLiteral("/editor"), [&editor](const RouteState&) {
            editor = new QWidget;
            return editor.data();
        }));
        Router router(std::move(options));
        router.rootNavigator()->resize(width, 300);
        router.rootNavigator()->show();
        if (pageUnder)
            router.push(QStringLiteral("/editor"));
        QTRY_VERIFY(editor && editor->isVisible());
        ImageEditorServices services;
        const Json owner { { "hasOwnWorkspace", true },
            { "ownWorkspace", { { "onboardingComplete", onboarded } } } };
        services.session = [owner] { return std::optional(SessionContext::fromJson(owner)); };
        services.popPage(editor);
        QTRY_COMPARE(router.currentLocation(), after);
    }
};

VESK_TEST_MAIN(TstImageEditor)
#include "tst_image_editor.moc"
