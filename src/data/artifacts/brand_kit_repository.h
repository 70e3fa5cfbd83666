#pragma once

#include "data/artifacts/brand_kit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

class DioClient;

// An asset upload that failed; the message is shown to the user as it is.
class BrandKitUploadException : public std::runtime_error {
public:
    explicit BrandKitUploadException(const QString& message);
    const QString& message() const { return _message; }

private:
    QString _message;
};

// The REST client of the leader's brand kits on the general API host. Holds
// the client and nothing else. Failures are logged ("[BrandKitRepository]
// ...") and thrown on unchanged, except where a call says otherwise.
class BrandKitRepository {
public:
    explicit BrandKitRepository(DioClient* client);

    // GET /brand-kits: every kit in the server's order; an empty list when
    // the reply is no success or holds no list.
    QCoro::Task<QList<BrandKit>> list() const;
    // GET /brand-kits/default: the kit, or nothing for a 404, a reply that
    // is no success or a `data` that is no object.
    QCoro::Task<std::optional<BrandKit>> getDefault() const;
    // POST /brand-kits with `name` and every other field that is set.
    QCoro::Task<BrandKit> create(QString name, BrandKitFields fields = {}) const;
    // PATCH /brand-kits/{id} with exactly the fields that are set.
    QCoro::Task<BrandKit> update(QString kitId, BrandKitFields fields) const;
    // PATCH /brand-kits/{id} with the edit's fields: cleared ones as null.
    QCoro::Task<BrandKit> updateEdit(QString kitId, BrandKitEdit edit) const;
    // DELETE /brand-kits/{id}: whether the server said it succeeded. Never
    // throws.
    QCoro::Task<bool> deleteKit(QString kitId) const;
    // Uploads a kit asset to the library (POST /upload/multiple, tagged
    // "brand-kit") and gives its file id. A file that cannot be read or a
    // malformed MIME type throws before anything is sent
    // (std::runtime_error / std::invalid_argument); a failed request or a
    // reply without an id throws BrandKitUploadException.
    QCoro::Task<QString> uploadFile(QString fileName, QString filePath, QString mimeType) const;

private:
    DioClient* _client;
};
