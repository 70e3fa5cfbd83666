#include "data/artifacts/url_artifacts.h"

ImageArtifact::ImageArtifact(QString url, QObject* parent)
    : Artifact(parent)
    , _url(url)
    , _currentUrl(std::move(url))
{ }

void ImageArtifact::reloadFrom(const QString& url)
{
    if (isDisposed())
        return;
    _currentUrl = url;
    Q_EMIT changed();
}

UrlDocumentArtifact::UrlDocumentArtifact(DocumentFormat format, QString url, QObject* parent)
    : Artifact(parent)
    , _format(format)
    , _url(std::move(url))
{ }

StudioDocumentArtifact::StudioDocumentArtifact(DocumentFormat format, QString backendArtifactId,
    QString title, QString downloadUrl, std::optional<QString> savedFingerprint, QObject* parent)
    : Artifact(parent)
    , _format(format)
    , _backendArtifactId(std::move(backendArtifactId))
    , _title(std::move(title))
    , _downloadUrl(std::move(downloadUrl))
    , _savedFingerprint(std::move(savedFingerprint))
{ }

QString StudioDocumentArtifact::fingerprint() const
{
    return kind() + QLatin1Char(':') + _backendArtifactId + QLatin1Char(':')
        + _savedFingerprint.value_or(QStringLiteral("unknown"));
}

void StudioDocumentArtifact::updateAfterSave(const QString& fingerprint, const QString& downloadUrl)
{
    _savedFingerprint = fingerprint;
    _downloadUrl = downloadUrl;
    Q_EMIT changed();
}

void StudioDocumentArtifact::forgetFingerprint()
{
    _savedFingerprint.reset();
    Q_EMIT changed();
}
