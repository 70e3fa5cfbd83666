#include "ui/artifact_viewers/image_artifact_view.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/artifacts/url_artifacts.h"
#include "platform/image_decode.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

namespace {

image_decode::Decoded decodeImage(const QByteArray& bytes)
{
    return image_decode::fromData(bytes);
}

} // namespace

ImageZoomView::ImageZoomView(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
}

void ImageZoomView::setImage(const QImage& image)
{
    _image = image;
    _scale = 1.0;
    _offset = {};
    update();
}

qreal ImageZoomView::fitScale() const
{
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return 1.0;
    const QSizeF logical = QSizeF(_image.size()) / _image.devicePixelRatio();
    return std::min(width() / logical.width(), height() / logical.height());
}

QRectF ImageZoomView::imageRect() const
{
    const QSizeF logical = QSizeF(_image.size()) / _image.devicePixelRatio() * fitScale() * _scale;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + _offset;
    return QRectF(centre - QPointF(logical.width() / 2, logical.height() / 2), logical);
}

void ImageZoomView::zoomBy(qreal factor, std::optional<QPointF> around)
{
    const qreal next = std::clamp(_scale * factor, minScale, maxScale);
    if (qFuzzyCompare(next, _scale))
        return;
    const QPointF anchor = around.value_or(QPointF(width() / 2.0, height() / 2.0));
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + _offset;
    // Keep the point under the pointer where it is.
    _offset += (anchor - centre) * (1 - next / _scale);
    _scale = next;
    if (_scale <= 1.0)
        _offset = {};
    update();
}

void ImageZoomView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::documentCanvas(this));
    if (_image.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), _image);
}

void ImageZoomView::wheelEvent(QWheelEvent* event)
{
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.2, steps), event->position());
    event->accept();
}

void ImageZoomView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void ImageZoomView::mouseMoveEvent(QMouseEvent* event)
{
    if (!_dragFrom)
        return;
    _offset += event->position() - *_dragFrom;
    _dragFrom = event->position();
    update();
}

void ImageZoomView::mouseReleaseEvent(QMouseEvent*)
{
    _dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
}

void ImageZoomView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (_scale > 1.0) {
        _scale = 1.0;
        _offset = {};
        update();
    } else {
        zoomBy(2.0, event->position());
    }
}

ImageArtifactView::ImageArtifactView(ImageArtifact* artifact, ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _backendArtifactId(std::move(backendArtifactId))
    , _refreshUrl(std::move(refreshUrl))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _zoom = new ImageZoomView;
    _faces = new LoadFaces(_zoom, this);
    // The download's share shows while it comes in.
    _loading = new ViewerLoading(QStringLiteral("Loading image…"));
    _faces->setLoadingFace(_loading);
    // A new picture comes with the artifact's next change; nothing to retry.
    _faces->setRetryLabel(QString());
    column->addWidget(_faces);
    if (_artifact)
        connect(_artifact, &Artifact::changed, this, &ImageArtifactView::load);
    load();
}

bool ImageArtifactView::canHeal() const
{
    return (_refreshUrl && !_refreshUrl->isEmpty()) || (_backendArtifactId && !_backendArtifactId->isEmpty());
}

ImageArtifactView::State ImageArtifactView::state() const
{
    if (_load.isLoaded())
        return State::shown;
    if (_load.hasFailed())
        return State::failed;
    return _healing ? State::healing : State::loading;
}

void ImageArtifactView::setState(State state)
{
    _healing = state == State::healing;
    switch (state) {
    case State::loading:
    case State::healing:
        _faces->setLoading();
        break;
    case State::shown:
        _load.set({});
        _faces->showContent();
        break;
    case State::failed:
        failWith(QStringLiteral("Couldn't load image"));
        break;
    }
}

void ImageArtifactView::failWith(const QString& message)
{
    _healing = false;
    _load.fail(message);
    _faces->setFailed(_load.error());
}

