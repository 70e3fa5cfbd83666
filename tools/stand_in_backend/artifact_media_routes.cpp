// The artifact panel's media on the general API host: a slide deck and a
// magazine issue (HTML), a picture, a PDF, a short video and a saved edit of
// it (a derived version with its composition recipe and versions) served as
// signed-looking links, the deck's versions with revert and export, the PDF
// export, and one broadcast review ("saga-demo") whose rows can be sent,
// held, edited and redrafted; its state lives as long as the stand-in.

#include "stand_in_audio.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

using Host = StandInBackend::Host;

const QByteArray mediaPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAEElEQVR4nGO4WeoBRww4OQB6HhMJMN5wZgAAAABJRU5ErkJggg==");

// A one-page PDF with a line of text, its cross-reference table counted
// from the bytes written.
QByteArray mediaPdf()
{
    QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 "
        "R >> >> >>",
        "<< /Length 44 >>\nstream\nBT /F1 18 Tf 40 100 Td (Quarterly report) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void appendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// A RIFF chunk: four-character id, little-endian length, body padded to an
// even length.
QByteArray riffChunk(const char* id, const QByteArray& body)
{
    QByteArray out(id, 4);
    appendLe32(out, quint32(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

QByteArray riffList(const char* type, const QByteArray& body)
{
    return riffChunk("LIST", QByteArray(type, 4) + body);
}

// One frame of the clip: a ball rolling across the picture over a
// progress line, so a person sees at a glance that it plays.
QByteArray clipFrameJpeg(int width, int height, int index, int frames)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(29, 36, 51));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(94, 129, 244));
    const int diameter = height / 3;
    const int x = (width - diameter) * index / std::max(1, frames - 1);
    painter.drawEllipse(x, (height - diameter) / 2, diameter, diameter);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(0, height - 6, width * (index + 1) / frames, 6);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return jpeg;
}

// A Motion-JPEG AVI (one video stream, every frame a key frame, with an
// index), which the platform players decode without any encoder on the
// machine that serves it.
QByteArray standInMotionJpegAvi(int width, int height, int fps, int frames)
{
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (int i = 0; i < frames; ++i) {
        jpegs << clipFrameJpeg(width, height, i, frames);
        largest = std::max(largest, quint32(jpegs.last().size()));
    }
    const quint32 count = quint32(frames);

    QByteArray avih; // main header
    appendLe32(avih, quint32(1000000 / fps));
    appendLe32(avih, largest * quint32(fps));
    appendLe32(avih, 0);
    appendLe32(avih, 0x10); // has an index
    appendLe32(avih, count);
    appendLe32(avih, 0);
    appendLe32(avih, 1); // streams
    appendLe32(avih, largest);
    appendLe32(avih, quint32(width));
    appendLe32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        appendLe32(avih, 0);

    QByteArray strh("vidsMJPG", 8); // stream header
    appendLe32(strh, 0);
    appendLe16(strh, 0);
    appendLe16(strh, 0);
    appendLe32(strh, 0);
    appendLe32(strh, 1); // scale
    appendLe32(strh, quint32(fps)); // rate
    appendLe32(strh, 0);
    appendLe32(strh, count);
    appendLe32(strh, largest);
    appendLe32(strh, 0xFFFFFFFF); // default quality
    appendLe32(strh, 0);
    appendLe16(strh, 0);
    appendLe16(strh, 0);
    appendLe16(strh, quint16(width));
    appendLe16(strh, quint16(height));

    QByteArray strf; // bitmap info header
    appendLe32(strf, 40);
    appendLe32(strf, quint32(width));
    appendLe32(strf, quint32(height));
    appendLe16(strf, 1);
    appendLe16(strf, 24);
    strf += QByteArray("MJPG", 4);
    appendLe32(strf, quint32(width * height * 3));
    for (int i = 0; i < 4; ++i)
        appendLe32(strf, 0);

    const QByteArray header = riffList("hdrl",
        riffChunk("avih", avih) + riffList("strl", riffChunk("strh", strh) + riffChunk("strf", strf)));
    QByteArray movie("movi", 4);
    QByteArray index;
    for (const QByteArray& jpeg : jpegs) {
        index += QByteArray("00dc", 4);
        appendLe32(index, 0x10); // key frame
        appendLe32(index, quint32(movie.size())); // from the "movi" tag
        appendLe32(index, quint32(jpeg.size()));
        movie += riffChunk("00dc", jpeg);
    }
    return riffChunk(
        "RIFF", QByteArray("AVI ", 4) + header + riffChunk("LIST", movie) + riffChunk("idx1", index));
}

QString deckPage(int version)
{
    return QStringLiteral(
        "<!doctype html><html><head><meta charset='utf-8'><title>Pitch</title><style>"
        "body{margin:0;font-family:sans-serif;background:#1d2433;color:#fff}"
        ".slide{display:none;height:100vh;align-items:center;justify-content:center;font-size:42px}"
        ".slide.on{display:flex}.slide-number-a{position:fixed;right:16px;bottom:12px;font-size:14px}"
        ".ed-topbar{background:#c00;padding:8px}</style></head><body>"
        "<div id='quiro-splash'>Loading…</div><div class='ed-topbar'>Editor chrome</div>"
        "<div class='slide on'>Vesk pitch (v%1)</div><div class='slide'>The problem</div>"
        "<div class='slide'>What we do</div><div class='slide'>Ask</div>"
        "<span class='slide-number-a'>1 / 4</span><script>"
        "var i=0,s=document.querySelectorAll('.slide'),n=document.querySelector('.slide-number-a');"
        // The document the editor reads and saves: the slides' texts, kept
        // in step with what is typed into them.
        "window.quiro={doc:{slides:Array.prototype.map.call(s,function(x){return x.textContent;})}};"
        "s.forEach(function(x,k){x.contentEditable='true';x.addEventListener('input',function(){"
        "window.quiro.doc.slides[k]=x.textContent;});});"
        "document.addEventListener('keydown',function(e){if(e.key==='ArrowRight'&&i<s.length-1)i++;"
        "else if(e.key==='ArrowLeft'&&i>0)i--;else return;"
        "s.forEach(function(x,k){x.classList.toggle('on',k===i)});n.textContent=(i+1)+' / '+s.length;});"
        "</script></body></html>")
        .arg(version);
}

QString magazinePage()
{
    return QStringLiteral("<!doctype html><html><head><meta charset='utf-8'><title>Issue</title><style>"
                          "body{font-family:Georgia,serif;max-width:640px;margin:32px auto;line-height:1.6}"
                          "</style></head><body><h1>The Spring Table</h1><p>Spring brings a new "
                          "sourdough, longer Saturday hours and a thank-you to everyone who voted.</p>"
                          "<p><a href='https://example.com/menu'>See the menu</a></p></body></html>");
}

struct ReviewRow {
    QString postId;
    QString name;
    QString phone;
    QString firstName;
    QString status = QStringLiteral("PENDING");
    bool flagged = false;
};

struct MediaState {
    int deckVersion = 2;
    QList<ReviewRow> rows;
    QString sagaStatus = QStringLiteral("AWAITING_REVIEW");

    MediaState()
    {
        const QStringList names { QStringLiteral("Ana Ruiz"), QStringLiteral("Ben Ode"),
            QStringLiteral("Chloe Park"), QStringLiteral("Dev Patel"), QStringLiteral("Eli Moss"),
            QStringLiteral("Fay Liu") };
        for (int i = 0; i < names.size(); ++i) {
            ReviewRow row;
            row.postId = QStringLiteral("post-%1").arg(i + 1);
            row.name = names[i];
            row.phone = QStringLiteral("+1 555 010%1").arg(i);
            row.firstName = names[i].section(QLatin1Char(' '), 0, 0);
            row.flagged = i == 4;
            rows << row;
        }
    }

    int released() const
    {
        int n = 0;
        for (const ReviewRow& row : rows)
            n += row.status == QLatin1String("COMPLETED") ? 1 : 0;
        return n;
    }

    Json page() const
    {
        Json list = Json::array();
        for (const ReviewRow& row : rows) {
            Json item { { "postId", row.postId.toStdString() },
                { "target", { { "name", row.name.toStdString() }, { "phone", row.phone.toStdString() } } },
                { "variables",
                    { { "first_name", row.firstName.toStdString() }, { "bakery", "Corner Bakery" } } },
                { "status", row.status.toStdString() } };
            if (row.flagged)
                item["flags"]
                    = Json::array({ { { "code", "no_consent" }, { "message", "No call consent on file" } } });
            if (row.status == QLatin1String("COMPLETED"))
                item["result"] = { { "callOutcome", "Left a voicemail" } };
            list.push_back(std::move(item));
        }
        const int total = int(rows.size());
        return Json { { "saga",
                          { { "id", "saga-demo" }, { "status", sagaStatus.toStdString() },
                              { "totalPosts", total }, { "releasedCount", released() },
                              { "reviewRequired", true } } },
            { "sections",
                Json::array({ { { "channel", "voice" }, { "mode", "personalized" },
                    { "header",
                        { { "script",
                            "Hi {{ first_name }}, this is {{bakery}} calling about your spring order." } } },
                    { "rows", list } } }) },
            { "page", { { "offset", 0 }, { "limit", 100 }, { "total", total } } } };
    }

    void finishIfDone()
    {
        for (const ReviewRow& row : rows) {
            if (row.status == QLatin1String("PENDING") && !row.flagged)
                return;
        }
        sagaStatus = QStringLiteral("COMPLETED");
    }
};

StandInReply mediaFile(const QByteArray& type, const QByteArray& body)
{
    StandInReply reply;
    reply.status = 200;
    reply.contentType = type;
    reply.body = body;
    return reply;
}

StandInReply ok()
{
    return StandInReply::json(200, Json { { "status", "success" }, { "data", Json::object() } });
}

} // namespace

