#include "ui/content/media_viewer.h"

#include "base/async.h"
#include "ui/content/media_image_loader.h"
#include "ui/content/picture_zoom.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr CircularLoaderStyle whiteSpinner { 20, 2, AppTheme::inkOnFill };
constexpr CircularLoaderStyle pageSpinner { 32, 2, AppTheme::inkOnFill };
constexpr qreal brokenIcon = 48;
constexpr qreal brokenAlpha = 0.54;
constexpr qreal videoPlayCircle = 56;
constexpr qreal videoPlayIcon = 28;
constexpr qreal missingPosterHeight = 240;
constexpr qreal maxZoom = 5.0;
constexpr TextSpec counterSpec { 14, 500, 0.2, 1.3 };
constexpr TextSpec linkSpec { 14, 500, 0.2, 1.3 };
constexpr KitIcon shareIcon = static_cast<KitIcon>(0xE158);
constexpr KitIcon externalIcon = static_cast<KitIcon>(0xE0BE);

void paintBroken(QPainter& painter, const QRectF& area, const KitWidget* w)
{
    const qreal s = w->pxf(brokenIcon);
    KitIcons::paint(painter, QRectF(area.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), KitIcon::image,
        AppTheme::veil(int(255 * brokenAlpha)));
}

// A picture loaded once, on first show.
class PictureHolder {
public:
    enum class State { idle, loading, loaded, failed };
    State state = State::idle;
    QImage image;

    template<typename W> void start(W* owner, const QString& url)
    {
        if (state != State::idle)
            return;
        state = State::loading;
        QPointer<W> guard(owner);
        MediaImageLoader::load(url, owner, [guard](const QImage& loaded) {
            if (!guard)
                return;
            guard->_picture.image = loaded;
            guard->_picture.state = loaded.isNull() ? State::failed : State::loaded;
            guard->pictureSettled();
        });
    }
};

} // namespace

// A white icon button of the viewer's top bar; shows a spinner while busy.
class ViewerActionButton : public KitTapWidget {
public:
    ViewerActionButton(KitIcon icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent)
        : KitTapWidget(std::move(onTap), parent)
        , _icon(icon)
    {
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setFixedSize(px(40), px(40));
        _spinner = new CircularLoader(this, whiteSpinner);
        _spinner->hide();
    }
    void setBusy(bool busy)
    {
        _spinner->setVisible(busy);
        _spinner->move(
            (width() - _spinner->sizeHint().width()) / 2, (height() - _spinner->sizeHint().height()) / 2);
        update();
    }
    bool isBusy() const { return _spinner->isVisibleTo(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (isBusy())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && (isHovered() || isPressed()))
            painter.fillRect(rect(), AppTheme::veil(isPressed() ? 40 : 20));
        const qreal s = pxf(22);
        KitIcons::paint(painter, QRectF(QPointF(width() / 2.0 - s / 2, height() / 2.0 - s / 2), QSizeF(s, s)),
            _icon, isEnabled() ? QColor(AppTheme::inkOnFill) : AppTheme::veil(97));
    }

private:
    KitIcon _icon;
    CircularLoader* _spinner = nullptr;
};

namespace {

class ImagePage : public KitWidget {
public:
    ImagePage(MediaAsset asset, QWidget* parent)
        : KitWidget(parent)
        , _asset(std::move(asset))
    {
        setAccessibleName(QStringLiteral("Media preview"));
        _spinner = new CircularLoader(this, pageSpinner);
    }
    PictureHolder _picture;
    void pictureSettled()
    {
        _spinner->hide();
        update();
    }
    qreal scale() const { return _zoom.factor(); }

protected:
    void showEvent(QShowEvent* event) override
    {
        KitWidget::showEvent(event);
        _picture.start(this, _asset.url);
        if (_picture.state == PictureHolder::State::loading)
            _spinner->show();
    }
    void resizeEvent(QResizeEvent*) override
    {
        _spinner->move(
            (width() - _spinner->sizeHint().width()) / 2, (height() - _spinner->sizeHint().height()) / 2);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (_picture.state == PictureHolder::State::failed)
            return paintBroken(painter, rect(), this);
        if (_picture.state != PictureHolder::State::loaded)
            return;
        painter.drawImage(_zoom.place(_picture.image.size(), rect()), _picture.image);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        _zoom.wheel(event->angleDelta().y());
        update();
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        _dragFrom = event->position();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || !_zoom.drag(event->position() - _dragFrom))
            return;
        _dragFrom = event->position();
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        _zoom.toggle();
        update();
    }

private:
    MediaAsset _asset;
    CircularLoader* _spinner = nullptr;
    PictureZoom _zoom { maxZoom };
    QPointF _dragFrom;
};

