#include "data/artifacts/artifact.h"

#include <QCryptographicHash>

void Artifact::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    release();
    deleteLater();
}

EditableArtifact::EditableArtifact(QByteArray originalBytes, QObject* parent)
    : Artifact(parent)
    , _originalBytes(std::move(originalBytes))
{ }

QCoro::Task<> EditableArtifact::flush()
{
    co_return;
}

void EditableArtifact::markDirty()
{
    if (_dirty)
        return;
    _dirty = true;
    Q_EMIT changed();
}

void EditableArtifact::markClean(const std::optional<QByteArray>& newOriginalBytes)
{
    if (newOriginalBytes)
        _originalBytes = *newOriginalBytes;
    clearDirty();
}

void EditableArtifact::markSaved(const QByteArray& sent)
{
    if (serialize() == sent)
        markClean(sent);
    else
        _originalBytes = sent;
}

void EditableArtifact::clearDirty()
{
    if (!_dirty)
        return;
    _dirty = false;
    Q_EMIT changed();
}

QString EditableArtifact::fingerprint() const
{
    return QString::fromLatin1(QCryptographicHash::hash(serialize(), QCryptographicHash::Sha256).toHex());
}

QString sourceTypeName(const ArtifactSource& source)
{
    return std::holds_alternative<UrlSource>(source) ? QStringLiteral("UrlSource")
                                                     : QStringLiteral("InlineSource");
}

EditableArtifact* OpenArtifact::editable() const
{
    return qobject_cast<EditableArtifact*>(artifact.data());
}

bool OpenArtifact::canSaveToSource() const
{
    const auto* url = std::get_if<UrlSource>(&source);
    return editable() && url && url->saveUrl.has_value();
}

ArtifactFetchException::ArtifactFetchException(
    QString message, std::optional<int> statusCode, std::optional<HttpError> cause)
    : _message(std::move(message))
    , _statusCode(statusCode)
    , _cause(std::move(cause))
    , _what(_message.toStdString())
{ }

bool ArtifactFetchException::isExpiredLink() const
{
    return _statusCode == 401 || _statusCode == 403 || _statusCode == 410;
}
