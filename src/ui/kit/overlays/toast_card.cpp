#include "ui/kit/overlays/toast_card.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_icon_button.h"
#include "ui/kit/text_action_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

using OverlayStyles::toastStyle;

constexpr TextSpec toastTitleSpec { 14, 600, 0.2, 1.4 };
constexpr TextSpec messageSpec { 12, 300, 0.2, 1.4 };
constexpr TextSpec actionSpec { 12, 600, 0.2, 1.4 };

KitIcon iconOf(ToastVariant variant)
{
    switch (variant) {
    case ToastVariant::success:
        return KitIcon::check;
    case ToastVariant::error:
        return KitIcon::close;
    case ToastVariant::info:
        return KitIcon::info;
    case ToastVariant::warning:
        return KitIcon::alertTriangle;
    }
    return KitIcon::info;
}

TextActionButtonStyle actionStyle(QRgb accent)
{
    TextActionButtonStyle s;
    s.padding = KitInsets::symmetric(toastStyle().actionPaddingH, toastStyle().actionPaddingV);
    s.hoverFill = fixedInk(accent, 0.08);
    s.pressFill = fixedInk(accent, 0.16);
    s.label = actionSpec;
    s.content = fixedInk(accent);
    return s;
}

} // namespace

ToastCard::ToastCard(const ToastItem& item, std::function<void()> dismiss, QWidget* parent)
    : OverlaySurface(parent)
    , _variant(item.variant)
{
    setDecoration([](const QWidget* context) {
        AppTheme::CardOptions options;
        options.borderRadius = toastStyle().radius;
        options.shadow = AppTheme::shadowThemedMd(context);
        return AppTheme::cleanCardDecorationThemed(context, options);
    });
    const QRgb accent = toastAccentColor(item.variant).rgba();

    auto row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // The stripe and the icon with the space around it are painted by the card.
    row->addItem(new QSpacerItem(
        px(toastStyle().stripeWidth + 2 * toastStyle().iconInset + toastStyle().iconCircle),
        px(2 * toastStyle().iconInset + toastStyle().iconCircle), QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, px(toastStyle().textVertical), 0, px(toastStyle().textVertical));
    _title = new KitLabel(item.title, toastTitleSpec, ink(&AppTheme::txtPrimary), this);
    _title->setMaxLines(toastStyle().titleMaxLines);
    column->addWidget(_title);
    if (!item.message.isEmpty()) {
        column->addSpacing(px(toastStyle().messageGap));
        _message = new KitLabel(item.message, messageSpec, ink(&AppTheme::txtSecondary), this);
        _message->setMaxLines(toastStyle().messageMaxLines);
        column->addWidget(_message);
    }
    if (!item.actions.isEmpty()) {
        column->addSpacing(px(toastStyle().actionsGap));
        auto actions = new QHBoxLayout;
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(px(toastStyle().actionSpacing));
        for (const ToastAction& action : item.actions) {
            auto button = new TextActionButton(action.label, this, actionStyle(accent));
            auto onPressed = action.onPressed;
            connect(button, &TextActionButton::activated, this, [this, onPressed, dismiss] {
                // One action per toast: the toast is on its way out after it.
                if (_acted)
                    return;
                _acted = true;
                if (onPressed)
                    onPressed();
                if (dismiss)
                    dismiss();
            });
            actions->addWidget(button);
            _actions << button;
        }
        actions->addStretch(1);
        column->addLayout(actions);
    }
    row->addLayout(column, 1);
    row->addSpacing(px(toastStyle().closeLeft));
    _close = new OverlayIconButton(KitIcon::close, toastStyle().closeSize, 2 * toastStyle().closeTouchRadius,
        QStringLiteral("Close"), dismiss, this);
    row->addWidget(_close, 0, Qt::AlignVCenter);
    row->addSpacing(px(toastStyle().closeRight));
    contentLayout()->addLayout(row);
}

void ToastCard::paintEvent(QPaintEvent* event)
{
    OverlaySurface::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(cardRect());
    painter.save();
    painter.setClipPath(KitPaint::roundedRect(card, pxf(toastStyle().radius)));
    const QColor accent = toastAccentColor(_variant);
    painter.fillRect(QRectF(card.left(), card.top(), pxf(toastStyle().stripeWidth), card.height()), accent);
    painter.restore();

    const qreal circle = pxf(toastStyle().iconCircle);
    const QRectF circleRect(card.left() + pxf(toastStyle().stripeWidth + toastStyle().iconInset),
        card.center().y() - circle / 2, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(accent, toastStyle().iconFillAlpha));
    painter.drawEllipse(circleRect);
    const qreal icon = pxf(toastStyle().iconSize);
    KitIcons::paint(painter, QRectF(circleRect.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
        iconOf(_variant), accent);
}
