#include "features/message_templates/template_row.h"

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A tooltip that shows `text` as it is, never as markup.
QString plainTip(const QString& text)
{
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
        + QStringLiteral("</qt>");
}

struct ChipColours {
    QColor fill;
    QColor ink;
};

ChipColours chipColours(const QWidget* context, MessageTemplateStatus status)
{
    switch (status) {
    case MessageTemplateStatus::pendingApproval:
        return { AppTheme::withAlpha(AppTheme::role(context, ThemeRoles::warningFill), 0.55),
            AppTheme::role(context, ThemeRoles::warning) };
    case MessageTemplateStatus::approved:
        return { AppTheme::withAlpha(QColor(AppTheme::successGreen), 0.04),
            AppTheme::role(context, ThemeRoles::success) };
    case MessageTemplateStatus::rejected:
        return { AppTheme::withAlpha(AppTheme::role(context, ThemeRoles::errorFill), 0.6),
            QColor(AppTheme::errorRed) };
    case MessageTemplateStatus::paused:
        return { AppTheme::withAlpha(AppTheme::role(context, ThemeRoles::warningFill), 0.35),
            AppTheme::role(context, ThemeRoles::inkMuted) };
    case MessageTemplateStatus::draft:
    case MessageTemplateStatus::failed:
        break;
    }
    return { AppTheme::withAlpha(AppTheme::bdrNeutral(context), 0.1), AppTheme::txtTertiary(context) };
}

} // namespace

TemplateStatusChip::TemplateStatusChip(MessageTemplateStatus status, std::optional<QString> rejectionReason,
    std::optional<QString> label, std::optional<QString> hint, QWidget* parent)
    : KitWidget(parent)
    , _status(status)
    , _label(label.value_or(defaultLabel(status)))
{
    QStringList tips;
    if (status == MessageTemplateStatus::rejected && rejectionReason && !rejectionReason->isEmpty())
        tips.append(*rejectionReason);
    if (hint && !hint->isEmpty())
        tips.append(*hint);
    if (!tips.isEmpty())
        setToolTip(plainTip(tips.join(QLatin1Char('\n'))));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString TemplateStatusChip::defaultLabel(MessageTemplateStatus status)
{
    switch (status) {
    case MessageTemplateStatus::draft:
        return QStringLiteral("Draft");
    case MessageTemplateStatus::pendingApproval:
        return QStringLiteral("Waiting for WhatsApp review");
    case MessageTemplateStatus::approved:
        return QStringLiteral("Ready to use");
    case MessageTemplateStatus::rejected:
        return QStringLiteral("Not approved");
    case MessageTemplateStatus::paused:
        return QStringLiteral("Temporarily paused");
    case MessageTemplateStatus::failed:
        return QStringLiteral("Unavailable");
    }
    return QStringLiteral("Draft");
}

QSize TemplateStatusChip::sizeHint() const
{
    const qreal w = KitPaint::textWidth(this, KitText::captionSemiBold, _label) + pxf(20);
    return QSize(int(w), px(24));
}

void TemplateStatusChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ChipColours colours = chipColours(this, _status);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // On its row's card, plain or striped.
    const QColor card = AppTheme::bgCard(this);
    const QColor stripe = AppTheme::subtleOverlay(this, 0.025);
    p.setPen(AppTheme::readableOn(colours.ink, colours.fill,
        { card, AppTheme::mix(card, AppTheme::withAlpha(stripe, 1.0), stripe.alphaF()) }));
    p.setFont(KitPaint::font(this, KitText::captionSemiBold));
    p.drawText(r, Qt::AlignCenter, _label);
}

TemplateListRow::TemplateListRow(Content content, QWidget* parent)
    : KitWidget(parent)
    , _content(std::move(content))
{
    auto* h = new QHBoxLayout(this);
    Zoom::setMargins(this, h, 16, 12, 8, 12);
    Zoom::setSpacing(this, h, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ZoomScope::px(this, 2));
    auto* name = new KitLabel(
        _content.item.templateName, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary));
    name->setMaxLines(1);
    name->setToolTip(plainTip(_content.item.templateName));
    auto* subtitle = new KitLabel(_content.subtitle, KitText::small, ink(&AppTheme::txtSecondary));
    subtitle->setMaxLines(1);
    texts->addWidget(name);
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    _chip = new TemplateStatusChip(
        _content.item.status, _content.item.rejectionReason, _content.statusLabel, _content.statusHint);
    h->addWidget(_chip, 0, Qt::AlignVCenter);
    _more = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("More"));
    h->addWidget(_more, 0, Qt::AlignVCenter);
    QPointer<TemplateListRow> self(this);
    connect(_more, &ElegantIconButton::activated, this, [self] {
        if (self)
            self->openMenu();
    });
}

QList<TemplateListRow::MenuEntry> TemplateListRow::menuEntries(MessageTemplateStatus status)
{
    const bool editable = status == MessageTemplateStatus::approved
        || status == MessageTemplateStatus::rejected || status == MessageTemplateStatus::paused;
    const QString edit = status == MessageTemplateStatus::pendingApproval
        ? QStringLiteral("Edit (review in progress)")
        : QStringLiteral("Edit");
    return { { MenuAction::edit, edit, editable, false },
        { MenuAction::remove, QStringLiteral("Remove"), true, true } };
}

void TemplateListRow::openMenu()
{
    QList<ElegantPopupItem<MenuAction>> items;
    for (const MenuEntry& e : menuEntries(_content.item.status)) {
        ElegantPopupItem<MenuAction> item;
        item.value = e.action;
        item.label = e.label;
        item.enabled = e.enabled;
        item.destructive = e.destructive;
        item.icon = e.destructive ? KitIcon::trash : KitIcon::pencil;
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<TemplateListRow> self(this);
    showElegantPopup<MenuAction>(
        _more, items,
        [self](MenuAction action) {
            if (self)
                self->choose(action);
        },
        options);
}

void TemplateListRow::choose(MenuAction action)
{
    switch (action) {
    case MenuAction::edit:
        Q_EMIT editRequested();
        return;
    case MenuAction::remove:
        Q_EMIT removeRequested();
        return;
    }
}

void TemplateListRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = KitPaint::roundedRect(r, pxf(6));
    p.fillPath(shape, AppTheme::bgCard(this));
    if (_content.striped)
        p.fillPath(shape, AppTheme::subtleOverlay(this, 0.025));
    p.setPen(QPen(AppTheme::bdrLight(this), 1));
    p.drawPath(shape);
}
