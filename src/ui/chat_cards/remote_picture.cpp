#include "ui/chat_cards/remote_picture.h"

#include "ui/chat_cards/chat_card_fetch.h"
#include "ui/content/media_image_loader.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {
constexpr CircularLoaderStyle pictureSpinner { 16, 1.5, AppTheme::spinnerGrey, 1200 };
}

RemotePicture::RemotePicture(QSize logicalSize, qreal radius, QWidget* parent)
    : KitWidget(parent)
    , _size(logicalSize)
    , _radius(radius)
    , _spinner(new CircularLoader(this, pictureSpinner))
{
    _spinner->hide();
    if (!_size.isEmpty())
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

RemotePicture::State RemotePicture::state() const
{
    switch (_load.phase()) {
    case LoadPhase::idle:
        return State::idle;
    case LoadPhase::loading:
        return State::loading;
    case LoadPhase::loaded:
        return State::loaded;
    case LoadPhase::failed:
        return State::failed;
    }
    return State::idle;
}

void RemotePicture::setSource(const QString& url, const std::optional<QString>& localPath)
{
    const LoadState::Ticket ticket = _load.begin();
    _url = url;
    _image = QImage();
    _origin.clear();
    _progress.reset();
    _spinner->show();
    Q_EMIT stateChanged(state());
    if (localPath && !localPath->isEmpty() && QFileInfo::exists(*localPath)) {
        QPointer<RemotePicture> self(this);
        MediaImageLoader::load(*localPath, this, [self, ticket](const QImage& image) {
            if (!self || !self->_load.isCurrent(ticket))
                return;
            if (image.isNull())
                self->loadRemote(ticket);
            else
                self->finish(image, QStringLiteral("local"));
        });
        return;
    }
    loadRemote(ticket);
}

void RemotePicture::loadRemote(LoadState::Ticket ticket)
{
    if (_url.isEmpty()) {
        finish(QImage(), QString());
        return;
    }
    QPointer<RemotePicture> self(this);
    ChatCardFetch::image(
        QUrl(_url), this,
        [self, ticket](const QImage& image) {
            if (self && self->_load.isCurrent(ticket))
                self->finish(image, QStringLiteral("remote"));
        },
        [self, ticket](qint64 received, qint64 total) {
            if (self && self->_load.isCurrent(ticket))
                self->onProgress(received, total);
        });
}

void RemotePicture::finish(const QImage& image, const QString& origin)
{
    _image = image;
    _origin = image.isNull() ? QString() : origin;
    if (image.isNull())
        _load.fail(QString());
    else
        _load.set({});
    _progress.reset();
    _spinner->hide();
    update();
    Q_EMIT stateChanged(state());
}

void RemotePicture::onProgress(qint64 received, qint64 total)
{
    if (!_load.isLoading())
        return;
    // Without a total, or past it (a compressed answer counts its unpacked
    // bytes against the packed length), there is no share to show: the
    // ring spins.
    if (total <= 0 || received > total) {
        if (_progress) {
            _progress.reset();
            _spinner->show();
            update();
        }
        return;
    }
    const qreal share = qreal(std::max<qint64>(received, 0)) / qreal(total);
    if (_progress && qFuzzyCompare(*_progress + 1, share + 1))
        return;
    _progress = share;
    _spinner->hide();
    update();
}

QSize RemotePicture::sizeHint() const
{
    if (!_size.isEmpty())
        return { px(_size.width()), px(_size.height()) };
    return { px(320), int(px(320) / _ratio) };
}

int RemotePicture::heightForWidth(int width) const
{
    return _size.isEmpty() ? int(width / _ratio) : px(_size.height());
}

void RemotePicture::paintEvent(QPaintEvent*)
{
    const QRect spin(QPoint(0, 0), _spinner->sizeHint());
    _spinner->setGeometry(QRect(rect().center() - spin.center(), spin.size()));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = KitPaint::roundedRect(QRectF(rect()), pxf(_radius));
    if (_load.isLoaded()) {
        p.setClipPath(shape);
        const QSizeF target = QSizeF(size());
        const QSizeF scaled = QSizeF(_image.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
        const QRectF source((scaled.width() - target.width()) / 2 * _image.width() / scaled.width(),
            (scaled.height() - target.height()) / 2 * _image.height() / scaled.height(),
            target.width() * _image.width() / scaled.width(),
            target.height() * _image.height() / scaled.height());
        p.drawImage(QRectF(rect()), _image, source);
        return;
    }
    if (_load.hasFailed() && _emptyOnFailure)
        return;
    p.fillPath(shape,
        _fallbackGlyph ? AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.08)
                       : AppTheme::warmSurfaceMutedClr(this));
    if (_load.isLoading() && _progress) {
        // The spinner's own size and stroke: a faint full circle and the
        // received share clockwise from twelve o'clock.
        const qreal stroke = pxf(pictureSpinner.stroke);
        const qreal side = pxf(pictureSpinner.size) - stroke;
        const QRectF ring(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
        const QColor colour = QColor::fromRgba(pictureSpinner.colour);
        QColor track = colour;
        track.setAlpha(77);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(track, stroke));
        p.drawEllipse(ring);
        const int span = -qRound(*_progress * 360 * 16);
        if (span != 0) {
            p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(ring, 90 * 16, span);
        }
        return;
    }
    if (_load.hasFailed() && _fallbackGlyph) {
        const qreal g = pxf(20);
        KitIcons::paint(p, QRectF(width() / 2.0 - g / 2, height() / 2.0 - g / 2, g, g),
            static_cast<KitIcon>(_fallbackGlyph), AppTheme::txtSecondary(this));
    }
}
