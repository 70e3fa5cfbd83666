#include "ui/composer/attachment_strip.h"

#include "platform/image_decode.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int removeBadge = 20;
const QColor brandIndigo(AppTheme::primary);
const QColor failedRed(AppTheme::errorRed);

QImage readThumbnail(const QString& path, int side)
{
    // Decoded at about the tile's size: far cheaper than the whole picture.
    QImage image = image_decode::fromFile(path, QSize(side, side), Qt::KeepAspectRatioByExpanding).image;
    if (image.isNull())
        return image;
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
    return scaled.copy(crop);
}

KitIcon iconFor(AttachmentFileType type)
{
    switch (type) {
    case AttachmentFileType::IMAGE:
        return KitIcon::image;
    case AttachmentFileType::VIDEO:
        return KitIcon::play;
    case AttachmentFileType::AUDIO:
        return KitIcon::mic;
    case AttachmentFileType::DOCUMENT:
        break;
    }
    return KitIcon::fileText;
}

QString extensionLabel(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.mid(dot + 1)).toUpper();
}

} // namespace

AttachmentThumbnails& AttachmentThumbnails::instance()
{
    static AttachmentThumbnails thumbnails;
    return thumbnails;
}

QImage AttachmentThumbnails::thumbnail(const QString& path, int side)
{
    if (auto found = _done.constFind(path); found != _done.constEnd())
        return *found;
    if (_pending.contains(path))
        return {};
    _pending.insert(path, true);
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path] {
        _done.insert(path, watcher->result());
        _pending.remove(path);
        watcher->deleteLater();
        Q_EMIT ready(path);
    });
    watcher->setFuture(QtConcurrent::run(image_decode::pool(), readThumbnail, path, side * 2));
    return {};
}

AttachmentTile::AttachmentTile(const Attachment& attachment, int side, QWidget* parent)
    : QWidget(parent)
    , _attachment(attachment)
    , _side(side)
{
    setObjectName(QStringLiteral("attachmentTile"));
    Zoom::setFixedSize(this, side + removeBadge / 2 + 2, side + removeBadge / 2 + 2);
    setToolTip(attachment.fileName);
    connect(
        &AttachmentThumbnails::instance(), &AttachmentThumbnails::ready, this, [this](const QString& path) {
            if (_attachment.localPath && *_attachment.localPath == path)
                update();
        });
}

void AttachmentTile::setAttachment(const Attachment& attachment)
{
    if (attachment == _attachment)
        return;
    _attachment = attachment;
    setToolTip(attachment.fileName);
    update();
}

QRect AttachmentTile::removeRect() const
{
    const int badge = ZoomScope::px(this, removeBadge);
    return QRect(width() - badge, 0, badge, badge);
}

void AttachmentTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile is drawn in logical pixels, scaled to the zoom its size follows.
    const qreal zoom = ZoomScope::factorAt(this);
    painter.scale(zoom, zoom);
    const QRectF tile(1, removeBadge / 2.0 - 3, _side, _side);
    QPainterPath shape;
    shape.addRoundedRect(tile, 8, 8);
    painter.fillPath(shape, AppTheme::bgSecondary(this));

    const bool image = _attachment.mimeType.startsWith(QLatin1String("image/")) && _attachment.localPath;
    QImage picture;
    if (image)
        picture = AttachmentThumbnails::instance().thumbnail(*_attachment.localPath, _side);
    if (!picture.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(tile, picture);
        painter.restore();
    } else {
        const QRectF glyph(tile.center().x() - 12, tile.top() + _side / 2.0 - 20, 24, 24);
        KitIcons::paint(painter, glyph, iconFor(_attachment.fileType), AppTheme::txtSecondary(this));
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(AppTheme::txtSecondary(this));
        const QRectF label(tile.left() + 4, glyph.bottom() + 2, tile.width() - 8, 16);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
            painter.fontMetrics().elidedText(
                extensionLabel(_attachment.fileName), Qt::ElideRight, int(label.width())));
    }

    if (_attachment.uploadStatus == UploadStatus::uploading
        || _attachment.uploadStatus == UploadStatus::pending) {
        painter.fillPath(shape, AppTheme::shade(110));
        const QRectF ring(tile.center().x() - 12, tile.center().y() - 12, 24, 24);
        painter.setPen(QPen(AppTheme::veil(77), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(QColor(AppTheme::inkOnFill), 2, Qt::SolidLine, Qt::RoundCap));
        const int progress = std::clamp(_attachment.uploadProgress, 0, 100);
        const int span = progress >= 1 ? -progress * 360 * 16 / 100 : -90 * 16;
        painter.drawArc(ring, 90 * 16, span);
    }

    QColor border = AppTheme::bdrLight(this);
    QString badge;
    QColor badgeColour;
    if (_attachment.uploadStatus == UploadStatus::error) {
        border = AppTheme::withAlpha(failedRed, 0.5);
        badge = QStringLiteral("Failed");
        badgeColour = failedRed;
    } else if (_attachment.uploadStatus == UploadStatus::duplicate) {
        border = AppTheme::withAlpha(brandIndigo, 0.5);
        badge = QStringLiteral("On file");
        badgeColour = brandIndigo;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (!badge.isEmpty()) {
        const QRectF pill(tile.left() + 4, tile.bottom() - 20, tile.width() - 8, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeColour);
        painter.drawRoundedRect(pill, 4, 4);
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(QColor(AppTheme::inkOnFill));
        painter.drawText(pill, Qt::AlignCenter, badge);
    }

    const QRectF remove
        = QRectF(width() / zoom - removeBadge, 0, removeBadge, removeBadge).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(AppTheme::bgCard(this), 1.5));
    painter.setBrush(AppTheme::txtSecondary(this));
    painter.drawEllipse(remove);
    KitIcons::paint(painter, remove.adjusted(4, 4, -4, -4), KitIcon::close, QColor(AppTheme::inkOnFill));
}

void AttachmentTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (removeRect().contains(event->position().toPoint())) {
        Q_EMIT removeRequested(_attachment.id);
        return;
    }
    if (_attachment.uploadStatus == UploadStatus::duplicate)
        Q_EMIT duplicateTapped(_attachment);
}

AttachmentStrip::AttachmentStrip(int tileSide, QWidget* parent)
    : QScrollArea(parent)
    , _side(tileSide)
{
    setObjectName(QStringLiteral("attachmentStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    _row = new QWidget;
    _row->setAutoFillBackground(false);
    _layout = new QHBoxLayout(_row);
    _layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_row, _layout, 8);
    _layout->addStretch(1);
    setWidget(_row);
    // QScrollArea fills the widget it is given; the tiles sit on the card.
    _row->setAutoFillBackground(false);
    Zoom::setFixedHeight(this, tileSide + removeBadge / 2 + 6);
}

void AttachmentStrip::setAttachments(const QList<Attachment>& attachments)
{
    // Tiles are reused by position so that progress updates only repaint.
    while (_tiles.size() > attachments.size())
        delete _tiles.takeLast();
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        if (i < _tiles.size()) {
            _tiles[i]->setAttachment(attachments.at(i));
            continue;
        }
        auto* tile = new AttachmentTile(attachments.at(i), _side, _row);
        connect(tile, &AttachmentTile::removeRequested, this, &AttachmentStrip::removeRequested);
        connect(tile, &AttachmentTile::duplicateTapped, this, &AttachmentStrip::duplicateTapped);
        _layout->insertWidget(int(i), tile);
        _tiles.append(tile);
    }
}
