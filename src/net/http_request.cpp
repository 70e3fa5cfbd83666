#include "net/http_request.h"

#include "logging/log_redaction.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QStringList>
#include <QVariantMap>

#include <stdexcept>

namespace {

// Names go inside a quoted header parameter: no quote or line break may end
// it early or start a new header.
QByteArray quotedParameter(const QString& value)
{
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "");
    out.replace('\n', "");
    return '"' + out + '"';
}

} // namespace

void MultipartForm::addField(const QString& name, const QString& value)
{
    Part part;
    part.name = name;
    part.value = value;
    _parts.append(std::move(part));
}

void MultipartForm::addFile(
    const QString& name, const QString& fileName, const QByteArray& data, const QByteArray& contentType)
{
    Part part;
    part.name = name;
    part.fileName = fileName;
    part.data = data;
    part.contentType = contentType;
    part.isFile = true;
    _parts.append(std::move(part));
}

void MultipartForm::addFileFromPath(
    const QString& name, const QString& filePath, const QString& fileName, const QByteArray& contentType)
{
    Part part;
    part.name = name;
    part.fileName = fileName;
    part.filePath = filePath;
    part.contentType = contentType;
    part.isFile = true;
    _parts.append(std::move(part));
}

QHttpMultiPart* MultipartForm::build(QObject* parent) const
{
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const Part& p : _parts) {
        QHttpPart httpPart;
        if (!p.isFile) {
            httpPart.setRawHeader("Content-Disposition", "form-data; name=" + quotedParameter(p.name));
            httpPart.setBody(p.value.toUtf8());
        } else {
            httpPart.setRawHeader("Content-Disposition",
                "form-data; name=" + quotedParameter(p.name) + "; filename=" + quotedParameter(p.fileName));
            httpPart.setRawHeader("Content-Type", p.contentType);
            if (!p.filePath.isEmpty()) {
                auto* file = new QFile(p.filePath, multiPart);
                if (!file->open(QIODevice::ReadOnly)) {
                    const std::string reason = file->errorString().toStdString();
                    delete multiPart;
                    throw std::runtime_error("Cannot open upload file: " + reason);
                }
                httpPart.setBodyDevice(file);
            } else {
                httpPart.setBody(p.data);
            }
        }
        multiPart->append(httpPart);
    }
    return multiPart;
}

QString MultipartForm::describe() const
{
    QVariantMap fields;
    QStringList files;
    for (const Part& p : _parts) {
        if (p.isFile)
            files << p.name + QStringLiteral(": ") + p.fileName;
        else
            fields.insert(p.name, p.value);
    }
    return QStringLiteral("FormData(fields: ") + redactData(QVariant(fields)) + QStringLiteral(", files: [")
        + files.join(QStringLiteral(", ")) + QStringLiteral("])");
}

RequestBody::RequestBody(Json value)
{
    if (value.is_null())
        return;
    _kind = Kind::json;
    _json = std::move(value);
}

RequestBody RequestBody::bytes(QByteArray data, QByteArray contentType)
{
    RequestBody body;
    body._kind = Kind::bytes;
    body._data = std::move(data);
    body._contentType = std::move(contentType);
    return body;
}

RequestBody RequestBody::multipart(MultipartForm form)
{
    RequestBody body;
    body._kind = Kind::multipart;
    body._form = std::move(form);
    return body;
}

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return std::nullopt;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    removeHeader(name);
    headers.append({ name, value });
}

void HttpRequest::removeHeader(const QByteArray& name)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}
