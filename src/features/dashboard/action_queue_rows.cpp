#include "features/dashboard/action_queue_rows.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

constexpr qreal rowLineHeight = 22;
constexpr qreal contextLineHeight = 20;
constexpr qreal badgeGap = 6;
constexpr KitIcon arrowRightGlyph = KitIcon::chevronRight;

QFont queueFont(const KitWidget* w, qreal size, int weight = QFont::Normal, bool italic = false)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(std::max(1, w->px(size)));
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

// Draws a badge with its left edge at x, vertically centred on `centreY`;
// returns its width.
qreal paintBadge(QPainter& p, const KitWidget* w, const QueueBadge& badge, qreal x, qreal centreY)
{
    QFont font = queueFont(w, 11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    const QFontMetricsF fm(font);
    const qreal width = fm.horizontalAdvance(badge.label) + w->pxf(12);
    const QRectF box(x, centreY - w->pxf(9), width, w->pxf(18));
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(badge.colour, 0.14));
    p.drawRoundedRect(box, w->pxf(4), w->pxf(4));
    p.setFont(font);
    p.setPen(badge.colour);
    p.drawText(box, Qt::AlignCenter, badge.label);
    return width;
}

} // namespace

namespace action_queue_rows {

void paintPhone(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    // The outline set's handset, drawn from its path (the icon font has no
    // phone glyph).
    const QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"%1\" "
        "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"><path d=\"M22 16.92v3a2 2 0 0 "
        "1-2.18 2 19.79 19.79 0 0 1-8.63-3.07 19.5 19.5 0 0 1-6-6 19.79 19.79 0 0 1-3.07-8.67A2 2 0 0 1 4.11 "
        "2h3a2 2 0 0 1 2 1.72 12.84 12.84 0 0 0 .7 2.81 2 2 0 0 1-.45 2.11L8.09 9.91a16 16 0 0 0 6 "
        "6l1.27-1.27a2 "
        "2 0 0 1 2.11-.45 12.84 12.84 0 0 0 2.81.7A2 2 0 0 1 22 16.92z\"/></svg>")
                            .arg(colour.name());
    QSvgRenderer renderer(svg.toUtf8());
    painter.save();
    painter.setOpacity(painter.opacity() * colour.alphaF());
    renderer.render(&painter, rect);
    painter.restore();
}

} // namespace action_queue_rows

QueueGlyph::QueueGlyph(KitIcon icon, bool phone, qreal size, QColor colour, QWidget* parent)
    : KitWidget(parent)
    , _icon(icon)
    , _phone(phone)
    , _size(size)
    , _colour(std::move(colour))
{ }

void QueueGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box((width() - pxf(_size)) / 2, (height() - pxf(_size)) / 2, pxf(_size), pxf(_size));
    if (_phone)
        action_queue_rows::paintPhone(p, box, _colour);
    else
        KitIcons::paint(p, box, _icon, _colour);
}

QueueRowLine::QueueRowLine(Spec spec, QWidget* parent)
    : KitWidget(parent)
    , _spec(std::move(spec))
{
    setClickable(_spec.toggleable);
    setCursor(_spec.toggleable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize QueueRowLine::sizeHint() const
{
    const qreal h = rowLineHeight + (_spec.context.isEmpty() ? 0 : contextLineHeight);
    return { px(200), px(h) };
}

QSize QueueRowLine::minimumSizeHint() const
{
    return { px(80), sizeHint().height() };
}

void QueueRowLine::clicked()
{
    if (_spec.toggleable)
        Q_EMIT activated();
}

void QueueRowLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_spec.toggleable && (isHovered() || isPressed()))
        p.fillRect(
            rect(), AppTheme::subtleOverlay(this, KitOverlay::standard.opacity(isHovered(), isPressed())));
    const qreal lineCentre = pxf(rowLineHeight) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(_spec.dot);
    p.drawEllipse(QPointF(pxf(3), lineCentre), pxf(3), pxf(3));

    const qreal left = pxf(14);
    const QFont timeFont = queueFont(this, 12);
    const qreal timeWidth = _spec.time.isEmpty() ? 0 : QFontMetricsF(timeFont).horizontalAdvance(_spec.time);
    qreal badgesWidth = 0;
    {
        QFont badgeFont = queueFont(this, 11, QFont::DemiBold);
        const QFontMetricsF fm(badgeFont);
        for (const QueueBadge& badge : _spec.badges)
            badgesWidth += fm.horizontalAdvance(badge.label) + pxf(12) + pxf(badgeGap);
    }
    const QFont titleFont = queueFont(this, 14, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const qreal room = width() - left - badgesWidth - timeWidth - pxf(badgeGap) * 2;
    const QString title
        = titleMetrics.elidedText(_spec.title, Qt::ElideRight, std::max<qreal>(room, pxf(40)));
    p.setFont(titleFont);
    p.setPen(AppTheme::txtPrimary(this));
    const qreal titleWidth = titleMetrics.horizontalAdvance(title);
    p.drawText(QRectF(left, 0, titleWidth + 1, pxf(rowLineHeight)), Qt::AlignLeft | Qt::AlignVCenter, title);
    qreal x = left + titleWidth + pxf(badgeGap);
    for (const QueueBadge& badge : _spec.badges)
        x += paintBadge(p, this, badge, x, lineCentre) + pxf(badgeGap);
    if (!_spec.time.isEmpty()) {
        p.setFont(timeFont);
        p.setPen(AppTheme::txtSecondary(this));
        p.drawText(
            QRectF(x, 0, timeWidth + 1, pxf(rowLineHeight)), Qt::AlignLeft | Qt::AlignVCenter, _spec.time);
    }
    if (!_spec.context.isEmpty()) {
        const QFont contextFont = queueFont(this, 13);
        p.setFont(contextFont);
        p.setPen(AppTheme::txtSecondary(this));
        const QRectF box(left, pxf(rowLineHeight), width() - left, pxf(contextLineHeight));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(contextFont).elidedText(_spec.context, Qt::ElideRight, box.width()));
    }
}

