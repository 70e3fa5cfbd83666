// The documents library for every signed-in account: about 75 documents of
// every format (JSON, YAML, log and zip among them), two failed and one
// processing (ready a few seconds later, as after a reprocess), both
// origins, several uploaders and tags; filtered and paged as the library
// asks, with its counts. The record read (two projects' manuscripts,
// savable notes with a content hash), the files themselves, delete, the project context and a team of 70
// members of whom a few may see the files, with the batch read. Two decks
// in the library open in the deck editor: their pages expose the slides to
// the editor's scripts, a save is checked against the hash of the version
// held (409 with a message when it is older, or when the slides mention
// "conflict"), and the record read gives the current hash.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QUrlQuery>

#include <memory>

namespace {

struct LibraryDoc {
    QString id;
    QString fileName;
    QString fileType;
    QString mimeType;
    QString format; // the filter key: images, videos, documents, data, or ""
    QString status; // READY, FAILED, PROCESSING
    QString error;
    QString origin; // UPLOAD, AGENT
    QString uploaderId;
    QString uploaderName;
    QStringList tags;
    qint64 size = 0;
    int hoursAgo = 0;
    bool canSave = false;
    bool manuscript = false;
    QString projectId; // a manuscript's project
    // When a PROCESSING document is READY (ms since the epoch).
    qint64 readyAtMs = 0;
    QByteArray body;
    // A deck's slides and its version (saves count up); decks only.
    QStringList slides;
    int deckVersion = 1;
    bool isDeck() const { return fileType == u"deck"; }
};

// How long an upload or a reprocess takes to finish processing.
constexpr qint64 kProcessingMs = 3000;

struct Library {
    QList<LibraryDoc> docs;
    QSet<QString> deleted;

    // Documents whose processing time is over are READY.
    void settle()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (LibraryDoc& doc : docs) {
            if (doc.status == u"PROCESSING" && doc.readyAtMs <= now)
                doc.status = QStringLiteral("READY");
        }
    }
};

QByteArray textFor(const QString& name, int n)
{
    if (name.endsWith(u".json"))
        return QByteArrayLiteral("{\"campaign\":\"spring\",\"budget\":") + QByteArray::number(1000 + n)
            + QByteArrayLiteral(",\"channels\":[\"instagram\",\"email\"]}");
    if (name.endsWith(u".yaml") || name.endsWith(u".yml"))
        return QByteArrayLiteral("campaign: spring\nchannels:\n  - instagram\n  - email\n");
    if (name.endsWith(u".log"))
        return QByteArrayLiteral(
            "2026-03-10 09:00:01 INFO sync started\n2026-03-10 09:00:04 INFO 212 rows\n");
    if (name.endsWith(u".csv"))
        return QByteArrayLiteral("channel,reach\ninstagram,1200\nemail,860\n");
    return QByteArrayLiteral("# ") + name.toUtf8()
        + QByteArrayLiteral(
            "\n\nNotes kept in the library.\n\n## Next steps\n\n- Review the draft\n- Share it\n");
}

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString deckHash(const LibraryDoc& doc)
{
    return QStringLiteral("%1-hash-%2").arg(doc.id).arg(doc.deckVersion);
}

