#include "ui/content/leader_card.h"

#include "ui/content/media_image_loader.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/shadow_underlay.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace {
constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
constexpr int avatarMaxSide = 256;

QString counted(qint64 n, const char* unit)
{
    return QStringLiteral("for ") + QString::number(n) + QLatin1Char(' ') + QLatin1String(unit)
        + (n >= 2 ? QStringLiteral("s") : QString());
}

QList<BoxShadow> cardShadows(qreal zoom)
{
    return { { QColor::fromRgba(AppTheme::withAlpha8(AppTheme::accent, 0x06)), QPointF(0, 1 * zoom),
                 1 * zoom },
        { AppTheme::shade(0x08), QPointF(0, 4 * zoom), 12 * zoom },
        { AppTheme::shade(0x04), QPointF(0, 8 * zoom), 24 * zoom } };
}
} // namespace

LeaderCard::LeaderCard(
    SupportRelation relation, std::function<void()> onEdit, QWidget* parent, const LeaderCardStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _relation(std::move(relation))
    , _onEdit(std::move(onEdit))
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(_relation.leader.name);
    new ShadowUnderlay(this, [this] {
        BoxDecoration d;
        d.setRadius(pxf(_style.radius));
        d.shadows = cardShadows(zoom());
        return d;
    });
    // The avatar is an outside address: a picture on the web, never a file
    // or resource of this machine.
    const QString avatar = _relation.leader.avatar.value_or(QString()).trimmed();
    const QString scheme = QUrl(avatar).scheme().toLower();
    if (scheme == u"https" || scheme == u"http") {
        QPointer<LeaderCard> self(this);
        MediaImageLoader::load(
            avatar, this,
            [self](const QImage& image) {
                if (!self)
                    return;
                self->_avatar = image;
                self->update();
                Q_EMIT self->avatarSettled();
            },
            avatarMaxSide);
    }
}

QString LeaderCard::formatSupportDuration(const std::optional<QDateTime>& createdAt, const QDateTime& now)
{
    if (!createdAt || !createdAt->isValid())
        return QStringLiteral("recently");
    const qint64 days = createdAt->msecsTo(now) / msPerDay; // truncated towards zero
    if (days <= 0)
        return QStringLiteral("since today");
    if (days <= 30)
        return counted(days, "day");
    if (days <= 365)
        return counted(days / 30, "month");
    return counted(days / 365, "year");
}

QString LeaderCard::supportingText() const
{
    return QStringLiteral("Supporting ")
        + formatSupportDuration(_relation.createdAt, QDateTime::currentDateTime());
}

QString LeaderCard::initial() const
{
    const QString name = _relation.leader.name.trimmed();
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

bool LeaderCard::showsIntroduction() const
{
    return !_relation.leader.introduction.value_or(QString()).trimmed().isEmpty();
}

LeaderCard::Layout LeaderCard::layoutFor(qreal width) const
{
    Layout l;
    const qreal left = pxf(_style.padding.left);
    const qreal inner = qMax<qreal>(0, width - left - pxf(_style.padding.right));
    qreal y = pxf(_style.strip) + pxf(_style.padding.top);
    const qreal a = 2 * pxf(_style.avatarRadius);
    l.avatar = QRectF(left, y, a, a);
    const qreal textLeft = left + a + pxf(_style.avatarGap);
    const qreal textW = qMax<qreal>(0, left + inner - textLeft);
    const qreal nameH = KitPaint::lineHeight(this, _style.name);
    const qreal emailH = KitPaint::lineHeight(this, _style.email);
    const qreal textTop = y + (a - nameH - emailH) / 2;
    l.name = QRectF(textLeft, textTop, textW, nameH);
    l.email = QRectF(textLeft, textTop + nameH, textW, emailH);
    y += qMax(a, nameH + emailH);
    if (showsIntroduction()) {
        y += pxf(_style.sectionGap);
        const QSizeF s = KitPaint::measureText(
            this, _style.introduction, *_relation.leader.introduction, inner, _style.introductionLines);
        l.introduction = QRectF(left, y, inner, s.height());
        y += s.height();
    }
    y += pxf(_style.sectionGap);
    const qreal supportH = qMax(KitPaint::lineHeight(this, _style.supporting), pxf(_style.supportingIcon));
    l.supporting = QRectF(left, y, inner, supportH);
    y += supportH + pxf(_style.actionBarGap);
    l.actionBar = QRectF(0, y, width, pxf(_style.actionBarHeight));
    l.height = y + l.actionBar.height();
    // Given more height than it needs (beside a taller card), the bar stays
    // at the bottom edge.
    if (height() > l.height && width == this->width())
        l.actionBar.moveBottom(height());
    return l;
}

int LeaderCard::heightForWidth(int width) const
{
    return int(std::ceil(layoutFor(width).height));
}

QSize LeaderCard::sizeHint() const
{
    const int w = px(360);
    return { w, heightForWidth(w) };
}

QSize LeaderCard::minimumSizeHint() const
{
    const int w = px(240);
    return { w, heightForWidth(w) };
}

QRectF LeaderCard::actionRect(Action action) const
{
    const QRectF bar = layoutFor(width()).actionBar;
    const qreal half = bar.width() / 2;
    return action == Action::alerts ? QRectF(bar.left(), bar.top(), half, bar.height())
                                    : QRectF(bar.left() + half, bar.top(), bar.width() - half, bar.height());
}

QRectF LeaderCard::avatarRect() const
{
    return layoutFor(width()).avatar;
}

std::optional<LeaderCard::Action> LeaderCard::actionAt(const QPointF& pos) const
{
    for (const Action a : { Action::alerts, Action::edit }) {
        if (actionRect(a).contains(pos))
            return a;
    }
    return std::nullopt;
}

void LeaderCard::activate(Action action)
{
    if (action == Action::alerts)
        Q_EMIT navigationRequested(QStringLiteral("/notifications"));
    else if (_onEdit)
        _onEdit();
}

void LeaderCard::mouseMoveEvent(QMouseEvent* event)
{
    _pointer = event->position();
    setCursor(actionAt(_pointer) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    KitWidget::mouseMoveEvent(event);
}

void LeaderCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _pressed = actionAt(event->position());
    update();
    KitWidget::mousePressEvent(event);
}

void LeaderCard::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<Action> pressed = std::exchange(_pressed, std::nullopt);
    update();
    KitWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed && actionAt(event->position()) == pressed)
        activate(*pressed);
}