void ImageArtifactView::load()
{
    if (!_artifact)
        return;
    const LoadState::Ticket ticket = _load.begin();
    const QString url = _artifact->currentUrl();
    if (!_healing)
        setState(State::loading);
    _loading->setProgress(std::nullopt);
    QPointer<ImageArtifactView> guard(this);
    std::function<void(qint64, qint64)> progress = [guard, ticket](qint64 received, qint64 total) {
        if (guard && guard->_load.isCurrent(ticket))
            guard->_loading->setProgress(
                total > 0 ? std::optional<qreal>(qreal(received) / qreal(total)) : std::nullopt);
    };
    runDetached([](QPointer<ImageArtifactView> self, QString url, LoadState::Ticket ticket,
                    std::function<void(qint64, qint64)> progress) -> QCoro::Task<> {
        QByteArray bytes;
        bool fetched = false;
        try {
            bytes = co_await ViewerEnvironment::current().io().fetchUrl(url, false, true, progress);
            fetched = true;
        } catch (...) { }
        if (!self || !self->_load.isCurrent(ticket))
            co_return;
        image_decode::Decoded decoded;
        if (fetched)
            decoded = co_await QtConcurrent::run(image_decode::pool(), decodeImage, bytes);
        if (!self || !self->_load.isCurrent(ticket))
            co_return;
        // A renewed link gives the same picture: no renewal, the reason shown.
        if (decoded.failure == image_decode::Failure::tooLarge) {
            self->failWith(image_decode::tooLargeText(decoded.declared));
            co_return;
        }
        const QImage image = decoded.image;
        if (image.isNull()) {
            self->loadFailed(ticket);
            co_return;
        }
        self->_healAttempted = false;
        self->_loadedUrl = url;
        self->_zoom->setImage(image);
        self->setState(State::shown);
    }(this, url, ticket, std::move(progress)));
}

void ImageArtifactView::loadFailed(LoadState::Ticket ticket)
{
    if (_healAttempted || !canHeal()) {
        setState(State::failed);
        return;
    }
    _healAttempted = true;
    setState(State::healing);
    runDetached([](QPointer<ImageArtifactView> self, LoadState::Ticket ticket) -> QCoro::Task<> {
        const std::optional<QString> fresh = co_await artifact_viewers::refreshArtifactUrl(
            self->_controller, self->_backendArtifactId, self->_refreshUrl);
        if (!self || !self->_load.isCurrent(ticket))
            co_return;
        if (fresh && self->_artifact) {
            // The artifact tells the view, which loads the new address.
            self->_artifact->reloadFrom(*fresh);
            if (!self->_load.isCurrent(ticket))
                co_return;
        }
        self->setState(State::failed);
    }(this, ticket));
}

ImageHeaderActions::ImageHeaderActions(ImageArtifact* artifact, ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> title,
    std::optional<QString> conversationId, std::optional<QString> refreshUrl, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _backendArtifactId(std::move(backendArtifactId))
    , _title(std::move(title))
    , _conversationId(std::move(conversationId))
    , _refreshUrl(std::move(refreshUrl))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 4);
    _edit = new TextActionButton(QStringLiteral("Edit"), this);
    _edit->setIcon(KitIcon::pencil);
    _edit->setEnabled(_backendArtifactId && !_backendArtifactId->isEmpty());
    connect(_edit, &TextActionButton::activated, this, &ImageHeaderActions::openEditor);
    _download = new TextActionButton(QStringLiteral("Download"), this);
    _download->setIcon(KitIcon::download);
    connect(_download, &TextActionButton::activated, this, &ImageHeaderActions::download);
    row->addWidget(_edit);
    row->addWidget(_download);
}

void ImageHeaderActions::openEditor()
{
    if (!_artifact || !_backendArtifactId || _backendArtifactId->isEmpty())
        return;
    ImageEditorPageArgs args { *_backendArtifactId, _artifact->currentUrl(), _title, _conversationId };
    ViewerEnvironment::current().openRoute(QStringLiteral("/documents/image/")
            + url_utils::pathSegment(*_backendArtifactId) + QStringLiteral("/editor"),
        RouteExtra::of(args));
}

void ImageHeaderActions::download()
{
    if (_downloading || !_artifact)
        return;
    artifact_viewers::ViewerDownload job;
    job.link.current = [this] { return _artifact ? _artifact->currentUrl() : QString(); };
    // The body shows the renewed image too: both read the artifact.
    job.link.adopt = [this](const QString& fresh) {
        if (_artifact)
            _artifact->reloadFrom(fresh);
    };
    job.link.controller = _controller;
    job.link.backendArtifactId = _backendArtifactId;
    job.link.refreshUrl = _refreshUrl;
    job.link.skipAuth = false; // the host rule decides
    job.fileName = _title.value_or(QString()); // the image's own type gives the extension
    job.format = DocumentFormat::image;
    job.failedTitle = QStringLiteral("Couldn't download this image");
    artifact_viewers::startDownload(this, std::move(job), [this](bool busy) {
        _downloading = busy;
        _download->setText(busy ? QStringLiteral("Saving…") : QStringLiteral("Download"));
        _download->setEnabled(!busy);
    });
}
