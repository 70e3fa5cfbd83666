#include "data/artifacts/brand_kit_repository.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString kitUploadFailedText = QStringLiteral("Upload failed. Please try again.");

QString kitPath(const QString& id)
{
    return QStringLiteral("/brand-kits/") + url_utils::pathSegment(id);
}

void logKitError(const char* call)
{
    debugPrint(QStringLiteral("[BrandKitRepository] ") + QLatin1String(call) + QStringLiteral(" error: ")
        + describeException(std::current_exception()));
}

// A failure of `task` is logged as "[BrandKitRepository] <call> error: <error>"
// and thrown on.
template<typename T> QCoro::Task<T> loggedKitCall(const char* call, QCoro::Task<T> task)
{
    QString prefix
        = QStringLiteral("[BrandKitRepository] ") + QLatin1String(call) + QStringLiteral(" error: ");
    return net::logFailure(std::move(prefix), std::move(task));
}

// An empty body reads as an empty object; any other body that is no object
// cannot be read.
const Json& kitReplyObject(const HttpResponse& response)
{
    const Json& body = response.body();
    if (body.is_null())
        return json::emptyObject();
    if (!body.is_object())
        throw HttpError::malformedBody(response, QStringLiteral("the brand kit reply is not an object"));
    return body;
}

bool kitReplyOk(const Json& reply)
{
    const Json* success = json::find(reply, "success");
    return (success && *success == true) || reply.value("status", Json()) == "success"
        || json::find(reply, "data") != nullptr;
}

const Json& kitReplyData(const Json& reply)
{
    const Json* data = json::find(reply, "data");
    return data ? *data : reply;
}

bool kitDeleteOk(const Json& body)
{
    return body.is_object()
        && (body.value("success", Json()) == true || body.value("status", Json()) == "success");
}

QCoro::Task<QList<BrandKit>> doListKits(DioClient* client)
{
    auto request = client->get(QStringLiteral("/brand-kits"));
    const HttpResponse response = co_await std::move(request);
    const Json& reply = kitReplyObject(response);
    QList<BrandKit> kits;
    if (!kitReplyOk(reply))
        co_return kits;
    const Json& data = kitReplyData(reply);
    if (!data.is_array())
        co_return kits;
    for (const Json& entry : data)
        kits.append(BrandKit::fromJson(entry));
    co_return kits;
}

QCoro::Task<std::optional<BrandKit>> doGetDefaultKit(DioClient* client)
{
    std::optional<HttpResponse> response;
    try {
        auto request = client->get(QStringLiteral("/brand-kits/default"));
        response = co_await std::move(request);
    } catch (const HttpError& e) {
        if (e.status() == 404)
            co_return std::nullopt; // no default kit yet
        throw;
    }
    const Json& reply = kitReplyObject(*response);
    const Json* data = json::find(reply, "data");
    if (!kitReplyOk(reply) || !data || !data->is_object())
        co_return std::nullopt;
    co_return BrandKit::fromJson(*data);
}

QCoro::Task<BrandKit> doSendKit(DioClient* client, QByteArray method, QString path, Json body)
{
    auto request = client->send(method, path, RequestBody(std::move(body)));
    const HttpResponse response = co_await std::move(request);
    co_return BrandKit::fromJson(kitReplyData(response.jsonObject()));
}

QCoro::Task<bool> doDeleteKit(DioClient* client, QString path)
{
    try {
        auto request = client->del(path);
        const HttpResponse response = co_await std::move(request);
        co_return kitDeleteOk(response.body());
    } catch (...) {
        logKitError("delete");
    }
    co_return false;
}