Json standInMediaArtifacts(const StandInBackend& backend, const Json& like)
{
    struct MediaFile {
        const char* id;
        const char* kind;
        const char* fileName;
        const char* summary;
        const char* path;
    };
    static const MediaFile files[] = {
        { "deck-1", "deck", "Pitch", "The pitch deck", "pitch.quiro.html" },
        { "photo-1", "image", "photo.png", "The launch picture", "photo.png" },
        { "report-1", "pdf", "report.pdf", "The quarterly report", "report.pdf" },
        { "clip-1", "video", "launch.avi", "The launch clip", "launch.avi" },
        { "jingle-1", "audio", "jingle.wav", "The launch jingle", "jingle.wav" },
        { "clip-edit-1", "video", "launch (edited).avi", "The launch clip, trimmed and turned",
            "launch.avi" },
    };
    Json list = Json::array();
    for (const MediaFile& f : files) {
        Json artifact = like;
        artifact["artifactId"] = f.id;
        artifact["kind"] = f.kind;
        artifact["fileName"] = f.fileName;
        artifact["summary"] = f.summary;
        artifact["downloadUrl"] = json::toStd(backend.baseUrl(Host::api).toString()
            + QStringLiteral("/stand-in/media/") + QLatin1String(f.path) + QStringLiteral("?sig=stand-in"));
        list.push_back(artifact);
    }
    return list;
}

