#pragma once

#include "base/loadable.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class ImageArtifact;
class LoadFaces;
class PanelActionButton;
class TextActionButton;
class ViewerLoading;

// The image fitted into the panel, zoomable (0.5 to 6 times the fitted
// size, wheel or pinch) and pannable by dragging.
class ImageZoomView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal minScale = 0.5;
    static constexpr qreal maxScale = 6.0;

    explicit ImageZoomView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return _image; }
    // The zoom over the fitted size.
    qreal scale() const { return _scale; }
    void zoomBy(qreal factor, std::optional<QPointF> around = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    qreal fitScale() const;
    QRectF imageRect() const;

    QImage _image;
    qreal _scale = 1.0;
    QPointF _offset;
    std::optional<QPointF> _dragFrom;
};

// The panel body of an image artifact: loads the artifact's current
// address (decoding off the UI thread), shows it, renews a failed link once
// (through the refresh address, else the backend id) and otherwise says
// "Couldn't load image". A successful load re-arms the renewal.
class ImageArtifactView : public QWidget {
    Q_OBJECT
public:
    ImageArtifactView(ImageArtifact* artifact, ArtifactPanelController* controller,
        std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl,
        QWidget* parent = nullptr);

    enum class State { loading, shown, healing, failed };
    State state() const;
    ImageZoomView* zoomView() const { return _zoom; }
    // The loading state, with the share of the image received so far.
    ViewerLoading* loadingView() const { return _loading; }
    QString loadedUrl() const { return _loadedUrl; }

private:
    void load();
    void loadFailed(LoadState::Ticket ticket);
    void setState(State state);
    void failWith(const QString& message);
    bool canHeal() const;

    QPointer<ImageArtifact> _artifact;
    QPointer<ArtifactPanelController> _controller;
    std::optional<QString> _backendArtifactId;
    std::optional<QString> _refreshUrl;
    // The newest load of the image (a renewed address or a change of the
    // artifact starts one), and whether it waits for a renewed address.
    LoadOnly _load;
    bool _healing = false;
    bool _healAttempted = false;
    QString _loadedUrl;
    LoadFaces* _faces = nullptr;
    ViewerLoading* _loading = nullptr;
    ImageZoomView* _zoom = nullptr;
};

// The image's header controls: "Edit" (opens the image editor page; only
// with a backend id) and "Download".
class ImageHeaderActions : public QWidget {
    Q_OBJECT
public:
    ImageHeaderActions(ImageArtifact* artifact, ArtifactPanelController* controller,
        std::optional<QString> backendArtifactId, std::optional<QString> title,
        std::optional<QString> conversationId, std::optional<QString> refreshUrl, QWidget* parent = nullptr);

    TextActionButton* editButton() const { return _edit; }
    TextActionButton* downloadButton() const { return _download; }
    bool isDownloading() const { return _downloading; }

private:
    void openEditor();
    void download();

    QPointer<ImageArtifact> _artifact;
    QPointer<ArtifactPanelController> _controller;
    std::optional<QString> _backendArtifactId;
    std::optional<QString> _title;
    std::optional<QString> _conversationId;
    std::optional<QString> _refreshUrl;
    bool _downloading = false;
    TextActionButton* _edit = nullptr;
    TextActionButton* _download = nullptr;
};