// A deck page as the editor sees it: one slide on show (arrow keys move),
// each editable, and `window.quiro.doc` holding the slides' texts in step
// with what is typed.
QByteArray deckPageOf(const LibraryDoc& doc)
{
    QString slides;
    for (qsizetype i = 0; i < doc.slides.size(); ++i)
        slides += QStringLiteral("<div class='slide%1'>%2</div>")
                      .arg(i == 0 ? QStringLiteral(" on") : QString(), htmlEscaped(doc.slides.at(i)));
    return QStringLiteral(
        "<!doctype html><html><head><meta charset='utf-8'><title>%1</title><style>"
        "body{margin:0;font-family:sans-serif;background:#1d2433;color:#fff}"
        ".slide{display:none;height:100vh;align-items:center;justify-content:center;font-size:42px;"
        "padding:0 48px;text-align:center}"
        ".slide.on{display:flex}.slide-number-a{position:fixed;right:16px;bottom:12px;font-size:14px}"
        "</style></head><body><div id='quiro-splash'>Loading…</div>%2"
        "<span class='slide-number-a'>1 / %3</span><script>"
        "var i=0,s=document.querySelectorAll('.slide'),n=document.querySelector('.slide-number-a');"
        "window.quiro={doc:{slides:Array.prototype.map.call(s,function(x){return x.textContent;})}};"
        "s.forEach(function(x,k){x.contentEditable='true';x.addEventListener('input',function(){"
        "window.quiro.doc.slides[k]=x.textContent;});});"
        "document.addEventListener('keydown',function(e){if(e.target&&e.target.isContentEditable)return;"
        "if(e.key==='ArrowRight'&&i<s.length-1)i++;else if(e.key==='ArrowLeft'&&i>0)i--;else return;"
        "s.forEach(function(x,k){x.classList.toggle('on',k===i)});n.textContent=(i+1)+' / '+s.length;});"
        "</script></body></html>")
        .arg(htmlEscaped(doc.fileName), slides)
        .arg(doc.slides.size())
        .toUtf8();
}

