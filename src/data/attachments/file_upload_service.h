#pragma once

#include "data/attachments/attachment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class DioClient;

// Sends one local file to the server's upload endpoint and reports the
// outcome in the returned copy of the attachment: uploaded (the server's url
// and id), refused as a duplicate of a document already on file
// (`duplicateOf`), or failed (`errorMessage`, for the user). It keeps
// nothing between calls, so calls may run side by side, and a copy serves
// as well as the original.
class FileUploadService {
public:
    // Whole percent, 0 to 100.
    using ProgressCallback = std::function<void(int percent)>;

    // 25 × 1,048,576; a file of exactly this size is still sent.
    static constexpr qint64 maxFileBytes = 26'214'400;
    static constexpr const char* uploadPath = "/upload/multiple";

    // Uploads through `client`.
    explicit FileUploadService(DioClient* client);

    // Never fails for a refused or failed upload: the outcome is in the
    // returned record (status success, duplicate or error). The progress
    // callback hears 0 just before the request starts, then the nearest whole
    // percent of the body sent at each change while it is sent; it is not
    // called after the request completed (the final 100 is in the record).
    QCoro::Task<Attachment> uploadFile(Attachment attachment, ProgressCallback onProgress = {});

    // The public address of the cloud object store that a reply naming a
    // bucket and a path (instead of a url) refers to: base + bucket + "/" +
    // path. A build setting; tests point it elsewhere. Empty restores it.
    static QString objectStoreBaseUrl();
    static void setObjectStoreBaseUrl(const QString& baseUrl);

private:
    QPointer<DioClient> _client;
};
