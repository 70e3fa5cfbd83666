#pragma once

#include "data/artifacts/document_format.h"
#include "ui/kit/kit_icons.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class CircularLoader;
class PrimaryButton;
class KitLabel;
class UrlDocumentArtifact;

// A card for files the panel does not preview (Word documents,
// presentations): the file's name, which applications open it, and
// "Download" through the save dialog. An expired link is renewed once for
// a file with a backend id; the renewed link serves later downloads.
class DownloadOnlyArtifactView : public QWidget {
    Q_OBJECT
public:
    DownloadOnlyArtifactView(QString url, DocumentFormat format, KitIcon icon, QString message, QString title,
        std::optional<QString> backendArtifactId, ArtifactPanelController* controller,
        QWidget* parent = nullptr);

    // The card for a docx or pptx artifact (nullptr for another format).
    static DownloadOnlyArtifactView* forArtifact(UrlDocumentArtifact* artifact, const QString& title,
        std::optional<QString> backendArtifactId, ArtifactPanelController* controller, QWidget* parent);

    const QString& currentUrl() const { return _currentUrl; }
    bool isDownloading() const { return _downloading; }
    PrimaryButton* button() const { return _button; }
    KitLabel* titleLabel() const { return _titleLabel; }
    KitLabel* messageLabel() const { return _messageLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void download();
    // "Saving" with a small spinner before it, the button keeping its width.
    void showSaving(bool saving);

    QString _currentUrl;
    DocumentFormat _format;
    QString _title;
    std::optional<QString> _backendArtifactId;
    QPointer<ArtifactPanelController> _controller;
    bool _downloading = false;
    KitLabel* _titleLabel = nullptr;
    KitLabel* _messageLabel = nullptr;
    PrimaryButton* _button = nullptr;
    CircularLoader* _spinner = nullptr;
};