Library seedLibrary()
{
    Library library;
    struct Kind {
        const char* ext;
        const char* type;
        const char* mime;
        const char* format;
    };
    const Kind kinds[] = {
        { "pdf", "pdf", "application/pdf", "documents" },
        { "md", "markdown", "text/markdown", "" },
        { "csv", "csv", "text/csv", "data" },
        { "xlsx", "xlsx", "application/vnd.ms-excel", "data" },
        { "png", "image", "image/png", "images" },
        { "jpg", "image", "image/jpeg", "images" },
        { "mp4", "video", "video/mp4", "videos" },
        { "docx", "docx", "application/msword", "documents" },
        { "pptx", "pptx", "application/vnd.ms-powerpoint", "documents" },
        { "json", "json", "application/json", "" },
        { "yaml", "yaml", "text/yaml", "" },
        { "log", "log", "text/plain", "" },
        { "zip", "zip", "application/zip", "" },
        { "txt", "text", "text/plain", "" },
    };
    const char* stems[] = { "Spring campaign", "Q3 plan", "Supporter list", "Budget", "Event photo",
        "Launch video", "Press release", "Board deck", "Settings", "Sync log", "Archive", "Meeting notes",
        "Menu", "Volunteer rota", "Donor report" };
    const std::pair<const char*, const char*> uploaders[]
        = { { "user-owner", "Sam Rivera" }, { "user-priya", "Priya Raman" }, { "user-jon", "Jon Park" } };
    const char* tagSets[][4] = { { "campaign", "spring", "draft", "2026" }, { "finance", "", "", "" },
        { "", "", "", "" }, { "press", "launch", "", "" } };
    for (int i = 0; i < 75; ++i) {
        const Kind& kind = kinds[i % 14];
        LibraryDoc doc;
        doc.id = QStringLiteral("lib-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        doc.fileName = QStringLiteral("%1 %2.%3")
                           .arg(QString::fromLatin1(stems[i % 15]))
                           .arg(i + 1)
                           .arg(QString::fromLatin1(kind.ext));
        doc.fileType = QString::fromLatin1(kind.type);
        doc.mimeType = QString::fromLatin1(kind.mime);
        doc.format = QString::fromLatin1(kind.format);
        doc.status = QStringLiteral("READY");
        doc.origin = i % 3 == 0 ? QStringLiteral("AGENT") : QStringLiteral("UPLOAD");
        const auto& uploader = uploaders[i % 3];
        doc.uploaderId = QString::fromLatin1(uploader.first);
        doc.uploaderName = QString::fromLatin1(uploader.second);
        for (const char* tag : tagSets[i % 4]) {
            if (*tag)
                doc.tags << QString::fromLatin1(tag);
        }
        doc.size = 900 + qint64(i) * 73'411;
        doc.hoursAgo = i * 5;
        doc.canSave = QStringList { "md", "txt", "csv" }.contains(QString::fromLatin1(kind.ext));
        doc.body = textFor(doc.fileName, i);
        library.docs << doc;
    }
    // The telling rows.
    library.docs[0].fileName = QStringLiteral("The long road (manuscript).md");
    library.docs[0].fileType = QStringLiteral("markdown");
    library.docs[0].mimeType = QStringLiteral("text/markdown");
    library.docs[0].manuscript = true;
    library.docs[0].projectId = QStringLiteral("proj-road");
    library.docs[0].canSave = true;
    library.docs[0].body = QByteArrayLiteral(
        "# The long road\n\n## Chapter one\n\nIt began on a Tuesday.\n\n## Chapter two\n\n"
        "Nobody expected the rain.\n");
    library.docs[2].status = QStringLiteral("FAILED");
    library.docs[2].error = QStringLiteral("  The spreadsheet has a sheet we couldn't read.  ");
    library.docs[5].status = QStringLiteral("FAILED");
    library.docs[5].error = QStringLiteral("   ");
    library.docs[7].status = QStringLiteral("PROCESSING");
    library.docs[7].readyAtMs = QDateTime::currentMSecsSinceEpoch() + kProcessingMs;
    // The manuscript of the planning routes' "Catering brochure" project.
    LibraryDoc brochure = library.docs[0];
    brochure.id = QStringLiteral("file-77");
    brochure.fileName = QStringLiteral("Catering brochure.md");
    brochure.projectId = QStringLiteral("proj-2");
    brochure.hoursAgo = 26;
    brochure.body
        = QByteArrayLiteral("# Catering brochure\n\n## Platters\n\nSweet and savoury, for ten or "
                            "for a hundred.\n\n## Ordering\n\nTwo days ahead, by phone or online.\n");
    library.docs << brochure;
    // Two decks for the deck editor.
    const struct {
        const char* id;
        const char* name;
        QStringList slides;
        int hoursAgo;
    } decks[] = {
        { "lib-deck-board", "Board update.quiro.html",
            { "Board update, spring", "Where we stand", "Money in, money out", "What we ask of you" }, 2 },
        { "lib-deck-volunteers", "Volunteer welcome.quiro.html",
            { "Welcome aboard", "How a shift runs", "Who to call" }, 30 },
    };
    QList<LibraryDoc> decksFirst;
    for (const auto& d : decks) {
        LibraryDoc doc;
        doc.id = QString::fromLatin1(d.id);
        doc.fileName = QString::fromLatin1(d.name);
        doc.fileType = QStringLiteral("deck");
        doc.mimeType = QStringLiteral("text/html");
        doc.format = QStringLiteral("documents");
        doc.status = QStringLiteral("READY");
        doc.origin = QStringLiteral("AGENT");
        doc.uploaderId = QStringLiteral("user-owner");
        doc.uploaderName = QStringLiteral("Sam Rivera");
        doc.tags = QStringList { QStringLiteral("deck") };
        doc.size = 48'200;
        doc.hoursAgo = d.hoursAgo;
        doc.slides = d.slides;
        decksFirst << doc;
    }
    library.docs = decksFirst + library.docs;
    return library;
}

QString hashOf(const QByteArray& body)
{
    return QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
}

Json recordOf(const LibraryDoc& doc, const QString& base)
{
    Json tags = Json::array();
    for (const QString& tag : doc.tags)
        tags.push_back(json::toStd(tag));
    Json record { { "id", json::toStd(doc.id) }, { "fileName", json::toStd(doc.fileName) },
        { "fileType", json::toStd(doc.fileType) }, { "mimeType", json::toStd(doc.mimeType) },
        { "size", doc.size }, { "tags", tags }, { "processingStatus", json::toStd(doc.status) },
        { "origin", json::toStd(doc.origin) },
        { "uploadedBy",
            { { "userId", json::toStd(doc.uploaderId) }, { "name", json::toStd(doc.uploaderName) } } },
        { "createdAt",
            QDateTime::currentDateTimeUtc()
                .addSecs(-3600LL * doc.hoursAgo)
                .toString(Qt::ISODate)
                .toStdString() },
        { "canSave", doc.canSave } };
    if (!doc.error.isEmpty())
        record["processingError"] = json::toStd(doc.error);
    if (doc.status == u"READY")
        record["documentUrl"] = json::toStd(base + QStringLiteral("/stand-in/library/") + doc.id
            + (doc.isDeck() ? QStringLiteral("?v=%1").arg(doc.deckVersion) : QString()));
    if (doc.isDeck())
        record["contentHash"] = json::toStd(deckHash(doc));
    else if (doc.canSave)
        record["contentHash"] = json::toStd(hashOf(doc.body));
    Json metadata = Json::object();
    if (doc.manuscript) {
        metadata["manuscript"] = true;
        metadata["projectId"] = json::toStd(doc.projectId);
    }
    record["metadata"] = metadata;
    return record;
}

} // namespace

void registerDocumentsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    auto library = std::make_shared<Library>(seedLibrary());

    api.on("GET", QStringLiteral("/documents/available"), [&backend, library](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QUrlQuery& query = request.query;
        const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
        const int limit = std::clamp(query.queryItemValue(QStringLiteral("limit")).toInt(), 1, 100);
        const QString status = query.queryItemValue(QStringLiteral("status"));
        const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).toLower();
        const QStringList formats
            = query.queryItemValue(QStringLiteral("formats")).split(u',', Qt::SkipEmptyParts);
        const QString origin = query.queryItemValue(QStringLiteral("origin"));
        library->settle();
        QList<const LibraryDoc*> matching;
        Json counts { { "total", 0 }, { "uploads", 0 }, { "createdInChat", 0 }, { "needsAttention", 0 } };
        for (const LibraryDoc& doc : library->docs) {
            if (library->deleted.contains(doc.id))
                continue;
            counts["total"] = counts["total"].get<int>() + 1;
            const char* side = doc.origin == u"AGENT" ? "createdInChat" : "uploads";
            counts[side] = counts[side].get<int>() + 1;
            if (doc.status == u"FAILED")
                counts["needsAttention"] = counts["needsAttention"].get<int>() + 1;
            if (!status.isEmpty() && doc.status != status)
                continue;
            if (!search.isEmpty() && !doc.fileName.toLower().contains(search))
                continue;
            if (!formats.isEmpty() && !formats.contains(doc.format))
                continue;
            if (!origin.isEmpty() && doc.origin != origin)
                continue;
            matching << &doc;
        }
        const QString base = backend.baseUrl(StandInBackend::Host::api).toString();
        Json items = Json::array();
        for (qsizetype i = qsizetype(page - 1) * limit;
             i < std::min<qsizetype>(matching.size(), qsizetype(page) * limit); ++i)
            items.push_back(recordOf(*matching[i], base));
        const int total = int(matching.size());
        const int pages = (total + limit - 1) / limit;
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "items", items },
                        { "pagination",
                            { { "page", page }, { "limit", limit }, { "total", total },
                                { "totalPages", pages }, { "hasMore", page < pages },
                                { "hasPrevious", page > 1 } } },
                        { "counts", counts } } } });
    });

    api.on("GET", QStringLiteral("/documents/:id"), [&backend, library](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString id = request.params.value(QStringLiteral("id"));
        library->settle();
        if (library->deleted.contains(id))
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such document"));
        for (const LibraryDoc& doc : library->docs) {
            if (doc.id == id)
                return StandInReply::json(200,
                    Json { { "status", "success" },
                        { "data", recordOf(doc, backend.baseUrl(StandInBackend::Host::api).toString()) } });
        }
        return StandInReply::passOn();
    });

    api.on("GET", QStringLiteral("/stand-in/library/:id"), [library](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (const LibraryDoc& doc : library->docs) {
            if (doc.id == id) {
                StandInReply reply;
                reply.contentType = doc.mimeType.toUtf8();
                reply.body = doc.isDeck() ? deckPageOf(doc) : doc.body;
                return reply;
            }
        }
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such file."));
    });

    api.on("DELETE", QStringLiteral("/documents/:id"), [&backend, library](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        library->deleted.insert(request.params.value(QStringLiteral("id")));
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    api.on("POST", QStringLiteral("/documents/:id/reprocess"),
        [&backend, library](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            for (LibraryDoc& doc : library->docs) {
                if (doc.id == request.params.value(QStringLiteral("id"))) {
                    doc.status = QStringLiteral("PROCESSING");
                    doc.readyAtMs = QDateTime::currentMSecsSinceEpoch() + kProcessingMs;
                    doc.error.clear();
                    return StandInReply::json(200, Json { { "status", "success" } });
                }
            }
            return StandInReply::passOn();
        });

    api.on("GET", QStringLiteral("/projects/:id/context"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        if (request.params.value(QStringLiteral("id")) != u"proj-road")
            return StandInReply::passOn();
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "summary", "A novel in twelve chapters about a family that moves west." },
                        { "files",
                            Json::array({ Json { { "name", "Character notes.md" } },
                                Json { { "name", "Map.png" } }, Json::object() }) } } } });
    });
    // A deck save: the slides of the page's document become the next
    // version; a save against an older version than the one held (its
    // "X-Expected-Hash"), or whose slides mention "conflict", is refused as
    // stale.
    api.on("PUT", QStringLiteral("/documents/deck/:id"), [&backend, library](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        LibraryDoc* deck = nullptr;
        for (LibraryDoc& doc : library->docs) {
            if (doc.id == id && doc.isDeck() && !library->deleted.contains(id))
                deck = &doc;
        }
        if (!deck)
            return StandInReply::passOn();
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        if (!body.contains("docJson") || !body["docJson"].is_object())
            return StandInReply::error(
                400, QStringLiteral("bad_request"), QStringLiteral("docJson is required."));
        const QString stale = QStringLiteral("Someone saved this presentation after you opened it.");
        if (QString::fromStdString(body["docJson"].dump()).contains(QStringLiteral("conflict")))
            return StandInReply::error(409, QStringLiteral("stale"), stale);
        const QByteArray expected = request.header("X-Expected-Hash");
        if (!expected.isEmpty() && QString::fromUtf8(expected) != deckHash(*deck))
            return StandInReply::error(409, QStringLiteral("stale"), stale);
        const Json& doc = body["docJson"];
        if (doc.contains("slides") && doc["slides"].is_array()) {
            QStringList slides;
            for (const Json& slide : doc["slides"])
                slides << (slide.is_string() ? QString::fromStdString(slide.get<std::string>()) : QString());
            if (!slides.isEmpty())
                deck->slides = slides;
        }
        ++deck->deckVersion;
        deck->hoursAgo = 0;
        const QString base = backend.baseUrl(StandInBackend::Host::api).toString();
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "fileId", json::toStd(deck->id) },
                        // Each version at an address of its own, so viewers load it afresh.
                        { "downloadUrl",
                            json::toStd(base + QStringLiteral("/stand-in/library/") + deck->id
                                + QStringLiteral("?v=%1").arg(deck->deckVersion)) },
                        { "fingerprint", json::toStd(deckHash(*deck)) },
                        { "fileName", json::toStd(deck->fileName) } } } });
    });

    // The team roster (who may see the files) is the team routes' seed.
}
