#include "ui/social/post_card.h"

#include "data/core/format_utils.h"
#include "ui/content/media_image_loader.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/social/social_comment.h"
#include "ui/social/social_line_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int postMediaGap = 2;
// Dark grey 0x212121: white at 0x21 over black.
QColor postMediaGround()
{
    const qreal white = AppTheme::veil(0x21).alphaF();
    return QColor::fromRgbF(white, white, white);
}

void paintPostPicture(
    QPainter& painter, const QRect& box, const QImage& image, bool failed, const QWidget* owner)
{
    if (image.isNull()) {
        painter.fillRect(box, postMediaGround());
        if (failed) {
            const int side = std::min({ ZoomScope::px(owner, 28), box.width(), box.height() });
            const QRectF mark(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side);
            KitIcons::paint(painter, mark, KitIcon::image, AppTheme::veil(97));
        }
        return;
    }
    const QSize scaled = image.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRect source(QPoint(0, 0), image.size());
    // Cropped to fill: the middle of the picture at the box's aspect.
    const qreal sx = qreal(image.width()) / scaled.width();
    const qreal sy = qreal(image.height()) / scaled.height();
    const QRectF crop((scaled.width() - box.width()) / 2.0 * sx, (scaled.height() - box.height()) / 2.0 * sy,
        box.width() * sx, box.height() * sy);
    painter.drawImage(QRectF(box), image, crop.intersected(QRectF(source)));
}

} // namespace

PostMediaView::PostMediaView(PostMediaKind kind, QStringList images, QWidget* parent)
    : KitWidget(parent)
    , _kind(kind)
    , _images(std::move(images))
{
    if (_kind == PostMediaKind::Grid)
        _tiles = mediaGridTiles(int(_images.size()));
    const int wanted = _kind == PostMediaKind::Grid ? int(std::min<qsizetype>(_images.size(), 4))
        : _images.isEmpty()                         ? 0
                                                    : 1;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setClickable(true);
    for (int i = 0; i < wanted; ++i) {
        _loaded << QImage();
        _failed << false;
        QPointer<PostMediaView> guard(this);
        MediaImageLoader::load(
            _images.at(i), this,
            [guard, i](const QImage& image) {
                if (!guard)
                    return;
                guard->_loaded[i] = image;
                guard->_failed[i] = image.isNull();
                guard->update();
            },
            1600);
    }
}

int PostMediaView::blockHeight() const
{
    return px(_kind == PostMediaKind::Grid ? 220 : 200);
}

QSize PostMediaView::sizeHint() const
{
    return QSize(px(320), blockHeight());
}

QSize PostMediaView::minimumSizeHint() const
{
    return QSize(px(120), blockHeight());
}

QList<QRect> PostMediaView::tileRects() const
{
    const int w = width();
    const int h = blockHeight();
    if (_kind != PostMediaKind::Grid)
        return { QRect(0, 0, w, h) };
    const int gap = px(postMediaGap);
    const int left = (w - gap) / 2;
    const int rightX = left + gap;
    const int rightW = w - rightX;
    QList<QRect> rects;
    rects << QRect(0, 0, left, h);
    const int stacked = int(_tiles.size()) - 1;
    for (int k = 0; k < stacked; ++k) {
        const int top = (h + gap) * k / stacked;
        const int bottom = (h + gap) * (k + 1) / stacked - gap;
        rects << QRect(rightX, top, rightW, bottom - top);
    }
    return rects;
}

int PostMediaView::imageIndexAt(const QPoint& point) const
{
    if (_kind == PostMediaKind::VideoThumbnail || _kind == PostMediaKind::None)
        return -1;
    const QList<QRect> rects = tileRects();
    if (_kind == PostMediaKind::SingleImage)
        return rects.first().contains(point) ? 0 : -1;
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(point))
            return _tiles.at(i).imageIndex;
    }
    return -1;
}

void PostMediaView::mousePressEvent(QMouseEvent* event)
{
    // The media's taps are its own: the card under it does not toggle.
    event->accept();
}

void PostMediaView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (_kind == PostMediaKind::VideoThumbnail) {
        Q_EMIT videoTapped();
        return;
    }
    const int index = imageIndexAt(event->position().toPoint());
    if (index >= 0)
        Q_EMIT imageTapped(index);
}