class VideoPage : public KitWidget {
public:
    VideoPage(MediaAsset asset, std::function<void()> open, QWidget* parent)
        : KitWidget(parent)
        , _asset(std::move(asset))
        , _open(std::move(open))
    {
        setAccessibleName(QStringLiteral("Video preview, tap to play"));
        setMouseTracking(true);
    }
    PictureHolder _picture;
    void pictureSettled() { update(); }
    QRectF openButtonRect() const
    {
        const qreal w = KitPaint::textWidth(this, linkSpec, QStringLiteral("Open video")) + pxf(16 + 8 + 24);
        const qreal h = pxf(36);
        const QRectF poster = posterRect();
        return QRectF(width() / 2.0 - w / 2, poster.bottom() + pxf(16), w, h);
    }
    QRectF posterRect() const
    {
        const qreal available = std::max(0.0, height() - pxf(16 + 36 + 32));
        QSizeF s(width(), pxf(missingPosterHeight));
        if (_picture.state == PictureHolder::State::loaded)
            s = QSizeF(_picture.image.size()).scaled(QSizeF(width(), available), Qt::KeepAspectRatio);
        const qreal top = (height() - s.height() - pxf(16 + 36)) / 2;
        return QRectF(width() / 2.0 - s.width() / 2, top, s.width(), s.height());
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        KitWidget::showEvent(event);
        _picture.start(this, _asset.pictureUrl());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF poster = posterRect();
        if (_picture.state == PictureHolder::State::loaded) {
            painter.drawImage(poster, _picture.image);
            const qreal c = pxf(videoPlayCircle);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::shade(102));
            painter.drawEllipse(QRectF(poster.center() - QPointF(c / 2, c / 2), QSizeF(c, c)));
            const qreal s = pxf(videoPlayIcon);
            KitIcons::paint(painter, QRectF(poster.center() - QPointF(s / 2, s / 2), QSizeF(s, s)),
                KitIcon::play, QColor(AppTheme::inkOnFill));
        } else if (_picture.state == PictureHolder::State::failed) {
            paintBroken(painter, poster, this);
        }
        const QRectF button = openButtonRect();
        if (button.contains(_pointer))
            painter.fillRect(button, AppTheme::veil(20));
        const qreal i = pxf(16);
        KitIcons::paint(painter, QRectF(button.left() + pxf(12), button.center().y() - i / 2, i, i),
            externalIcon, QColor(AppTheme::inkOnFill));
        KitPaint::drawText(painter, this, linkSpec, QStringLiteral("Open video"),
            QPointF(button.left() + pxf(12) + i + pxf(8),
                button.center().y() - KitPaint::lineHeight(this, linkSpec) / 2),
            button.width(), QColor(AppTheme::inkOnFill), 1);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        _pointer = event->position();
        setCursor(openButtonRect().contains(_pointer) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && openButtonRect().contains(event->position()) && _open)
            _open();
    }

private:
    MediaAsset _asset;
    std::function<void()> _open;
    QPointF _pointer { -1, -1 };
};

} // namespace

