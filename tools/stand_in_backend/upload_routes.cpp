// The upload endpoint of the general API host: takes the multipart form the
// client's upload service sends ("files" parts, "fileType", "metadata"),
// keeps the files in memory per account, answers with the uploaded records
// (or, for a file the account already uploaded, the document on file), and
// serves the files back. Also the duplicate prompt's clone and reprocess,
// and the support log upload ("/upload/system-logs": the log file and the
// device, user and log type fields).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QCryptographicHash>
#include <QHash>
#include <QUrl>

#include <memory>

namespace {

using Host = StandInBackend::Host;

struct StoredUpload {
    QString id;
    QString accountId;
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
    QByteArray digest;
};

struct UploadStore {
    QHash<QString, StoredUpload> byId;
    int nextId = 1;

    const StoredUpload* findDigest(const QString& accountId, const QByteArray& digest) const
    {
        for (const StoredUpload& upload : byId) {
            if (upload.accountId == accountId && upload.digest == digest)
                return &upload;
        }
        return nullptr;
    }
};

struct FormPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};

QByteArray headerParameter(const QByteArray& header, const QByteArray& key)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        if (!piece.startsWith(QByteArray(key + "=")))
            continue;
        QByteArray value = piece.mid(key.size() + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The parts of a multipart/form-data body; empty for a body that is not one.
QList<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        return {};
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        if (body.mid(start, 2) == "\r\n")
            start += 2;
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start, next - start);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        if (split >= 0) {
            FormPart part;
            for (const QByteArray& line : chunk.left(split).split('\n')) {
                const QByteArray trimmed = line.trimmed();
                const qsizetype colon = trimmed.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = trimmed.left(colon).trimmed().toLower();
                const QByteArray value = trimmed.mid(colon + 1).trimmed();
                if (name == "content-disposition") {
                    part.name = headerParameter(value, "name");
                    part.fileName = headerParameter(value, "filename");
                } else if (name == "content-type") {
                    part.contentType = value;
                }
            }
            part.data = chunk.mid(split + 4);
            parts.append(part);
        }
        at = next + 2;
    }
    return parts;
}

Json uploadRecord(const StoredUpload& upload, const QUrl& base)
{
    const QString url = base.toString() + QStringLiteral("/uploads/") + upload.id;
    return Json { { "id", json::toStd(upload.id) }, { "url", json::toStd(url) },
        { "fileName", json::toStd(upload.fileName) }, { "mimeType", upload.contentType.toStdString() },
        { "size", upload.bytes.size() } };
}

Json existingRecord(const StoredUpload& upload, const QUrl& base)
{
    return Json { { "id", json::toStd(upload.id) }, { "fileName", json::toStd(upload.fileName) },
        { "fetchUrl", json::toStd(base.toString() + QStringLiteral("/uploads/") + upload.id) },
        { "processingStatus", "completed" } };
}

} // namespace

void registerUploadRoutes(StandInBackend& backend)
{
    auto store = std::make_shared<UploadStore>();
    StandInRouter& api = backend.router(Host::api);

    api.on("POST", QStringLiteral("/upload/multiple"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QList<FormPart> parts = parseMultipart(request.header("content-type"), request.body);
        Json successful = Json::array();
        Json duplicates = Json::array();
        const QUrl base = backend.baseUrl(Host::api);
        for (const FormPart& part : parts) {
            if (part.name != "files")
                continue;
            const QByteArray digest = QCryptographicHash::hash(part.data, QCryptographicHash::Sha256);
            if (const StoredUpload* existing = store->findDigest(caller.account->id, digest)) {
                duplicates.push_back(Json { { "fileName", part.fileName.toStdString() },
                    { "existing", existingRecord(*existing, base) } });
                continue;
            }
            StoredUpload upload;
            upload.id = QStringLiteral("upl-") + QString::number(store->nextId++);
            upload.accountId = caller.account->id;
            upload.fileName = QString::fromUtf8(part.fileName);
            upload.contentType
                = part.contentType.isEmpty() ? QByteArray("application/octet-stream") : part.contentType;
            upload.bytes = part.data;
            upload.digest = digest;
            store->byId.insert(upload.id, upload);
            successful.push_back(uploadRecord(upload, base));
            backend.print(QStringLiteral("[stand-in] upload ") + upload.fileName + QStringLiteral(" (")
                + QString::number(upload.bytes.size()) + QStringLiteral(" bytes) as ") + upload.id);
        }
        if (successful.empty() && duplicates.empty())
            return StandInReply::error(
                400, QStringLiteral("no_files"), QStringLiteral("No files in the upload"));
        return StandInReply::json(200,
            Json { { "success", true },
                { "data", Json { { "successful", successful }, { "duplicates", duplicates } } } });
    });

    api.on("POST", QStringLiteral("/upload/system-logs"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        QHash<QByteArray, FormPart> fields;
        for (const FormPart& part : parseMultipart(request.header("content-type"), request.body))
            fields.insert(part.name, part);
        const auto file = fields.constFind("file");
        if (file == fields.constEnd() || file->fileName.isEmpty())
            return StandInReply::error(
                400, QStringLiteral("no_file"), QStringLiteral("No log file in the upload"));
        for (const char* name : { "source", "userId", "logType" }) {
            if (fields.value(name).data.isEmpty())
                return StandInReply::error(400, QStringLiteral("missing_field"),
                    QStringLiteral("The upload has no ") + QLatin1String(name));
        }
        backend.print(QStringLiteral("[stand-in] system log ") + QString::fromUtf8(file->fileName)
            + QStringLiteral(" (") + QString::number(file->data.size()) + QStringLiteral(" bytes, ")
            + QString::fromUtf8(fields.value("logType").data) + QStringLiteral(") from ")
            + caller.account->email);
        return StandInReply::json(200, Json { { "success", true } });
    });

    api.on("GET", QStringLiteral("/uploads/:id"), [store](const StandInRequest& request) {
        const auto found = store->byId.constFind(request.params.value(QStringLiteral("id")));
        if (found == store->byId.constEnd())
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such upload"));
        // By byte range too: an uploaded video is played from here.
        return StandInReply::media(request, found->contentType, found->bytes);
    });

    api.on("POST", QStringLiteral("/documents/:id/clone"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const auto found = store->byId.constFind(request.params.value(QStringLiteral("id")));
        if (found == store->byId.constEnd() || found->accountId != caller.account->id)
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such document"));
        StoredUpload copy = *found;
        copy.id = QStringLiteral("upl-") + QString::number(store->nextId++);
        copy.digest.clear();
        store->byId.insert(copy.id, copy);
        return StandInReply::json(200, Json { { "data", uploadRecord(copy, backend.baseUrl(Host::api)) } });
    });

    api.on(
        "POST", QStringLiteral("/documents/:id/reprocess"), [&backend, store](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const auto found = store->byId.constFind(request.params.value(QStringLiteral("id")));
            // Not an upload of this run: the library's routes may know it.
            if (found == store->byId.constEnd() || found->accountId != caller.account->id)
                return StandInReply::passOn();
            return StandInReply::json(
                200, Json { { "data", existingRecord(*found, backend.baseUrl(Host::api)) } });
        });
}
