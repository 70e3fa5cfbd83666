// The artifact panel's side of the stand-in: the sample files a scripted
// chat turn produces (a CSV table, a markdown document, a JSON file read as
// code, a workbook), the documents' write lease, saving in place with the
// expected hash, their versions, and markdown conversion. Enough for a local
// build to open each kind from the chat and to edit and save a document.

#include "base/url_utils.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <optional>

namespace {

// A workbook of two sheets, Q1 and Q2 (item, budget, spent).
const char kBudgetWorkbook[]
    = "UEsDBBQAAAAIAApwk10hE0TUzQAAADIBAAATAAAAW0NvbnRlbnRfVHlwZXNdLnhtbH1QvU7DMBB+Fcsrii90QAgl6VDKCAzlAQ77"
      "kljxn+xrCW+P0zIxMJ3uvl9dt1+9ExfKxcbQy3vVSkFBR2PD1MuP00vzKPdDd/pOVESlhtLLmTk9ARQ9k8eiYqJQkTFmj1zXPEFC"
      "veBEsGvbB9AxMAVuePOQQ/dMI54di+Naz7fYKpficONtUb3ElJzVyBWGDYWhe6stszUk3jHzK/rKgtXBV8zLZ4yL+t/kEsyfpk0c"
      "R6vJRH32VaJKyoSmzETsnbpO5dGGu998uD5h+AFQSwMEFAAAAAgACnCTXU6JEwqZAAAACgEAAA8AAAB4bC93b3JrYm9vay54bWyN"
      "jzEOgzAMRa+CcoAaMnRAwNSFsUdIwTQRJI7sVO3xm0KRUKdO/l9+epabJ/F8I5qLl1+CtMqmFGsAGSx6IyeKGPJmIvYm5cp3kMho"
      "RrGIyS+gy/IM3rigNkPN/zhomtyAFxoeHkPaJIyLSY6CWBdFdc16Qb6zCMZjq66VKtbej63KmWuXA/djpeCH1AdSH0j9IWGXw/5/"
      "9wZQSwMEFAAAAAgACnCTXcDwGnWXAAAAfgEAABoAAAB4bC9fcmVscy93b3JrYm9vay54bWwucmVsc72QPQrDMAxGrxJ8gCjJ0KHE"
      "mbpkLb2AcWQ7JP7BUml7+5pCSwoZOnUS+gTve6g/46p4joHcnKi6+zWQFI45HQFIO/SK6pgwlIuJ2Ssua7aQlF6UReia5gB5yxBD"
      "v2VW4yRFHqdWVJdHwl/Y0ZhZ4ynqq8fAOxVwi3khh8gFqrJFluITEbxGWxeqgH2Z7s8y3VsGvt49PAFQSwMEFAAAAAgACnCTXVCj"
      "Wa7tAAAAdAIAABgAAAB4bC93b3Jrc2hlZXRzL3NoZWV0MS54bWx1UltuwyAQvIrFAboY01SqMFLT9qPfOQFyaGyFhwVbp8cvdiKa"
      "1uaPndnZmQXExYdz7LXG6tsaF1vSI47PALHrtVXxwY/aJebTB6swleEEcQxaHReRNcAo3YFVgyNSLNibQiVF8JcqtKROaDcfXmpS"
      "YUsGZwanDxgSPkQpUH6gtgJQCphr6G79+1L//ut40riheC0pDmmFfwJI8XJGljOywoT3KU2IWyln7SQ5pVTAdB/mSjQ1+yX+mDbZ"
      "tCnF9t2gTJVuesu4Weazx5XxjXiqC8Y8G/PStuk1zZYnX0bvVpZXnK9Whbv/APmjyR9QSwMEFAAAAAgACnCTXesajfzQAAAA/AEA"
      "ABgAAAB4bC93b3Jrc2hlZXRzL3NoZWV0Mi54bWx1UUsOgjAQvQrpARwEdWFKE1EXrjlBg1UaaUvaETy+Axr8BHadN/M+neGd87dQ"
      "KYXRw9Q2ZKxCbLYAoayUkWHhGmWpc3HeSKTSXyE0XsnzQDI1JHG8ASO1ZYIP2EGiFNy7LvIZWxJa9o/dkkWYMW1rbVWBnnAdBEdx"
      "QmU4oODQ11C+5/O5+fx+viqcYOznGAV94Y8AFG/MmIwZkxmFY0sKYSplz23Fah3HHNrvMK/GB/1xTEfHdC6zK7WsI1rzlGs6iNPm"
      "/13TSVf4uguMBxdPUEsBAhQDFAAAAAgACnCTXSETRNTNAAAAMgEAABMAAAAAAAAAAAAAAIABAAAAAFtDb250ZW50X1R5cGVzXS54"
      "bWxQSwECFAMUAAAACAAKcJNdTokTCpkAAAAKAQAADwAAAAAAAAAAAAAAgAH+AAAAeGwvd29ya2Jvb2sueG1sUEsBAhQDFAAAAAgA"
      "CnCTXcDwGnWXAAAAfgEAABoAAAAAAAAAAAAAAIABxAEAAHhsL19yZWxzL3dvcmtib29rLnhtbC5yZWxzUEsBAhQDFAAAAAgACnCT"
      "XVCjWa7tAAAAdAIAABgAAAAAAAAAAAAAAIABkwIAAHhsL3dvcmtzaGVldHMvc2hlZXQxLnhtbFBLAQIUAxQAAAAIAApwk13rGo38"
      "0AAAAPwBAAAYAAAAAAAAAAAAAACAAbYDAAB4bC93b3Jrc2hlZXRzL3NoZWV0Mi54bWxQSwUGAAAAAAUABQBSAQAAvAQAAAAA";

struct SampleFile {
    QString name;
    QByteArray contentType;
    QByteArray body;
    QString kind;
    QString summary;
};

QList<SampleFile> sampleFiles()
{
    return {
        { QStringLiteral("supporters.csv"), "text/csv; charset=utf-8",
            "channel,supporters,reached,notes\r\nEmail,1240,12400,Weekly letter\r\nSocial,830,8950,Two posts "
            "a "
            "day\r\nEvents,112,1120,Town hall on Thursday\r\n",
            QStringLiteral("csv"), QStringLiteral("Supporters and reach by channel") },
        { QStringLiteral("campaign-plan.md"), "text/markdown; charset=utf-8",
            "# Campaign plan\n\nWhat the next four weeks look like.\n\n## Goals\n\n- Grow the email list by "
            "10%\n"
            "- Two events a month\n\n## Channels\n\n| Channel | Owner |\n|---|---|\n| Email | Ana |\n| "
            "Social | "
            "Ben |\n\n## Budget\n\nSee the workbook for the figures.\n",
            QStringLiteral("markdown"), QStringLiteral("The plan for the next four weeks") },
        { QStringLiteral("settings.json"), "application/json",
            "{\n  \"cadence\": \"weekly\",\n  \"channels\": [\"email\", \"social\"],\n  \"budget\": 7100,\n  "
            "\"active\": true\n}\n",
            QStringLiteral("markdown"), QStringLiteral("The campaign's settings") },
        { QStringLiteral("budget.xlsx"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
            QByteArray::fromBase64(QByteArray(kBudgetWorkbook)), QStringLiteral("xlsx"),
            QStringLiteral("Budget and spend per quarter") },
    };
}

// A document saved in place: every version it has had, the first the file
// it started as (when the stand-in made it), the last the current one.
struct StoredDocument {
    QString fileName;
    QString kind;
    QList<QByteArray> versions;
};

// The documents saved in place by document id, the derived pictures' bytes
// and the write leases.
struct DocumentStore {
    QHash<QString, StoredDocument> documents;
    QHash<QString, QByteArray> content;
    QHash<QString, QString> leaseHolder;
    int nextLease = 1;
};

// The document a version id ("<id>-v2") or a document id names.
QString documentIdOf(const QString& id)
{
    static const QRegularExpression version(QStringLiteral("^(.+)-v[0-9]+$"));
    const QRegularExpressionMatch match = version.match(id);
    return match.hasMatch() ? match.captured(1) : id;
}

// The chat turn's document a turn document id ("art-7", "art-7-2",
// "art-7-2-v1") belongs to ("art-7"); empty for any other id.
QString turnOf(const QString& id)
{
    static const QRegularExpression turnDocument(QStringLiteral("^(art-[0-9]+)(-[1-9][0-9]*)?$"));
    const QRegularExpressionMatch match = turnDocument.match(documentIdOf(id));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Whether a turn document id names none of the documents the caller's
// world holds: such an id was never handed out and answers 404.
bool unheldTurnDocument(StandInBackend& backend, const StandInRequest& request, const QString& id)
{
    const QString turn = turnOf(id);
    if (turn.isEmpty())
        return false;
    const StandInBackend::Caller caller = backend.authenticate(request);
    return caller.refusal || !backend.worldFor(caller, request).documents.contains(turn);
}

// The sample file a turn's artifact "<stem>-<n>" was made from.
std::optional<SampleFile> sampleOf(const QString& documentId)
{
    const qsizetype dash = documentId.lastIndexOf(u'-');
    bool ok = false;
    const int n = dash < 0 ? 0 : documentId.mid(dash + 1).toInt(&ok);
    const QList<SampleFile> files = sampleFiles();
    if (!ok || n < 1 || n > files.size())
        return std::nullopt;
    return files.at(n - 1);
}

StoredDocument& documentOf(DocumentStore& store, const QString& documentId)
{
    auto it = store.documents.find(documentId);
    if (it == store.documents.end()) {
        StoredDocument document { QStringLiteral("document.md"), QStringLiteral("markdown"), {} };
        if (const std::optional<SampleFile> sample = sampleOf(documentId))
            document = { sample->name, sample->kind, { sample->body } };
        it = store.documents.insert(documentId, document);
    }
    return *it;
}

// Whether a turn's file is one the panel edits and saves in place.
bool editable(const SampleFile& file)
{
    return file.name.endsWith(QLatin1String(".md")) || file.name.endsWith(QLatin1String(".csv"));
}

QString hashOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString baseOf(const Json& firstArtifact)
{
    const QString url = json::toQString(firstArtifact.value("downloadUrl", std::string()));
    const qsizetype at = url.indexOf(QLatin1String("/stand-in/"));
    return at < 0 ? QString() : url.left(at);
}

} // namespace

Json standInTurnArtifacts(const Json& firstArtifact)
{
    Json list = Json::array({ firstArtifact });
    const QString base = baseOf(firstArtifact);
    if (base.isEmpty())
        return list;
    const QString stem = json::toQString(firstArtifact.value("artifactId", std::string()));
    int n = 0;
    for (const SampleFile& file : sampleFiles()) {
        Json artifact = firstArtifact;
        const QString id = stem + QStringLiteral("-") + QString::number(++n);
        artifact["artifactId"] = json::toStd(id);
        artifact["kind"] = json::toStd(file.kind);
        artifact["fileName"] = json::toStd(file.name);
        artifact["summary"] = json::toStd(file.summary);
        // A file edited in place is read from its document, so a save reads
        // back when it is opened again.
        const QString link = editable(file) ? QString(base + QStringLiteral("/stand-in/documents/")
                                 + url_utils::pathSegment(id) + QStringLiteral("/current"))
                                            : QString(base + QStringLiteral("/stand-in/files/") + file.name);
        artifact["downloadUrl"] = json::toStd(link);
        list.push_back(artifact);
    }
    return list;
}

void registerArtifactRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    auto store = std::make_shared<DocumentStore>();
    api.on("GET", QStringLiteral("/stand-in/files/:name"), [store](const StandInRequest& request) {
        for (const SampleFile& file : sampleFiles()) {
            if (file.name == request.params.value(QStringLiteral("name"))) {
                StandInReply reply;
                reply.contentType = file.contentType;
                reply.body = file.body;
                return reply;
            }
        }
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such file."));
    });
    api.on("POST", QStringLiteral("/documents/:id/write-lease"), [store](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QString token = QStringLiteral("lease-") + QString::number(store->nextLease++);
        store->leaseHolder.insert(id, token);
        return StandInReply::json(200,
            Json { { "data",
                { { "leaseToken", json::toStd(token) }, { "expiresAt", "2099-01-01T00:00:00Z" } } } });
    });
    api.on("DELETE", QStringLiteral("/documents/:id/write-lease"), [store](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (store->leaseHolder.value(id) == QString::fromUtf8(request.header("x-lease-token")))
            store->leaseHolder.remove(id);
        return StandInReply::json(200, Json { { "data", { { "released", true } } } });
    });
    api.on("PUT", QStringLiteral("/documents/:id/content"), [store, &backend](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (unheldTurnDocument(backend, request, id))
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such document"));
        const QString lease = QString::fromUtf8(request.header("x-lease-token"));
        if (!lease.isEmpty() && store->leaseHolder.contains(id) && store->leaseHolder.value(id) != lease)
            return StandInReply::error(409, QStringLiteral("lease_held"),
                QStringLiteral("This document is being edited by someone else."));
        const QString expected = QString::fromUtf8(request.header("x-expected-hash"));
        StoredDocument& document = documentOf(*store, documentIdOf(id));
        if (!document.versions.isEmpty() && !expected.isEmpty()
            && expected != hashOf(document.versions.last()))
            return StandInReply::error(409, QStringLiteral("stale"),
                QStringLiteral("This document changed elsewhere. Refresh to see the latest."));
        document.versions.append(request.body);
        return StandInReply::json(
            200, Json { { "data", { { "contentHash", json::toStd(hashOf(request.body)) } } } });
    });
    // The versions of a document, oldest first; the last is the document
    // itself, each earlier one "<id>-v<n>", every one read from its own link.
    api.on(
        "GET", QStringLiteral("/documents/:id/versions"), [store, &backend](const StandInRequest& request) {
            if (unheldTurnDocument(backend, request, request.params.value(QStringLiteral("id"))))
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such document"));
            const QString id = documentIdOf(request.params.value(QStringLiteral("id")));
            const StoredDocument& document = documentOf(*store, id);
            const QString base = backend.baseUrl(StandInBackend::Host::api).toString()
                + QStringLiteral("/stand-in/documents/") + url_utils::pathSegment(id)
                + QStringLiteral("/versions/");
            Json rows = Json::array();
            const qsizetype count = document.versions.size();
            for (qsizetype i = 0; i < count; ++i) {
                const bool last = i == count - 1;
                const QString versionId = last ? id : id + QStringLiteral("-v") + QString::number(i + 1);
                rows.push_back(Json { { "artifactId", json::toStd(versionId) },
                    { "kind", json::toStd(document.kind) }, { "fileName", json::toStd(document.fileName) },
                    { "role", last ? "CREATED" : "DERIVED" },
                    { "downloadUrl", json::toStd(base + QString::number(i + 1)) } });
            }
            return StandInReply::json(200, Json { { "data", rows } });
        });
    // The record of a document a chat turn made ("art-7", its files
    // "art-7-2", their versions "art-7-2-v1"), the way the library answers
    // its own; any other id is the library's.
    api.on("GET", QStringLiteral("/documents/:id"), [store, &backend](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QString documentId = documentIdOf(id);
        if (turnOf(id).isEmpty())
            return StandInReply::passOn();
        const StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        if (!backend.worldFor(caller, request).documents.contains(turnOf(id)))
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such document"));
        const QString api = backend.baseUrl(StandInBackend::Host::api).toString();
        const std::optional<SampleFile> sample
            = documentId.count(u'-') == 2 ? sampleOf(documentId) : std::nullopt;
        if (documentId.count(u'-') == 2 && !sample)
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such document"));
        QString fileName = QStringLiteral("weekly-summary.md");
        QString link = api + QStringLiteral("/stand-in/artifacts/") + url_utils::pathSegment(documentId);
        bool saves = false;
        if (sample) {
            fileName = sample->name;
            saves = editable(*sample);
            const QString tail = id == documentId
                ? QStringLiteral("/current")
                : QString(QStringLiteral("/versions/") + id.mid(id.lastIndexOf(u'v') + 1));
            link = saves ? QString(api + QStringLiteral("/stand-in/documents/")
                       + url_utils::pathSegment(documentId) + tail)
                         : QString(api + QStringLiteral("/stand-in/files/") + sample->name);
            if (saves && id != documentId) {
                const qsizetype n = id.mid(id.lastIndexOf(u'v') + 1).toInt();
                if (n < 1 || n >= documentOf(*store, documentId).versions.size())
                    return StandInReply::error(
                        404, QStringLiteral("not_found"), QStringLiteral("No such version"));
            }
        }
        const QString suffix = fileName.mid(fileName.lastIndexOf(u'.') + 1);
        Json record { { "id", json::toStd(id) }, { "fileName", json::toStd(fileName) },
            { "fileType", json::toStd(suffix) },
            { "mimeType", suffix == u"csv" ? "text/csv" : "text/markdown" }, { "tags", Json::array() },
            { "processingStatus", "READY" }, { "origin", "GENERATED" },
            { "uploadedBy", { { "userId", json::toStd(caller.account->id) }, { "name", "Vesk" } } },
            { "canSave", saves && id == documentId }, { "documentUrl", json::toStd(link) } };
        return StandInReply::json(200, Json { { "status", "success" }, { "data", record } });
    });
    const auto documentBytes = [store](const QString& id, qsizetype version) {
        const StoredDocument& document = documentOf(*store, documentIdOf(id));
        if (version < 1 || version > document.versions.size())
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such version."));
        StandInReply reply;
        reply.contentType
            = document.kind == u"csv" ? "text/csv; charset=utf-8" : "text/markdown; charset=utf-8";
        reply.body = document.versions.at(version - 1);
        return reply;
    };
    api.on("GET", QStringLiteral("/stand-in/documents/:id/current"),
        [store, documentBytes](const StandInRequest& request) {
            const QString id = request.params.value(QStringLiteral("id"));
            return documentBytes(id, documentOf(*store, documentIdOf(id)).versions.size());
        });
    api.on("GET", QStringLiteral("/stand-in/documents/:id/versions/:n"),
        [documentBytes](const StandInRequest& request) {
            return documentBytes(request.params.value(QStringLiteral("id")),
                request.params.value(QStringLiteral("n")).toInt());
        });
    // Derived versions of an edited image or video: a new binding whose
    // link serves the bytes sent (an image) or the uploaded file (a video);
    // the recipe's id answers a later reopen.
    auto derivedCount = std::make_shared<int>(0);
    auto derivedReply = [&backend, store, derivedCount](const StandInRequest& request, bool video) {
        const QString source = request.params.value(QStringLiteral("id"));
        const Json body = request.json();
        if (video && body.value("uploadedFileId", std::string()).empty())
            return StandInReply::error(
                400, QStringLiteral("no_upload"), QStringLiteral("No uploaded file named."));
        if (!video && body.value("imageBase64", std::string()).empty())
            return StandInReply::error(400, QStringLiteral("no_image"), QStringLiteral("No image sent."));
        const QString id = source + QStringLiteral("-d") + QString::number(++*derivedCount);
        if (!video)
            store->content.insert(id, QByteArray::fromBase64(QByteArray::fromStdString(body["imageBase64"])));
        const QString name = video ? QStringLiteral("edited.mp4")
                                   : json::toQString(body.value("fileName", std::string("edited.png")));
        // A video version plays the uploaded file itself, where the upload
        // serves it.
        const QString link = video ? QStringLiteral("/uploads/")
                + url_utils::pathSegment(json::toQString(body["uploadedFileId"].get<std::string>()))
                                   : QStringLiteral("/stand-in/derived/") + id;
        Json bound { { "artifactId", json::toStd(id) }, { "kind", video ? "video" : "image" },
            { "fileName", json::toStd(name) }, { "role", "DERIVED" },
            { "parentArtifactId", json::toStd(source) },
            { "downloadUrl", json::toStd(backend.baseUrl(StandInBackend::Host::api).toString() + link) } };
        if (body.contains("summary"))
            bound["summary"] = body["summary"];
        return StandInReply::json(200,
            Json { { "boundArtifact", bound },
                { "recipeFileId", json::toStd(id + QStringLiteral("-recipe")) } });
    };
    api.on("POST", QStringLiteral("/documents/:id/derived-version"),
        [derivedReply](const StandInRequest& request) { return derivedReply(request, false); });
    api.on("POST", QStringLiteral("/documents/:id/derived-video-version"),
        [derivedReply](const StandInRequest& request) { return derivedReply(request, true); });
    api.on("GET", QStringLiteral("/stand-in/derived/:id"), [store](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->content.contains(id))
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such file."));
        StandInReply reply;
        reply.contentType = "image/png";
        reply.body = store->content.value(id);
        return reply;
    });
    // An upload bound to nothing is taken back.
    api.on("DELETE", QStringLiteral("/upload/:id"), [](const StandInRequest& request) {
        return StandInReply::json(200,
            Json { { "data", { { "deleted", json::toStd(request.params.value(QStringLiteral("id"))) } } } });
    });
    api.on("POST", QStringLiteral("/documents/convert"), [](const StandInRequest& request) {
        const Json body = request.json();
        const std::string target = body.value("target", std::string());
        if (target != "pdf" && target != "docx")
            return StandInReply::error(400, QStringLiteral("bad_target"), QStringLiteral("Unknown target."));
        // A stand-in file: the markdown itself, named for the target.
        StandInReply reply;
        reply.contentType = target == "pdf" ? "application/pdf" : "application/octet-stream";
        reply.body = QByteArray(target == "pdf" ? "%PDF-1.4\n% stand-in\n" : "PK stand-in\n")
            + QByteArray::fromStdString(body.value("markdown", std::string()));
        return reply;
    });
}
