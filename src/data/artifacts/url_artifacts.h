#pragma once

#include "data/artifacts/artifact.h"

// The kinds the panel shows from their address; their views load it.

class ImageArtifact : public Artifact {
    Q_OBJECT
public:
    explicit ImageArtifact(QString url, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("image"); }
    // Stays the same when a renewed link is loaded.
    QString fingerprint() const override { return QStringLiteral("image:") + _url; }
    const QString& url() const { return _url; }
    const QString& currentUrl() const { return _currentUrl; }
    // After a renewed link: the view loads `url` (ignored once disposed).
    void reloadFrom(const QString& url);

private:
    QString _url;
    QString _currentUrl;
};

// A file shown or downloaded from its address (pdf, docx, pptx).
class UrlDocumentArtifact : public Artifact {
    Q_OBJECT
public:
    UrlDocumentArtifact(DocumentFormat format, QString url, QObject* parent = nullptr);
    QString kind() const override { return document_format::name(_format); }
    QString fingerprint() const override { return kind() + QLatin1Char(':') + _url; }
    DocumentFormat format() const { return _format; }
    const QString& url() const { return _url; }

private:
    DocumentFormat _format;
    QString _url;
};

class PdfArtifact : public UrlDocumentArtifact {
    Q_OBJECT
public:
    explicit PdfArtifact(QString url, QObject* parent = nullptr)
        : UrlDocumentArtifact(DocumentFormat::pdf, std::move(url), parent)
    { }
};

class DocxArtifact : public UrlDocumentArtifact {
    Q_OBJECT
public:
    explicit DocxArtifact(QString url, QObject* parent = nullptr)
        : UrlDocumentArtifact(DocumentFormat::docx, std::move(url), parent)
    { }
};

class PptxArtifact : public UrlDocumentArtifact {
    Q_OBJECT
public:
    explicit PptxArtifact(QString url, QObject* parent = nullptr)
        : UrlDocumentArtifact(DocumentFormat::pptx, std::move(url), parent)
    { }
};

// A studio document (deck or magazine issue) with the version its editor
// last saw; the editor sends that version with its next change.
class StudioDocumentArtifact : public Artifact {
    Q_OBJECT
public:
    StudioDocumentArtifact(DocumentFormat format, QString backendArtifactId, QString title,
        QString downloadUrl, std::optional<QString> savedFingerprint, QObject* parent = nullptr);
    QString kind() const override { return document_format::name(_format); }
    // "<kind>:<backend id>:<saved fingerprint or unknown>".
    QString fingerprint() const override;

    const QString& backendArtifactId() const { return _backendArtifactId; }
    const QString& title() const { return _title; }
    const QString& downloadUrl() const { return _downloadUrl; }
    const std::optional<QString>& savedFingerprint() const { return _savedFingerprint; }

    void updateAfterSave(const QString& fingerprint, const QString& downloadUrl);
    // Before the editor reloads from the server: the next save carries no
    // expected version.
    void forgetFingerprint();

private:
    DocumentFormat _format;
    QString _backendArtifactId;
    QString _title;
    QString _downloadUrl;
    std::optional<QString> _savedFingerprint;
};

class DeckArtifact : public StudioDocumentArtifact {
    Q_OBJECT
public:
    DeckArtifact(QString backendArtifactId, QString title, QString downloadUrl,
        std::optional<QString> savedFingerprint, QObject* parent = nullptr)
        : StudioDocumentArtifact(DocumentFormat::deck, std::move(backendArtifactId), std::move(title),
            std::move(downloadUrl), std::move(savedFingerprint), parent)
    { }
};

class MagazineArtifact : public StudioDocumentArtifact {
    Q_OBJECT
public:
    MagazineArtifact(QString backendArtifactId, QString title, QString downloadUrl,
        std::optional<QString> savedFingerprint, QObject* parent = nullptr)
        : StudioDocumentArtifact(DocumentFormat::magazine, std::move(backendArtifactId), std::move(title),
            std::move(downloadUrl), std::move(savedFingerprint), parent)
    { }
};
