#include "data/artifacts/artifact_io.h"
#include "data/artifacts/image_editor_assets.h"
#include "data/artifacts/magazine_pagination.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

std::optional<QString> none()
{
    return std::nullopt;
}

std::optional<QString> some(const char* text)
{
    return QString::fromUtf8(text);
}

QByteArray bytesOf(const char* text, int size)
{
    return QByteArray(text, size);
}

BrandKit kitWith(std::optional<QString> body, std::optional<QString> heading)
{
    BrandKit kit;
    kit.bodyFont = std::move(body);
    kit.headingFont = std::move(heading);
    return kit;
}

} // namespace

// The magazine's pagination map and spec views, the image editor's format
// and font name rules, and the font and canvas-assist calls against a fake
// host.
class TstEditorModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPaginationMapReadsWithDefaultsAndSkipsNonObjects()
    {
        const MagazinePaginationMap empty = MagazinePaginationMap::fromJson(Json::object());
        QCOMPARE(empty.totalPages, 0);
        QVERIFY(empty.pages.isEmpty() && empty.stories.isEmpty() && empty.spaces.isEmpty());
        QVERIFY(empty.warnings.isEmpty());
        QVERIFY(empty.inventory == MagazinePaginationInventory {});

        const Json json = Json::parse(R"({
            "totalPages": 3.0, "unknownTop": {"kept": "elsewhere"},
            "pages": ["stray", {"index": 1, "master": "cover", "ownerKind": "furniture"},
                      {"index": 2.9, "side": "verso", "master": "blank", "ownerKind": "story", "ownerId": "s1"},
                      {"index": 3, "side": null, "ownerId": null}],
            "stories": [{"id": "s1", "startPage": 2, "endPage": 3, "pages": 2, "extra": true}],
            "slots": [{"id": "ad1", "page": 3, "filled": true}, 7],
            "inventory": {"slotsTotal": 5, "slotsFilled": 4.0, "slotsUnfilled": 1, "photos": "x"},
            "warnings": [{"code": "slot_artwork_not_available", "message": "Artwork missing", "ownerId": "ad1"},
                         {"message": "Long story"}]
        })");
        const MagazinePaginationMap map = MagazinePaginationMap::fromJson(json);
        QCOMPARE(map.totalPages, 3);
        QCOMPARE(map.pages.size(), 3);
        QCOMPARE(map.pages[0].side, QStringLiteral("recto"));
        QVERIFY(map.pages[0].isRecto() && !map.pages[0].isBlank());
        QCOMPARE(map.pages[1].index, 2);
        QVERIFY(!map.pages[1].isRecto() && map.pages[1].isBlank());
        QCOMPARE(map.pages[1].ownerId, some("s1"));
        QVERIFY(map.pages[2].isRecto());
        QCOMPARE(map.pages[2].ownerId, none());
        QVERIFY(map.storyRange(QStringLiteral("s1")) == (MagazinePaginationStory { "s1", 2, 3 }));
        QVERIFY(!map.storyRange(QStringLiteral("s9")));
        QCOMPARE(map.spaces.size(), 1);
        QCOMPARE(map.slotById(QStringLiteral("ad1"))->page, 3);
        QVERIFY(map.inventory == (MagazinePaginationInventory { 5, 4, 1 }));
        QCOMPARE(map.warnings.size(), 2);
        QCOMPARE(map.missingArtwork(QStringLiteral("ad1")), some("Artwork missing"));
        QCOMPARE(map.missingArtwork(QStringLiteral("ad2")), none());
        QCOMPARE(map.warnings[1].ownerId, none());
    }

    void aValueOfTheWrongKindFailsTheWholeMap_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("count as text") << R"({"totalPages": "3"})";
        QTest::newRow("page index as text") << R"({"pages": [{"index": "3"}]})";
        QTest::newRow("pages not a list") << R"({"pages": {"index": 1}})";
        QTest::newRow("story pages as text") << R"({"stories": [{"id": "s", "pages": "2"}]})";
        QTest::newRow("filled not a boolean") << R"({"slots": [{"id": "a", "filled": 1}]})";
        QTest::newRow("inventory count as text") << R"({"inventory": {"slotsTotal": "5"}})";
        QTest::newRow("inventory not an object") << R"({"inventory": [1]})";
        QTest::newRow("warning owner as number") << R"({"warnings": [{"ownerId": 4}]})";
        QTest::newRow("side as number") << R"({"pages": [{"side": 1}]})";
    }
    void aValueOfTheWrongKindFailsTheWholeMap()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, MagazinePaginationMap::fromJson(Json::parse(json.toStdString())));
    }

    void storyAndSpaceViewsReadTheSpecWithDefaults()
    {
        const Json spec = Json::parse(R"({
            "issue": {"title": "Spring"},
            "stories": [{"id": "s1", "headline": "One", "kicker": "K", "pullQuotes": [{"text": "q"}, "x"]},
                        "stray", {"id": "s2"}],
            "slots": [{"id": "a1"}, {"id": "a2", "kind": "branding", "size": "strip", "fill": {"assetId": "u"}},
                      {"id": "a3", "fill": {"kind": "composed"}, "placement": {"page": 12}}],
            "future": [1, 2]
        })");
        const QList<MagazineStoryDraft> stories = magazineStories(spec);
        QCOMPARE(stories.size(), 2);
        QCOMPARE(stories[0].kicker(), some("K"));
        QCOMPARE(stories[0].pullQuotes().size(), 1);
        QCOMPARE(stories[1].headline(), QString());
        QCOMPARE(stories[1].kicker(), none());
        QCOMPARE(stories[1].body(), QString());
        QCOMPARE(stories[1].templateName(), QString());
        const QList<MagazineSlotDraft> spaces = magazineSlots(spec);
        QCOMPARE(spaces.size(), 3);
        QCOMPARE(spaces[0].kind(), QStringLiteral("ad"));
        QCOMPARE(spaces[0].size(), QStringLiteral("full"));
        QVERIFY(spaces[0].fill() == (Json { { "kind", "unfilled" } }));
        QVERIFY(!spaces[0].isFilled());
        QCOMPARE(spaces[1].fillKind(), QStringLiteral("unfilled")); // a fill without a kind
        QVERIFY(spaces[2].isFilled()); // generated artwork counts as filled
        QVERIFY(spaces[2].placement() == (Json { { "page", 12 } }));
        QVERIFY(magazineStories(Json::object()).isEmpty());
    }

    void mergingAnEditedStoryKeepsUnknownKeysAndDropsEmptyOptionals()
    {
        const Json story = Json::parse(
            R"({"id": "s1", "template": "gallery-grid", "kicker": "Old", "note": null, "headline": "H", "x": {"y": 1}})");
        const Json quotes = Json::array({ Json { { "text", "Quote" } } });
        const Json merged = MagazineStoryDraft(story).mergedWith(
            QStringLiteral("New"), QString(), QStringLiteral("Stand"), QString(), QString(), quotes);
        const Json expected = Json::parse(
            R"({"id": "s1", "template": "gallery-grid", "headline": "New", "x": {"y": 1},
                "standfirst": "Stand", "body": "", "pullQuotes": [{"text": "Quote"}]})");
        QVERIFY2(merged == expected, merged.dump().c_str());
        // The key order of the original comes first.
        QCOMPARE(QString::fromStdString(merged.begin().key()), QStringLiteral("id"));
    }

    void imageFormatsAreSniffedBytesFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("mime");
        QTest::addColumn<std::optional<QString>>("expected");
        const QByteArray png = bytesOf("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("png bytes beat a jpeg mime type")
            << png << "a.jpg" << some("image/jpeg") << some("png");
        QTest::newRow("jpeg") << bytesOf("\xFF\xD8\xFF\xE0", 4) << "" << none() << some("jpeg");
        QTest::newRow("gif") << QByteArray("GIF89a") << "" << none() << some("gif");
        QTest::newRow("bmp") << QByteArray("BM\0\0\0\0", 6) << "" << none() << some("bmp");
        QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << "" << none() << some("webp");
        QTest::newRow("riff that is no webp") << QByteArray("RIFF\0\0\0\0WAVE", 12) << "" << none() << none();
        QTest::newRow("three gif bytes: the name decides")
            << QByteArray("GIF") << "x.webp" << none() << some("webp");
        QTest::newRow("svg after blanks")
            << QByteArray("  \n<svg xmlns='x'/>") << "" << none() << some("svg");
        QTest::newRow("xml prolog") << QByteArray("<?xml version='1.0'?>") << "" << none() << some("svg");
        QTest::newRow("svg inside the head") << QByteArray("<!-- c --><svg/>") << "" << none() << some("svg");
        QTest::newRow("svg past 512 bytes") << QByteArray(600, 'a') + "<svg/>"
                                            << "" << none() << none();
        QTest::newRow("mime first match")
            << QByteArray("????") << "a.png" << some("IMAGE/SVG+XML") << some("svg");
        QTest::newRow("mime jpg") << QByteArray("????") << "" << some("image/jpg") << some("jpeg");
        QTest::newRow("extension in capitals") << QByteArray("????") << "A.JPEG" << none() << some("jpeg");
        QTest::newRow("trailing dot") << QByteArray("????") << "a." << none() << none();
        QTest::newRow("unknown") << QByteArray() << "a.tiff" << some("image/tiff") << none();
    }
    void imageFormatsAreSniffedBytesFirst()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, mime);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(image_assets::sniffImageFormat(bytes, name, mime), expected);
    }

    void uploadTypesComeFromTheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("png") << bytesOf("\x89PNG\r\n\x1a\n", 8) << some("image/png");
        QTest::newRow("tiff little-endian") << bytesOf("II*\0\0\0\0\0", 8) << some("image/tiff");
        QTest::newRow("tiff big-endian") << bytesOf("MM\0*\0\0\0\0", 8) << some("image/tiff");
        QTest::newRow("heic") << bytesOf("\0\0\0\x18"
                                         "ftypheic\0\0\0\0",
            16) << some("image/heic");
        QTest::newRow("text") << QByteArray("hello world, no picture") << none();
    }
    void uploadTypesComeFromTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(image_assets::mimeTypeForPicture(bytes, QStringLiteral("art.png")), expected);
    }

    void libraryBadges_data()
    {
        QTest::addColumn<std::optional<QString>>("mime");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("mime wins") << some("image/svg+xml") << "a.png" << some("SVG");
        QTest::newRow("mime jpeg") << some("image/jpeg") << "" << some("JPG");
        QTest::newRow("unknown mime falls to the name") << some("image/x-raw") << "a.bmp" << some("BMP");
        QTest::newRow("bmp mime is no badge word") << some("image/bmp") << "a" << none();
        QTest::newRow("nothing") << none() << "photo" << none();
    }
    void libraryBadges()
    {
        QFETCH(std::optional<QString>, mime);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(image_assets::libraryFormatLabel(mime, name), expected);
    }

    void brandFontNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::optional<QString>>("body");
        QTest::addColumn<std::optional<QString>>("heading");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<std::optional<QString>>("format");
        QTest::newRow("extra bold") << "Inter-ExtraBold.ttf" << some("Lora") << none() << "Inter"
                                    << "Extra Bold" << some("ttf");
        QTest::newRow("bold italic words") << "Inter-Bold-Italic.woff2" << none() << none() << "Inter"
                                           << "Bold Italic" << some("woff2");
        QTest::newRow("joined bold italic")
            << "Inter-BoldItalic.woff2" << none() << none() << "Inter BoldItalic"
            << "Bold Italic" << some("woff2");
        QTest::newRow("kit heading font")
            << "Playfair_Display.otf" << some("Lora") << some(" Playfair Display ") << "Playfair Display"
            << "Regular" << some("otf");
        QTest::newRow("kit body font first")
            << "lora-semibold.WOFF" << some("Lora") << some("Lora Serif") << "Lora"
            << "SemiBold" << some("woff");
        QTest::newRow("oblique without weight") << "Mono_Oblique.ttf" << none() << none() << "Mono"
                                                << "Regular Italic" << some("ttf");
        QTest::newRow("family that begins with a weight")
            << "Lighthouse-Bold.ttf" << none() << none() << "Lighthouse"
            << "Light" << some("ttf");
        QTest::newRow("weight word in the name reads as written")
            << "Bookman-Bold.otf" << none() << none() << "Bookman"
            << "Regular" << some("otf");
        QTest::newRow("only weight words") << "Bold.ttf" << none() << none() << "Bold"
                                           << "Bold" << some("ttf");
        QTest::newRow("hyphenated weight") << "Sans-Extra-Light.ttf" << none() << none() << "Sans Extra"
                                           << "Extra Light" << some("ttf");
        QTest::newRow("no font") << "brochure.pdf" << none() << none() << "brochure"
                                 << "Regular" << none();
        QTest::newRow("leading dot") << ".ttf" << none() << none() << ".ttf"
                                     << "Regular" << some("ttf");
    }
    void brandFontNames()
    {
        QFETCH(QString, file);
        QFETCH(std::optional<QString>, body);
        QFETCH(std::optional<QString>, heading);
        QFETCH(QString, family);
        QFETCH(QString, weight);
        QFETCH(std::optional<QString>, format);
        QCOMPARE(image_assets::resolveFontFamily(file, kitWith(body, heading)), family);
        QCOMPARE(image_assets::fontWeightLabel(file), weight);
        QCOMPARE(image_assets::fontFormatFromFileName(file), format);
    }

    void fontAndCanvasAssistCalls()
    {
        NetFixture f;
        QVERIFY(f.start());
        f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        const image_assets::EditorAssetsIO io(f.client.get());

        f.api.onJson("GET", "/fonts/catalog", 200, Json { { "families", { "Inter", "Lora" } } });
        QVERIFY(runTask(io.fontCatalog()) == Json::array({ "Inter", "Lora" }));
        f.api.clearRoutes();
        f.api.onJson("GET", "/fonts/catalog", 200, Json { { "data", Json::object() } });
        QVERIFY(runTask(io.fontCatalog()) == Json::array());

        f.api.onJson(
            "GET", "/fonts/font", 200, Json { { "data", { { "base64", "AAEC" }, { "format", "woff2" } } } });
        const image_assets::FontFile file
            = runTask(io.font(QStringLiteral("Playfair Display"), QStringLiteral("700")));
        QCOMPARE(file.base64, QStringLiteral("AAEC"));
        QCOMPARE(file.format, QStringLiteral("woff2"));
        QCOMPARE(
            f.api.lastRequest().queryValue(QStringLiteral("family")), QStringLiteral("Playfair Display"));
        QCOMPARE(f.api.lastRequest().queryValue(QStringLiteral("weight")), QStringLiteral("700"));
        f.api.clearRoutes();
        f.api.onJson("GET", "/fonts/font", 200, Json { { "data", { { "base64", "AAEC" } } } });
        QVERIFY_THROWS_EXCEPTION(
            ArtifactIOError, runTask(io.font(QStringLiteral("A"), QStringLiteral("400"))));
        QVERIFY(f.ui->events.isEmpty());

        f.api.onJson("POST", "/media/canvas-assist", 200,
            Json { { "data", { { "options", { { { "label", "Crop" } } } } } } });
        const Json options = runTask(io.canvasAssist(
            QStringLiteral(" tidy "), QStringLiteral("layout"), QString(), QStringLiteral("1 layer")));
        QCOMPARE(options.size(), size_t(1));
        QVERIFY(f.api.lastRequest().json()
            == (Json { { "ask", " tidy " }, { "mode", "layout" }, { "recipeSummary", "1 layer" } }));
        f.api.clearRoutes();
        f.api.onJson("POST", "/media/canvas-assist", 200, Json { { "data", { { "options", "none" } } } });
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(io.canvasAssist("a", "m", "QUJD", QString())));
        QVERIFY(f.api.lastRequest().json().contains("imageBase64"));
        f.api.clearRoutes();
        f.api.onJson("POST", "/media/canvas-assist", 200, Json { { "status", "success" } });
        QVERIFY(runTask(io.canvasAssist("a", "m", QString(), QString())) == Json::array());
    }
};

QTEST_MAIN(TstEditorModels)
#include "tst_editor_models.moc"