void registerArtifactMediaRoutes(StandInBackend& backend)
{
    auto state = std::make_shared<MediaState>();
    StandInRouter& api = backend.router(Host::api);
    const auto file = [&backend](const QString& name) -> QString {
        return backend.baseUrl(Host::api).toString() + QStringLiteral("/stand-in/media/") + name
            + QStringLiteral("?sig=stand-in");
    };

    api.on("GET", QStringLiteral("/stand-in/media/pitch.quiro.html"),
        [state](const StandInRequest&) { return StandInReply::html(200, deckPage(state->deckVersion)); });
    api.on("GET", QStringLiteral("/stand-in/media/issue.magazine.html"),
        [](const StandInRequest&) { return StandInReply::html(200, magazinePage()); });
    api.on("GET", QStringLiteral("/stand-in/media/photo.png"),
        [](const StandInRequest&) { return mediaFile("image/png", mediaPng); });
    api.on("GET", QStringLiteral("/stand-in/media/report.pdf"),
        [](const StandInRequest&) { return mediaFile("application/pdf", mediaPdf()); });
    // Three seconds at 12 frames a second, made once.
    api.on("GET", QStringLiteral("/stand-in/media/launch.avi"), [](const StandInRequest& request) {
        static const QByteArray clip = standInMotionJpegAvi(320, 180, 12, 36);
        return StandInReply::media(request, "video/x-msvideo", clip);
    });

    // Four seconds of a tone that swells and fades, for the audio editor's waveform.
    api.on("GET", QStringLiteral("/stand-in/media/jingle.wav"), [](const StandInRequest& request) {
        static const QByteArray jingle = [] {
            constexpr int rate = 8000;
            QByteArray pcm;
            for (int i = 0; i < rate * 4; ++i) {
                const double t = double(i) / rate;
                const double envelope = std::sin(3.14159265 * t / 4.0);
                const auto sample = qint16(12000.0 * envelope * std::sin(2 * 3.14159265 * 440.0 * t));
                pcm.append(char(sample & 0xff));
                pcm.append(char((sample >> 8) & 0xff));
            }
            return monoWav16(pcm, rate);
        }();
        return StandInReply::media(request, "audio/wav", jingle);
    });

    // The saved edit of the clip: its record names the recipe, the recipe's
    // record its file, and its versions start at the original clip. The
    // recipe's music file is not on any computer, so a reopen leaves it out.
    api.on("GET", QStringLiteral("/documents/clip-edit-1"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "clip-edit-1" }, { "fileName", "launch (edited).avi" }, { "fileType", "video" },
                        { "createdAt", "2026-12-12T10:00:00Z" },
                        { "metadata", { { "recipeFileId", "clip-edit-1-recipe" } } } } } });
    });
    api.on("GET", QStringLiteral("/documents/clip-edit-1-recipe"),
        [&backend, file](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "id", "clip-edit-1-recipe" }, { "fileName", "launch (edited).recipe.json" },
                            { "fileType", "json" }, { "createdAt", "2026-12-12T10:00:00Z" },
                            { "documentUrl",
                                file(QStringLiteral("clip-edit-1.recipe.json")).toStdString() } } } });
        });
    api.on("GET", QStringLiteral("/stand-in/media/clip-edit-1.recipe.json"), [](const StandInRequest&) {
        const Json transform { { "x", 0 }, { "y", 0 }, { "scale", 1 }, { "rotation", 90 }, { "flipH", true },
            { "flipV", false }, { "opacity", 1 } };
        const Json clip { { "id", "c1" }, { "assetId", "clip-1" }, { "assetKind", "video" }, { "start", 0 },
            { "sourceIn", 500 }, { "sourceOut", 2500 }, { "transform", transform },
            { "crop", { { "left", 0 }, { "top", 0 }, { "right", 0 }, { "bottom", 0 } } }, { "speed", 1.5 },
            { "gain", 0.6 },
            { "provenance", { { "producer", "manual-edit" }, { "operationName", "video_edit.parametric" } } },
            { "metadata", { { "trimEndWasOpen", false } } } };
        const Json music {
            { "id", "m1" }, { "assetId", nullptr }, { "assetKind", "audio" }, { "start", 0 }, { "gain", 0.5 },
            { "metadata", { { "name", "applause.mp3" }, { "localPath", "nuvoro_music_stand-in-gone.mp3" } } }
        };
        const Json recipe { { "schema", "videoCompositionV1" },
            { "canvas", { { "preset", "landscape" }, { "width", 320 }, { "height", 180 }, { "fps", 30 } } },
            { "tracks",
                Json::array({ Json {
                                  { "id", "t1" }, { "kind", "video" }, { "clips", Json::array({ clip }) } },
                    Json { { "id", "t2" }, { "kind", "audio" }, { "clips", Json::array({ music }) } } }) } };
        return mediaFile("application/json", json::dump(recipe));
    });
    api.on("GET", QStringLiteral("/documents/clip-edit-1/versions"),
        [&backend, file](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string clip = file(QStringLiteral("launch.avi")).toStdString();
            const Json rows = Json::array(
                { { { "artifactId", "clip-1" }, { "kind", "video" }, { "fileName", "launch.avi" },
                      { "role", "CREATED" }, { "downloadUrl", clip }, { "boundAt", "2026-12-11T10:00:00Z" } },
                    { { "artifactId", "clip-edit-1" }, { "kind", "video" },
                        { "fileName", "launch (edited).avi" }, { "role", "DERIVED" },
                        { "parentArtifactId", "clip-1" }, { "downloadUrl", clip },
                        { "boundAt", "2026-12-12T10:00:00Z" } } });
            return StandInReply::json(200, Json { { "status", "success" }, { "data", rows } });
        });

    api.on("GET", QStringLiteral("/documents/deck-1/versions"),
        [&backend, state, file](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json rows = Json::array();
            for (int v = 1; v <= state->deckVersion; ++v) {
                rows.push_back(
                    { { "artifactId",
                          v == state->deckVersion ? "deck-1"
                                                  : QStringLiteral("deck-1-v%1").arg(v).toStdString() },
                        { "downloadUrl", file(QStringLiteral("pitch.quiro.html")).toStdString() },
                        { "fileName", QStringLiteral("Pitch v%1.quiro.html").arg(v).toStdString() },
                        { "boundAt",
                            QStringLiteral("2026-12-%1T10:00:00Z")
                                .arg(10 + v, 2, 10, QLatin1Char('0'))
                                .toStdString() } });
            }
            return StandInReply::json(200, Json { { "status", "success" }, { "data", rows } });
        });
    api.on("POST", QStringLiteral("/documents/deck/:id/revert/:version"),
        [&backend, state, file](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            ++state->deckVersion;
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "fileId", "deck-1" },
                            { "downloadUrl", file(QStringLiteral("pitch.quiro.html")).toStdString() },
                            { "fingerprint",
                                QStringLiteral("deck-hash-%1").arg(state->deckVersion).toStdString() },
                            { "fileName", "Pitch.quiro.html" } } } });
        });
    // Saving the deck makes a new version; a save against an older version
    // than the one held (its "X-Expected-Hash") is refused as stale.
    // The deck's record, with the hash of the version held, so an editor
    // that reloaded after a conflict still saves against it.
    api.on(
        "GET", QStringLiteral("/documents/deck-1"), [&backend, state, file](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "id", "deck-1" }, { "fileName", "Pitch.quiro.html" }, { "fileType", "deck" },
                            { "documentUrl", file(QStringLiteral("pitch.quiro.html")).toStdString() },
                            { "createdAt", "2026-01-01T00:00:00Z" },
                            { "contentHash",
                                QStringLiteral("deck-hash-%1").arg(state->deckVersion).toStdString() } } } });
        });
    api.on(
        "PUT", QStringLiteral("/documents/deck/:id"), [&backend, state, file](const StandInRequest& request) {
            // The library's own decks are saved by the documents routes.
            if (request.params.value(QStringLiteral("id")) != u"deck-1")
                return StandInReply::passOn();
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (!request.json().contains("docJson") || !request.json()["docJson"].is_object())
                return StandInReply::error(
                    400, QStringLiteral("bad_request"), QStringLiteral("docJson is required."));
            // A save whose slides mention "conflict" stands for a change made elsewhere.
            if (QString::fromStdString(request.json()["docJson"].dump()).contains(QStringLiteral("conflict")))
                return StandInReply::error(409, QStringLiteral("stale"),
                    QStringLiteral("Someone saved this presentation after you opened it."));
            const QByteArray expected = request.header("X-Expected-Hash");
            const QString current = QStringLiteral("deck-hash-%1").arg(state->deckVersion);
            if (!expected.isEmpty() && QString::fromUtf8(expected) != current) {
                return StandInReply::error(409, QStringLiteral("stale"),
                    QStringLiteral("Someone saved this presentation after you opened it."));
            }
            ++state->deckVersion;
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "fileId", "deck-1" },
                            { "downloadUrl", file(QStringLiteral("pitch.quiro.html")).toStdString() },
                            { "fingerprint",
                                QStringLiteral("deck-hash-%1").arg(state->deckVersion).toStdString() },
                            { "fileName", "Pitch.quiro.html" } } } });
        });
    // Background removal: the picture comes back as a PNG whose pixels
    // near its top-left corner's colour are see-through.
    api.on(
        "POST", QStringLiteral("/media/remove-background-bytes"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            const Json* text = json::find(body, "imageBase64");
            const auto decoded = text && text->is_string()
                ? QByteArray::fromBase64Encoding(QByteArray::fromStdString(text->get<std::string>()),
                    QByteArray::AbortOnBase64DecodingErrors)
                : QByteArray::FromBase64Result {};
            QImage image;
            if (!decoded || !image.loadFromData(*decoded))
                return StandInReply::error(
                    400, QStringLiteral("bad_image"), QStringLiteral("The picture could not be read."));
            image = image.convertToFormat(QImage::Format_ARGB32);
            const QColor ground = image.pixelColor(0, 0);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = line[x];
                    const int distance = qAbs(qRed(pixel) - ground.red())
                        + qAbs(qGreen(pixel) - ground.green()) + qAbs(qBlue(pixel) - ground.blue());
                    if (distance < 48)
                        line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 0);
                }
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data", { { "imageBase64", png.toBase64().toStdString() } } } });
        });
    api.on("POST", QStringLiteral("/documents/deck/:id/export"),
        [&backend, file](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            if (request.query.queryItemValue(QStringLiteral("format")) == QLatin1String("png"))
                return StandInReply::error(
                    501, QStringLiteral("unavailable"), QStringLiteral("Image export is switched off here."));
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "downloadUrl", file(QStringLiteral("report.pdf")).toStdString() },
                            { "fileName", "" } } } });
        });
    api.on(
        "POST", QStringLiteral("/documents/magazine/:id/export"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return mediaFile("application/pdf", mediaPdf());
        });

    api.on("GET", QStringLiteral("/broadcast/saga/saga-demo/review"),
        [&backend, state](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200, Json { { "status", "success" }, { "data", state->page() } });
        });
    api.on("POST", QStringLiteral("/broadcast/saga/saga-demo/release"),
        [&backend, state](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = json::parse(request.body).value_or(Json::object());
            const std::string scope = body.value("scope", std::string());
            QStringList ids;
            if (const Json* list = json::find(body, "postIds"); list && list->is_array()) {
                for (const Json& id : *list)
                    ids << json::printed(id);
            }
            int canary = int(body.value("canaryCount", 0));
            for (ReviewRow& row : state->rows) {
                if (row.status != QLatin1String("PENDING") || row.flagged)
                    continue;
                const bool send = scope == "remainder" || (scope == "selected" && ids.contains(row.postId))
                    || (scope == "all-unflagged" && canary-- > 0);
                if (send)
                    row.status = QStringLiteral("COMPLETED");
            }
            state->finishIfDone();
            return ok();
        });
    api.on("POST", QStringLiteral("/broadcast/saga/saga-demo/cancel"),
        [&backend, state](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            for (ReviewRow& row : state->rows) {
                if (row.status == QLatin1String("PENDING"))
                    row.status = QStringLiteral("EXPIRED");
            }
            state->sagaStatus = QStringLiteral("ABANDONED");
            return ok();
        });
    api.on("POST", QStringLiteral("/broadcast/saga/saga-demo/regenerate"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return ok();
        });
    api.on("PATCH", QStringLiteral("/broadcast/saga/saga-demo/posts/:post"),
        [&backend, state](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const QString postId = request.params.value(QStringLiteral("post"));
            const Json body = json::parse(request.body).value_or(Json::object());
            for (ReviewRow& row : state->rows) {
                if (row.postId != postId)
                    continue;
                if (body.value("skip", false))
                    row.status = QStringLiteral("EXPIRED");
                if (const Json* fields = json::find(body, "fields"); fields && fields->is_object()) {
                    if (const auto name = json::lenientString(*fields, "first_name"))
                        row.firstName = *name;
                }
                return ok();
            }
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such post"));
        });
}
