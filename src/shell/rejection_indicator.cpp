#include "shell/rejection_indicator.h"

#include "base/async.h"
#include "shell/right_tooltip.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_result.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kRejectionTitle = QStringLiteral("Heads up \u2014 there's an issue");
const QString kAdviceCaption = QStringLiteral("What I would try");
const QString kCodePrefix = QStringLiteral("Platform code: ");
const QString kDismiss = QStringLiteral("Got it");

constexpr TextSpec kReason { 16, 400, 0.2, 1.5 };
constexpr TextSpec kCaption { 14, 600, 0.2, 1.4 };
constexpr TextSpec kCode { 14, 400, 0.2, 1.4 };

KitLabel* label(
    const QString& text, const TextSpec& spec, const KitInk& colour, const char* name, QWidget* parent)
{
    auto* l = new KitLabel(text, spec, colour, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

RejectionIndicator::RejectionIndicator(
    AdRejection rejection, QWidget* parent, const RejectionIndicatorStyle& style)
    : KitWidget(parent)
    , _rejection(std::move(rejection))
    , _style(style)
    , _tooltip(new RightTooltip(this, tooltipText(_rejection), RightTooltip::Side::above))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(_rejection.plainEnglish);
}

QString RejectionIndicator::tooltipText(const AdRejection& rejection)
{
    if (rejection.suggestedAction)
        return rejection.plainEnglish + QStringLiteral("\n\nTry: ") + *rejection.suggestedAction;
    return rejection.plainEnglish;
}

QSize RejectionIndicator::sizeHint() const
{
    return { px(_style.icon), px(_style.icon) };
}

void RejectionIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal side = pxf(_style.icon);
    const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    KitIcons::paint(p, box, KitIcon::alertTriangle, QColor::fromRgba(AppTheme::accent));
}

void RejectionIndicator::clicked()
{
    runDetached(_showDetails());
}

QCoro::Task<> RejectionIndicator::_showDetails()
{
    QPointer<RejectionIndicator> guard(this);
    co_await showDetails(this, _rejection, _style);
    if (guard)
        Q_EMIT detailsClosed();
}

QCoro::Task<> RejectionIndicator::showDetails(
    const QWidget* context, AdRejection rejection, RejectionIndicatorStyle style)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return;
    const DialogStyle& dialog = OverlayStyles::dialog;
    const auto details = createElegantCardDialog<bool>(
        host, DialogFrame { .maxWidth = dialog.maxWidth, .inset = dialog.windowInset });
    ElegantCard* card = details.card;
    DialogEntry* entry = details.entry;
    entry->setObjectName(QStringLiteral("RejectionDetails"));
    const OverlayCloser<bool> closer = details.closer();

    QVBoxLayout* column = card->bodyLayout();
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    auto* mark = new KitIconView(KitIcon::alertTriangle, style.titleIcon, fixedInk(AppTheme::accent), card);
    mark->setObjectName(QStringLiteral("detailsMark"));
    titleRow->addWidget(mark, 0, Qt::AlignVCenter);
    titleRow->addSpacing(mark->px(style.titleGap));
    titleRow->addWidget(
        label(kRejectionTitle, KitText::title, ink(&AppTheme::txtPrimary), "detailsTitle", card), 1);
    column->addLayout(titleRow);
    column->addSpacing(mark->px(dialog.bodyGap));

    column->addWidget(
        label(rejection.plainEnglish, kReason, ink(&AppTheme::txtPrimary), "detailsReason", card));
    if (rejection.suggestedAction) {
        column->addSpacing(mark->px(style.sectionGap));
        column->addWidget(
            label(kAdviceCaption, kCaption, ink(&AppTheme::txtSecondary), "detailsAdviceCaption", card));
        column->addSpacing(mark->px(style.captionGap));
        column->addWidget(
            label(*rejection.suggestedAction, kReason, ink(&AppTheme::txtPrimary), "detailsAdvice", card));
    }
    column->addSpacing(mark->px(style.sectionGap));
    column->addWidget(label(
        kCodePrefix + rejection.platformReason, kCode, fixedInk(style.codeColour), "detailsCode", card));

    column->addSpacing(mark->px(dialog.buttonsGap));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    PrimaryButtonStyle buttonStyle = PrimaryButtonStyles::standard;
    buttonStyle.height = dialog.buttonHeight;
    buttonStyle.radius = dialog.buttonRadius;
    auto* ok = new PrimaryButton(kDismiss, card, buttonStyle);
    ok->setObjectName(QStringLiteral("detailsDismiss"));
    QObject::connect(ok, &PrimaryButton::activated, ok, [closer] { closer.dismiss(); });
    buttons->addWidget(ok, 0, Qt::AlignVCenter);
    column->addLayout(buttons);

    entry->open();
    co_await details.result();
}