std::optional<QString> idOfFirst(const Json& list)
{
    if (!list.is_array() || list.empty() || !list.front().is_object())
        return std::nullopt;
    const Json* id = json::find(list.front(), "id");
    if (!id || !(id->is_string() || id->is_number_integer()))
        return std::nullopt;
    const QString text = json::printed(*id);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> uploadedFileId(const Json& body)
{
    if (body.is_array())
        return idOfFirst(body);
    const Json* data = json::find(body, "data");
    if (!data)
        return std::nullopt;
    if (data->is_object())
        return idOfFirst(json::find(*data, "successful") ? *json::find(*data, "successful") : Json());
    return idOfFirst(*data);
}

QString uploadFailureText(const HttpError& error)
{
    const Json& body = error.body();
    if (body.is_object()) {
        for (const char* key : { "message", "error", "detail" }) {
            const std::optional<QString> text = json::printedAt(body, key);
            if (text && !text->trimmed().isEmpty())
                return *text;
        }
    }
    return kitUploadFailedText;
}

QCoro::Task<QString> doUploadKitFile(DioClient* client, QString fileName, QString filePath, QString mimeType)
{
    // Both checks run before anything is sent, and throw as they are.
    static const QRegularExpression mimePattern(
        QStringLiteral(R"(\A[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+([ \t]*;[^\x00-\x1f\x7f]*)?\z)"));
    const QString contentType = mimeType.trimmed();
    if (!mimePattern.match(contentType).hasMatch())
        throw std::invalid_argument("not a MIME type: " + mimeType.toStdString());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "cannot read " + filePath.toStdString() + ": " + file.errorString().toStdString());
    MultipartForm form;
    form.addFile(QStringLiteral("files"), fileName, file.readAll(), contentType.toUtf8());
    file.close();
    form.addField(QStringLiteral("fileType"), QStringLiteral("DOCUMENT"));
    form.addField(QStringLiteral("metadata"), QStringLiteral(R"({"tags":["brand-kit"]})"));

    std::optional<QString> id;
    try {
        auto request
            = client->post(QStringLiteral("/upload/multiple"), RequestBody::multipart(std::move(form)));
        const HttpResponse response = co_await std::move(request);
        id = uploadedFileId(response.body());
    } catch (const HttpError& e) {
        throw BrandKitUploadException(uploadFailureText(e));
    }
    if (!id)
        throw BrandKitUploadException(kitUploadFailedText);
    co_return *id;
}

} // namespace

BrandKitUploadException::BrandKitUploadException(const QString& message)
    : std::runtime_error(message.toStdString())
    , _message(message)
{ }

BrandKitRepository::BrandKitRepository(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<QList<BrandKit>> BrandKitRepository::list() const
{
    QCoro::Task<QList<BrandKit>> task = doListKits(_client);
    return loggedKitCall("list", std::move(task));
}

QCoro::Task<std::optional<BrandKit>> BrandKitRepository::getDefault() const
{
    QCoro::Task<std::optional<BrandKit>> task = doGetDefaultKit(_client);
    return loggedKitCall("getDefault", std::move(task));
}

QCoro::Task<BrandKit> BrandKitRepository::create(QString name, BrandKitFields fields) const
{
    fields.name = std::move(name);
    QCoro::Task<BrandKit> task
        = doSendKit(_client, QByteArrayLiteral("POST"), QStringLiteral("/brand-kits"), fields.toJson());
    return loggedKitCall("create", std::move(task));
}

QCoro::Task<BrandKit> BrandKitRepository::update(QString kitId, BrandKitFields fields) const
{
    QCoro::Task<BrandKit> task
        = doSendKit(_client, QByteArrayLiteral("PATCH"), kitPath(kitId), fields.toJson());
    return loggedKitCall("update", std::move(task));
}

QCoro::Task<BrandKit> BrandKitRepository::updateEdit(QString kitId, BrandKitEdit edit) const
{
    QCoro::Task<BrandKit> task
        = doSendKit(_client, QByteArrayLiteral("PATCH"), kitPath(kitId), edit.toJson());
    return loggedKitCall("update", std::move(task));
}

QCoro::Task<bool> BrandKitRepository::deleteKit(QString kitId) const
{
    return doDeleteKit(_client, kitPath(kitId));
}

QCoro::Task<QString> BrandKitRepository::uploadFile(
    QString fileName, QString filePath, QString mimeType) const
{
    return doUploadKitFile(_client, std::move(fileName), std::move(filePath), std::move(mimeType));
}