QueueAccentAction::QueueAccentAction(
    const QString& label, const QColor& colour, KitIcon icon, QWidget* parent, bool phone)
    : KitWidget(parent)
    , _label(label)
    , _colour(colour)
    , _icon(icon == KitIcon::none ? arrowRightGlyph : icon)
    , _phone(phone)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
}

QSize QueueAccentAction::sizeHint() const
{
    const qreal text = QFontMetricsF(queueFont(this, 13, QFont::DemiBold)).horizontalAdvance(_label);
    return { int(std::ceil(text + pxf(16 + 6 + 12 + 16))), px(32) };
}

void QueueAccentAction::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.38);
    // The tile's accent (lightened in the dark theme) deepened under the white label.
    QColor fill = AppTheme::fillUnderInk(_colour);
    if (isPressed())
        fill = fill.darker(118);
    else if (isHovered())
        fill = fill.darker(108);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), pxf(16), pxf(16));
    const QFont font = queueFont(this, 13, QFont::DemiBold);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(_label);
    const qreal x = (width() - textWidth - pxf(6 + 12)) / 2;
    p.setFont(font);
    p.setPen(QColor(AppTheme::inkOnFill));
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, _label);
    const QRectF iconBox(x + textWidth + pxf(6), (height() - pxf(12)) / 2, pxf(12), pxf(12));
    if (_phone)
        action_queue_rows::paintPhone(p, iconBox, QColor(AppTheme::inkOnFill));
    else
        KitIcons::paint(p, iconBox, _icon, QColor(AppTheme::inkOnFill));
    // The kit's accent ring would vanish on the fill: the fill's own ink.
    if (showsFocusRing()) {
        p.setOpacity(1.0);
        KitPaint::focusRingOnFill(p, this, QRectF(rect()), pxf(16));
    }
}

QueueChannelButton::QueueChannelButton(
    const ActionOption& option, const QColor& accent, bool disabled, bool highlighted, QWidget* parent)
    : KitWidget(parent)
    , _option(option)
    , _accent(accent)
    , _highlighted(highlighted)
{
    setClickable(true);
    setEnabled(!disabled);
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setToolTip(option.label);
    setToolTipDuration(-1);
}

QSize QueueChannelButton::sizeHint() const
{
    return { px(32), px(32) };
}

void QueueChannelButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    if (_highlighted) {
        p.setBrush(AppTheme::withAlpha(_accent, 0.14));
        p.drawEllipse(box);
    }
    if (isEnabled() && (isHovered() || isPressed())) {
        p.setBrush(AppTheme::subtleOverlay(this, KitOverlay::iconButton.opacity(isHovered(), isPressed())));
        p.drawEllipse(box);
    }
    const QColor glyph = isEnabled() ? AppTheme::txtSecondary(this) : AppTheme::txtTertiary(this);
    const QRectF icon((width() - pxf(16)) / 2, (height() - pxf(16)) / 2, pxf(16), pxf(16));
    if (_option.channel == u"voice")
        action_queue_rows::paintPhone(p, icon, glyph);
    else
        KitIcons::paint(p, icon, action_queue_rows::channelGlyph(_option.channel), glyph);
}