void LeaderCard::leaveEvent(QEvent* event)
{
    _pointer = QPointF(-1, -1);
    unsetCursor();
    update();
    KitWidget::leaveEvent(event);
}

void LeaderCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Layout l = layoutFor(width());
    const qreal bw = pxf(_style.borderWidth);
    const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(_style.radius));
    p.fillPath(shape, AppTheme::bgCard(this));
    p.save();
    p.setClipPath(shape);

    // Accent strip.
    QLinearGradient strip(0, 0, width(), 0);
    strip.setColorAt(0, QColor::fromRgba(_style.stripStart));
    strip.setColorAt(1, QColor::fromRgba(_style.stripEnd));
    p.fillRect(QRectF(0, 0, width(), pxf(_style.strip)), strip);

    // Avatar.
    QPainterPath circle;
    circle.addEllipse(l.avatar);
    p.fillPath(circle, QColor::fromRgba(_style.avatarFill));
    if (!_avatar.isNull()) {
        p.save();
        p.setClipPath(circle, Qt::IntersectClip);
        const QSizeF scaled = QSizeF(_avatar.size()).scaled(l.avatar.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(
            QRectF(l.avatar.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), _avatar);
        p.restore();
    } else {
        p.setFont(KitPaint::font(this, _style.initial));
        p.setPen(QColor::fromRgba(_style.initialColour));
        p.drawText(l.avatar, Qt::AlignCenter, initial());
    }

    // Name and e-mail, one line each.
    const QFont nameFont = KitPaint::font(this, _style.name);
    p.setFont(nameFont);
    p.setPen(AppTheme::txtPrimary(this));
    p.drawText(l.name, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(nameFont).elidedText(_relation.leader.name, Qt::ElideRight, l.name.width()));
    const QFont emailFont = KitPaint::font(this, _style.email);
    p.setFont(emailFont);
    p.setPen(AppTheme::warmTextMutedClr(this));
    p.drawText(l.email, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(emailFont).elidedText(_relation.leader.email, Qt::ElideRight, l.email.width()));

    if (showsIntroduction()) {
        KitPaint::drawText(p, this, _style.introduction, *_relation.leader.introduction,
            l.introduction.topLeft(), l.introduction.width(), AppTheme::warmTextMutedClr(this),
            _style.introductionLines);
    }

    // Support line.
    const QColor tertiary = AppTheme::txtTertiary(this);
    const qreal is = pxf(_style.supportingIcon);
    KitIcons::paint(p, QRectF(l.supporting.left(), l.supporting.center().y() - is / 2, is, is),
        KitIcon::heartHandshake, tertiary);
    const qreal textLeft = l.supporting.left() + is + pxf(_style.supportingIconGap);
    const QFont supportFont = KitPaint::font(this, _style.supporting);
    p.setFont(supportFont);
    p.setPen(tertiary);
    p.drawText(QRectF(textLeft, l.supporting.top(), l.supporting.right() - textLeft, l.supporting.height()),
        Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(supportFont)
            .elidedText(supportingText(), Qt::ElideRight, l.supporting.right() - textLeft));

    // Action bar.
    p.fillRect(l.actionBar, AppTheme::warmSurfaceMutedClr(this));
    const qreal hair = pxf(_style.hairline);
    p.fillRect(
        QRectF(l.actionBar.left(), l.actionBar.top(), l.actionBar.width(), hair), AppTheme::dividerClr(this));
    const qreal divH = qMin(pxf(_style.actionDivider), l.actionBar.height());
    p.fillRect(QRectF(l.actionBar.center().x() - hair / 2, l.actionBar.center().y() - divH / 2, hair, divH),
        AppTheme::dividerClr(this));
    const QColor muted = AppTheme::warmTextMutedClr(this);
    const QFont actionFont = KitPaint::font(this, _style.action);
    struct Entry {
        Action action;
        KitIcon icon;
        QString label;
    };
    const Entry entries[] = { { Action::alerts, KitIcon::bell, QStringLiteral("Alerts") },
        { Action::edit, KitIcon::pencil, QStringLiteral("Edit") } };
    for (const Entry& e : entries) {
        const QRectF r = actionRect(e.action);
        if (_pressed == e.action || r.contains(_pointer))
            p.fillRect(r, KitPaint::interactionOverlay(this, true, _pressed == e.action, _style.overlay));
        const qreal icon = pxf(_style.actionIcon);
        const qreal gap = pxf(_style.actionIconGap);
        const qreal labelW = KitPaint::textWidth(this, _style.action, e.label);
        const qreal left = r.center().x() - (icon + gap + labelW) / 2;
        KitIcons::paint(p, QRectF(left, r.center().y() - icon / 2, icon, icon), e.icon, muted);
        p.setFont(actionFont);
        p.setPen(muted);
        p.drawText(QRectF(left + icon + gap, r.top(), labelW + 1, r.height()),
            Qt::AlignVCenter | Qt::AlignLeft, e.label);
    }
    p.restore();

    p.setPen(QPen(AppTheme::warmBorderSubtleClr(this), bw));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
