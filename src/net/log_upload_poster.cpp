#include "net/log_upload_poster.h"

#include "net/dio_client.h"

#include <QPointer>

namespace {

QCoro::Task<int> postUpload(QPointer<DioClient> client, MultipartUpload upload)
{
    if (!client) {
        throw HttpError(HttpErrorKind::cancel, QByteArrayLiteral("POST"), upload.path, QUrl(),
            QStringLiteral("The HTTP client is gone"));
    }
    MultipartForm form;
    for (const MultipartPart& part : upload.parts) {
        if (part.isFile())
            form.addFileFromPath(part.name, part.filePath, part.fileName);
        else
            form.addField(part.name, part.value);
    }
    RequestOptions options;
    options.sendTimeout = upload.sendTimeout;
    options.receiveTimeout = upload.receiveTimeout;
    std::optional<int> status;
    try {
        const HttpResponse response
            = co_await client->post(DioClient::url(MicroserviceHost::api, upload.path),
                RequestBody::multipart(std::move(form)), options);
        status = response.statusCode();
    } catch (const HttpError& e) {
        if (!e.status())
            throw;
        status = *e.status();
    }
    co_return *status;
}

} // namespace

MultipartPoster logUploadPoster(DioClient& client)
{
    QPointer<DioClient> guarded(&client);
    return [guarded](MultipartUpload upload) { return postUpload(guarded, std::move(upload)); };
}