MediaViewer::MediaViewer(
    QList<MediaAsset> assets, int initialIndex, MediaViewerServices services, QWidget* parent)
    : QWidget(parent)
    , _assets(std::move(assets))
    , _services(std::move(services))
    , _index(_assets.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(_assets.size()) - 1))
{
    setFocusPolicy(Qt::StrongFocus);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto bar = new QHBoxLayout;
    Zoom::setMargins(this, bar, 8, 8, 8, 8);
    auto closeButton = new ViewerActionButton(
        KitIcon::close, QStringLiteral("Close"),
        [this] {
            Q_EMIT closed();
            close();
        },
        this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    bar->addWidget(closeButton);
    _counter = new QLabel(this);
    _counter->setTextFormat(Qt::PlainText);
    _counter->setFont(KitPaint::font(this, counterSpec));
    QPalette pal = _counter->palette();
    pal.setColor(QPalette::WindowText, QColor(AppTheme::inkOnFill));
    _counter->setPalette(pal);
    Zoom::addSpacing(this, bar, 8);
    bar->addWidget(_counter);
    bar->addStretch(1);
    _shareButton = new ViewerActionButton(
        shareIcon, QStringLiteral("Share"), [this] { share(); }, this);
    _shareButton->setObjectName(QStringLiteral("shareButton"));
    _saveButton = new ViewerActionButton(
        KitIcon::download, QStringLiteral("Save to photos"), [this] { save(); }, this);
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    bar->addWidget(_shareButton);
    bar->addWidget(_saveButton);
    column->addLayout(bar);

    _pages = new QStackedWidget(this);
    for (int i = 0; i < _assets.size(); ++i) {
        QWidget* page = _assets.at(i).isVideo() ? static_cast<QWidget*>(new VideoPage(
                            _assets.at(i), [this, i] { openVideo(i); }, _pages))
                                                : static_cast<QWidget*>(new ImagePage(_assets.at(i), _pages));
        page->setObjectName(pageKey(i));
        _pages->addWidget(page);
    }
    column->addWidget(_pages, 1);
    if (!_assets.isEmpty())
        _pages->setCurrentIndex(_index);
    refreshChrome();
}

MediaViewer::~MediaViewer() = default;

QString MediaViewer::actionName(MediaAction action)
{
    switch (action) {
    case MediaAction::none:
        return QStringLiteral("_MediaAction.none");
    case MediaAction::save:
        return QStringLiteral("_MediaAction.save");
    case MediaAction::share:
        return QStringLiteral("_MediaAction.share");
    }
    return {};
}

QString MediaViewer::pageKey(int index) const
{
    if (index < 0 || index >= _assets.size())
        return {};
    const MediaAsset& a = _assets.at(index);
    return (a.isVideo() ? QStringLiteral("video:") : QStringLiteral("image:")) + QString::number(index)
        + QStringLiteral(":") + a.url;
}

QWidget* MediaViewer::page(int index) const
{
    return _pages->widget(index);
}

QString MediaViewer::counterText() const
{
    return QString::number(_index + 1) + QStringLiteral(" / ") + QString::number(_assets.size());
}

bool MediaViewer::actionsShown() const
{
    return _pictureActions && !_assets.isEmpty() && !_assets.at(_index).isVideo();
}

void MediaViewer::setPictureActionsShown(bool shown)
{
    _pictureActions = shown;
    refreshChrome();
}

void MediaViewer::setCurrentIndex(int index)
{
    if (index < 0 || index >= _assets.size() || index == _index)
        return;
    _index = index;
    _pages->setCurrentIndex(index);
    refreshChrome();
}

void MediaViewer::refreshChrome()
{
    _counter->setText(counterText());
    const bool shown = actionsShown();
    _shareButton->setVisible(shown);
    _saveButton->setVisible(shown);
    _shareButton->setEnabled(actionsEnabled());
    _saveButton->setEnabled(actionsEnabled());
    _shareButton->setBusy(_action == MediaAction::share);
    _saveButton->setBusy(_action == MediaAction::save);
}

void MediaViewer::setAction(MediaAction action)
{
    _action = action;
    refreshChrome();
}

void MediaViewer::openVideo(int index)
{
    if (index >= 0 && index < _assets.size() && _services.openExternal)
        _services.openExternal(_assets.at(index).url);
}

void MediaViewer::save()
{
    if (_action != MediaAction::none || !actionsShown())
        return;
    setAction(MediaAction::save);
    runDetached(doSave(_assets.at(_index)));
}

void MediaViewer::share()
{
    if (_action != MediaAction::none || !actionsShown())
        return;
    setAction(MediaAction::share);
    runDetached(doShare(_assets.at(_index)));
}

QCoro::Task<> MediaViewer::doSave(MediaAsset asset)
{
    QPointer<MediaViewer> self(this);
    QString error;
    try {
        if (!_services.fetchBytes || !_services.saveToPhotos)
            throw std::runtime_error("no gallery");
        auto fetch = _services.fetchBytes;
        auto store = _services.saveToPhotos;
        const QByteArray bytes = co_await fetch(asset.url);
        if (!self)
            co_return;
        co_await store(bytes);
    } catch (const MediaAccessDenied&) {
        error = QStringLiteral("Allow photo access to save");
    } catch (const std::exception&) {
        error = QStringLiteral("Couldn't save this image");
    }
    if (!self)
        co_return;
    if (error.isEmpty())
        showSuccess(this, QStringLiteral("Saved to your photos"));
    else
        showError(this, error);
    setAction(MediaAction::none);
    Q_EMIT actionFinished(MediaAction::save);
}

QCoro::Task<> MediaViewer::doShare(MediaAsset asset)
{
    QPointer<MediaViewer> self(this);
    bool failed = false;
    try {
        if (!_services.fetchBytes || !_services.share)
            throw std::runtime_error("no share sheet");
        auto fetch = _services.fetchBytes;
        auto send = _services.share;
        const QByteArray bytes = co_await fetch(asset.url);
        if (!self)
            co_return;
        const QString mime = media_asset::shareMimeType(media_asset::shareFileName(asset.url));
        co_await send(bytes, mime);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        showError(this, QStringLiteral("Couldn't share this image"));
    setAction(MediaAction::none);
    Q_EMIT actionFinished(MediaAction::share);
}

void MediaViewer::keyPressEvent(QKeyEvent* event)
{
    if (KitFocus::isChord(event))
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(_index - 1);
        return;
    case Qt::Key_Right:
        setCurrentIndex(_index + 1);
        return;
    case Qt::Key_Escape:
        Q_EMIT closed();
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MediaViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(AppTheme::mediaGround));
}