void PostMediaView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), blockHeight()), px(8), px(8));
    painter.setClipPath(clip);
    const QList<QRect> rects = tileRects();
    if (_kind == PostMediaKind::VideoThumbnail) {
        const QRect box = rects.first();
        paintPostPicture(painter, box, _loaded.isEmpty() ? QImage() : _loaded.first(), false, this);
        painter.fillRect(box, AppTheme::shadeF(0.26));
        const int side = px(56);
        const QRectF mark(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side);
        KitIcons::paint(painter, mark, KitIcon::play, QColor(AppTheme::inkOnFill));
        return;
    }
    for (int i = 0; i < rects.size() && i < _loaded.size(); ++i) {
        // A picture still loading is plain dark grey; one that failed carries
        // the picture mark, except under the "+n" veil, where it would clash
        // with the count.
        const bool overflow = _kind == PostMediaKind::Grid && !_tiles.at(i).overflowMark.isEmpty();
        paintPostPicture(painter, rects.at(i), _loaded.at(i), _failed.at(i) && !overflow, this);
        if (_kind == PostMediaKind::Grid && !_tiles.at(i).overflowMark.isEmpty()) {
            painter.fillRect(rects.at(i), AppTheme::shadeF(0.45));
            painter.setPen(QColor(AppTheme::inkOnFill));
            painter.setFont(KitPaint::font(this, TextSpec { 20, 700, 0, 1.0 }));
            painter.drawText(rects.at(i), Qt::AlignCenter, _tiles.at(i).overflowMark);
        }
    }
}

PostCard::PostCard(Parameters parameters, const std::function<QDateTime()>& now, QWidget* parent)
    : ElegantCard(CardStyle { KitInsets::all(20), 16 }, parent)
    , _params(std::move(parameters))
{
    const NormalizedPost& post = _params.post;
    auto body = bodyLayout();
    body->setSpacing(0);
    setTappable(static_cast<bool>(_params.onToggle));
    connect(this, &ElegantCard::activated, this, [this] {
        if (_params.onToggle)
            _params.onToggle();
    });

    const bool hasText = post.text && !post.text->isEmpty();
    if (hasText) {
        _text = new KitLabel(*post.text, KitText::small.withLineHeight(1.5));
        _text->setMaxLines(_params.isExpanded ? 0 : 3);
    } else {
        _text = new KitLabel(
            QStringLiteral("(no text)"), KitText::small.withItalic(), ink(&AppTheme::txtTertiary));
    }
    body->addWidget(_text);

    const PostMediaKind kind = postMediaKind(post);
    if (kind != PostMediaKind::None) {
        Zoom::addSpacing(this, body, 12);
        _media = new PostMediaView(kind, postImages(post));
        const QStringList images = postImages(post);
        connect(_media, &PostMediaView::imageTapped, this, [this, images](int index) {
            if (_params.openImages)
                _params.openImages(images, index);
        });
        connect(_media, &PostMediaView::videoTapped, this, [this] {
            const auto& url = _params.post.videoUrl;
            // A video post with a picture and no address plays nothing.
            if (url && !url->isEmpty() && _params.openVideo)
                _params.openVideo(*url);
        });
        body->addWidget(_media);
    }

    Zoom::addSpacing(this, body, 16);
    auto counts = new QHBoxLayout;
    counts->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, counts, 20);
    auto addCount = [&](KitIcon icon, qint64 value) {
        auto group = new QHBoxLayout;
        Zoom::setSpacing(this, group, 6);
        // Centred on the row, which the insights button makes taller than a count.
        group->addWidget(new KitIconView(icon, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
        const QString shown = formatCount(value);
        _counts << shown;
        group->addWidget(
            new SocialLineLabel(shown, KitText::small, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
        counts->addLayout(group);
    };
    addCount(KitIcon::thumbsUp, post.likes);
    addCount(KitIcon::messageCircle, post.comments);
    if (post.shares > 0)
        addCount(KitIcon::share2, post.shares);
    if (_params.onInsights) {
        // Little wider than its glyph, so that it keeps to the counts' row
        // height and their 20 px rhythm.
        auto insights = new ElegantIconButton(KitIcon::barChart, QStringLiteral("Insights"), nullptr,
            ElegantIconButtonStyle { .size = 24, .glyph = 18, .overlay = KitOverlay::iconButton });
        QColor mark(AppTheme::accent);
        mark.setAlphaF(0.7);
        insights->setActiveColour(mark);
        insights->setActive(true);
        connect(insights, &ElegantIconButton::activated, this, [this] {
            if (_params.onInsights)
                _params.onInsights();
        });
        _insights = insights;
        counts->addWidget(insights);
    }
    counts->addStretch(1);
    if (post.timestamp && now) {
        _age = formatAge(*post.timestamp, now());
        counts->addWidget(new SocialLineLabel(_age, KitText::captionLight, ink(&AppTheme::txtTertiary)), 0,
            Qt::AlignVCenter);
    }
    body->addLayout(counts);

    if (!_params.isExpanded && post.comments > 0 && _params.onToggle) {
        Zoom::addSpacing(this, body, 8);
        auto hint = new KitLabel(QStringLiteral("Tap to view comments"),
            KitText::captionLight.withWeight(500), fixedInk(AppTheme::accent));
        _hint = hint;
        body->addWidget(hint);
    }

    if (_params.commentsSection) {
        if (_params.isExpanded) {
            Zoom::addSpacing(this, body, 16);
            body->addWidget(new ElegantDivider);
            Zoom::addSpacing(this, body, 16);
            _params.commentsSection->setParent(this);
            body->addWidget(_params.commentsSection);
        } else {
            _params.commentsSection->deleteLater();
            _params.commentsSection = nullptr;
        }
    }
}
