#include "ui/chat_cards/remote_picture.h"

#include "ui/chat_cards/chat_card_fetch.h"
#include "ui/content/media_image_loader.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace {
constexpr CircularLoaderStyle pictureSpinner { 16, 1.5, 0xFF8A8A8A, 1200 };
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

void RemotePicture::setSource(const QString& url, const std::optional<QString>& localPath)
{
    const int generation = ++_generation;
    _url = url;
    _image = QImage();
    _origin.clear();
    _state = State::loading;
    _spinner->show();
    Q_EMIT stateChanged(_state);
    if (localPath && !localPath->isEmpty() && QFileInfo::exists(*localPath)) {
        QPointer<RemotePicture> self(this);
        MediaImageLoader::load(*localPath, this, [self, generation](const QImage& image) {
            if (!self || generation != self->_generation)
                return;
            if (image.isNull())
                self->loadRemote();
            else
                self->finish(image, QStringLiteral("local"));
        });
        return;
    }
    loadRemote();
}

void RemotePicture::loadRemote()
{
    if (_url.isEmpty()) {
        finish(QImage(), QString());
        return;
    }
    const int generation = _generation;
    QPointer<RemotePicture> self(this);
    ChatCardFetch::image(QUrl(_url), this, [self, generation](const QImage& image) {
        if (self && generation == self->_generation)
            self->finish(image, QStringLiteral("remote"));
    });
}

void RemotePicture::finish(const QImage& image, const QString& origin)
{
    _image = image;
    _origin = image.isNull() ? QString() : origin;
    _state = image.isNull() ? State::failed : State::loaded;
    _spinner->hide();
    update();
    Q_EMIT stateChanged(_state);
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
    if (_state == State::loaded) {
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
    if (_state == State::failed && _emptyOnFailure)
        return;
    p.fillPath(shape,
        _fallbackGlyph ? AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.08)
                       : AppTheme::warmSurfaceMutedClr(this));
    if (_state == State::failed && _fallbackGlyph) {
        const qreal g = pxf(20);
        KitIcons::paint(p, QRectF(width() / 2.0 - g / 2, height() / 2.0 - g / 2, g, g),
            static_cast<KitIcon>(_fallbackGlyph), AppTheme::txtSecondary(this));
    }
}
