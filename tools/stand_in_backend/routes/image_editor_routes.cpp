// The image editor's side of the stand-in: the launch picture ("photo-1",
// no stored recipe) and a poster with one, pictures of each format by id
// (an SVG, a WebP, and a PNG whose MIME type says JPEG), the files of the
// default brand kit (logo, monogram, watermark and two brand fonts named
// after their weights; the kits themselves are the profile routes'), the
// font catalogue and its fonts (the bundled faces), and canvas assist with
// three suggestions. Background
// removal and the derived-version save are the artifact routes'.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace {

using Host = StandInBackend::Host;

QByteArray pictureBytes(const QSize& size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    {
        QPainter p(&image);
        p.setBrush(colour.lighter(160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

const QByteArray logoSvg = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" "
    "height=\"120\" viewBox=\"0 0 120 120\"><circle cx=\"60\" cy=\"60\" r=\"54\" fill=\"#1f3a5f\"/><text "
    "x=\"60\" "
    "y=\"74\" font-size=\"40\" text-anchor=\"middle\" fill=\"#ffffff\" "
    "font-family=\"sans-serif\">V</text></svg>\n");

// A bundled face, read from the source tree when the stand-in runs there.
QByteArray bundledFont(const QString& name)
{
    for (const QString& folder : { QStringLiteral("assets/fonts/"), QStringLiteral("../assets/fonts/") }) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return QByteArrayLiteral("stand-in font ") + name.toUtf8();
}

struct EditorFile {
    const char* id;
    const char* fileName;
    const char* mimeType;
    QByteArray body;
    Json metadata;
};

Json recordOf(const EditorFile& file, const QString& base)
{
    Json record { { "id", file.id }, { "fileName", file.fileName }, { "fileType", "image" },
        { "mimeType", file.mimeType },
        { "documentUrl",
            json::toStd(base + QStringLiteral("/stand-in/editor-files/") + QLatin1String(file.id)
                + QStringLiteral("?sig=stand-in")) },
        { "processingStatus", "READY" }, { "size", file.body.size() },
        { "createdAt", "2026-03-01T09:00:00Z" } };
    if (!file.metadata.is_null())
        record["metadata"] = file.metadata;
    return record;
}

} // namespace

void registerImageEditorRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(Host::api);
    auto files = std::make_shared<QList<EditorFile>>();
    const QByteArray recipe = json::dump(Json { { "version", 1 }, { "rotation", 90 }, { "crop", nullptr },
        { "layers",
            Json::array(
                { Json { { "kind", "text" }, { "text", "Spring sale" }, { "family", "" }, { "weight", "700" },
                    { "size", 64 }, { "color", "#ffffff" }, { "x", 40 }, { "y", 40 } } }) } });
    *files = {
        { "photo-1", "photo.png", "image/png", QByteArray(), Json { { "recipeFileId", "" } } },
        { "poster-1", "poster.png", "image/png",
            pictureBytes(QSize(800, 600), QColor(0x2f, 0x6f, 0x9f), "PNG"),
            Json { { "recipeFileId", "poster-1-recipe" } } },
        { "poster-1-recipe", "poster.recipe.json", "application/json", recipe, Json() },
        { "lib-svg", "badge.svg", "image/svg+xml", logoSvg, Json() },
        { "lib-webp", "texture.webp", "image/webp",
            pictureBytes(QSize(320, 240), QColor(0x9f, 0x4f, 0x2f), "WEBP"), Json() },
        // The MIME type lies: the bytes are a PNG.
        { "lib-liar", "sunset.jpg", "image/jpeg",
            pictureBytes(QSize(400, 300), QColor(0xd9, 0x75, 0x48), "PNG"), Json() },
        { "brand-logo", "logo.svg", "image/svg+xml", logoSvg, Json() },
        { "brand-monogram", "monogram.png", "image/png",
            pictureBytes(QSize(512, 512), QColor(0x1f, 0x3a, 0x5f), "PNG"), Json() },
        { "brand-watermark", "watermark.png", "image/png",
            pictureBytes(QSize(1600, 400), QColor(0x80, 0x80, 0x80, 0x80), "PNG"), Json() },
        { "brand-font-bold", "Inter-Bold.otf", "font/otf", bundledFont(QStringLiteral("Inter-Bold.otf")),
            Json() },
        { "brand-font-light", "Inter-Light.otf", "font/otf", bundledFont(QStringLiteral("Inter-Light.otf")),
            Json() },
    };
    const auto find = [files](const QString& id) -> const EditorFile* {
        for (const EditorFile& file : *files)
            if (QLatin1String(file.id) == id)
                return &file;
        return nullptr;
    };

    api.on("GET", QStringLiteral("/documents/:id"), [&backend, find](const StandInRequest& request) {
        const EditorFile* file = find(request.params.value(QStringLiteral("id")));
        if (!file)
            return StandInReply::passOn();
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data", recordOf(*file, backend.baseUrl(Host::api).toString()) } });
    });
    api.on("GET", QStringLiteral("/stand-in/editor-files/:id"), [find](const StandInRequest& request) {
        const EditorFile* file = find(request.params.value(QStringLiteral("id")));
        if (!file || file->body.isEmpty())
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such file."));
        StandInReply reply;
        reply.contentType = file->mimeType;
        reply.body = file->body;
        return reply;
    });
    api.on("GET", QStringLiteral("/fonts/catalog"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "families",
                        Json::array(
                            { Json { { "family", "Inter" }, { "weights", { 300, 400, 500, 600, 700 } } },
                                Json { { "family", "DejaVu Sans Mono" },
                                    { "weights", { 400, 700 } } } }) } } } });
    });
    api.on("GET", QStringLiteral("/fonts/font"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString family = request.queryValue(QStringLiteral("family"));
        const int weight = request.queryValue(QStringLiteral("weight")).toInt();
        QString file;
        if (family == u"Inter")
            file = weight >= 700 ? QStringLiteral("Inter-Bold.otf")
                : weight >= 600  ? QStringLiteral("Inter-SemiBold.otf")
                : weight >= 500  ? QStringLiteral("Inter-Medium.otf")
                : weight <= 300  ? QStringLiteral("Inter-Light.otf")
                                 : QStringLiteral("Inter-Regular.otf");
        else if (family == u"DejaVu Sans Mono")
            file = weight >= 700 ? QStringLiteral("DejaVuSansMono-Bold.ttf")
                                 : QStringLiteral("DejaVuSansMono.ttf");
        else
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("That font isn't in the catalogue."));
        const QByteArray bytes = bundledFont(file);
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "base64", bytes.toBase64().toStdString() },
                        { "format", file.endsWith(u".ttf") ? "ttf" : "otf" } } } });
    });
    api.on("POST", QStringLiteral("/media/canvas-assist"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const std::string ask = body.value("ask", std::string());
        Json options = Json::array(
            { Json { { "title", "Move the headline to the top third" }, { "mode", body.value("mode", "") } },
                Json { { "title", "Use Navy behind the text for contrast" } },
                Json { { "title", "Crop to 4:5 for the feed: " + ask } } });
        return StandInReply::json(
            200, Json { { "status", "success" }, { "data", { { "options", options } } } });
    });
}