QueueBulkLink::QueueBulkLink(const BulkOperator& op, const QColor& accent, QWidget* parent)
    : KitWidget(parent)
    , _op(op)
    , _accent(accent)
{
    setClickable(op.count > 0);
    setCursor(op.count > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize QueueBulkLink::sizeHint() const
{
    return { px(200), px(32) };
}

void QueueBulkLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = _op.count > 0;
    if (active && (isHovered() || isPressed()))
        p.fillRect(
            rect(), AppTheme::subtleOverlay(this, KitOverlay::standard.opacity(isHovered(), isPressed())));
    const QColor colour = active ? _accent : AppTheme::txtSecondary(this);
    const QFont font = queueFont(this, 13, QFont::DemiBold);
    const qreal labelWidth = QFontMetricsF(font).horizontalAdvance(_op.label);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, _op.label);
    const QString count = QString::number(_op.count);
    const QFont countFont = queueFont(this, 11, QFont::DemiBold);
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count) + pxf(12);
    const QRectF badge(labelWidth + pxf(8), (height() - pxf(18)) / 2, countWidth, pxf(18));
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(colour, 0.12));
    p.drawRoundedRect(badge, pxf(4), pxf(4));
    p.setFont(countFont);
    p.setPen(colour);
    p.drawText(badge, Qt::AlignCenter, count);
    if (active)
        KitIcons::paint(p, QRectF(width() - pxf(16), (height() - pxf(14)) / 2, pxf(14), pxf(14)),
            arrowRightGlyph, colour);
}

namespace action_queue_rows {

KitIcon channelGlyph(const QString& channel)
{
    if (channel == u"whatsapp")
        return KitIcon::messageCircle;
    if (channel == u"email")
        return KitIcon::mail;
    return KitIcon::send; // a voice call draws paintPhone()
}

QString connectLabel(const QString& channel)
{
    if (channel == u"email")
        return QStringLiteral("Connect an email account");
    if (channel == u"whatsapp")
        return QStringLiteral("Connect WhatsApp");
    if (channel == u"voice")
        return QStringLiteral("Connect a phone line");
    return QStringLiteral("Connect an account");
}

QString contextNote(const ActionItem& item)
{
    if (item.messageMode() == u"template-required")
        return QStringLiteral("Last inbound was over 24 hours ago. A template is required to reach out.");
    switch (item.contextStatus) {
    case ActionItemContextStatus::coldStart:
        return QStringLiteral("New contact. Say hello in your own words.");
    case ActionItemContextStatus::insufficient:
        return QStringLiteral("We don't have enough history on this thread.");
    case ActionItemContextStatus::sufficient:
        break;
    }
    return {};
}

QList<QueueBadge> legacyBadges(const ActionItem& item, const QColor& accent, const QColor& secondary)
{
    QList<QueueBadge> badges;
    const Json* vip = item.payload ? json::find(*item.payload, "vip") : nullptr;
    if (vip && vip->is_boolean() && vip->get<bool>())
        badges << QueueBadge { QStringLiteral("VIP"), accent };
    if (item.messageMode() == u"template-required")
        badges << QueueBadge { QStringLiteral("Template"), secondary };
    else if (!item.draft.value_or(QString()).isEmpty()
        && item.contextStatus == ActionItemContextStatus::sufficient)
        badges << QueueBadge { QStringLiteral("Reply drafted"), accent };
    return badges;
}

QString toLine(const ActionItem& item)
{
    const QString name = item.recipientName.value_or(QString());
    const QString address
        = item.recipientEmail ? *item.recipientEmail : item.recipientPhone.value_or(QString());
    if (name.isEmpty() || address.isEmpty())
        return {};
    return QStringLiteral("To: ") + name + QStringLiteral(" · ") + address;
}

QString sendLabel(const ActionItem& item)
{
    const std::optional<ActionOption> option = item.chosenOption();
    const bool callNote = option && option->artifactKind == u"call_note";
    if (callNote && item.callDispatchAvailable)
        return QStringLiteral("Call");
    if (callNote)
        return QStringLiteral("Mark done");
    return QStringLiteral("Send");
}

const QList<HoldChoice>& holdChoices()
{
    static const QList<HoldChoice> choices { { QStringLiteral("In an hour"), 3600 },
        { QStringLiteral("In 12 hours"), 43200 }, { QStringLiteral("Tomorrow"), 86400 },
        { QStringLiteral("Next week"), 604800 }, { QStringLiteral("Next month"), 2592000 } };
    return choices;
}

} // namespace action_queue_rows
