#include "features/dashboard/dashboard_page_controls.h"

#include "account_state/scope_context_view_model.h"
#include "shell/scope_choice.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

DashboardScopeChip::DashboardScopeChip(ScopeContextViewModel& scope, QWidget* parent)
    : KitWidget(parent)
    , _scope(&scope)
{
    setObjectName(QStringLiteral("dashboardScopeChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    connect(&scope, &ScopeContextViewModel::changed, this, &DashboardScopeChip::sync);
    sync();
}

void DashboardScopeChip::sync()
{
    const std::optional<Subject> focused = _scope ? _scope->currentSubject() : std::nullopt;
    _text = focused ? QStringLiteral("Focused on ") + focused->name : scope_switcher::everythingLabel;
    setAccessibleName(_text);
    setVisible(_scope && !_scope->availableSubjects().isEmpty());
    updateGeometry();
    update();
}

void DashboardScopeChip::openSwitcher()
{
    if (!_scope || _scope->availableSubjects().isEmpty())
        return;
    const QList<Subject> subjects = _scope->availableSubjects();
    const std::optional<QString> current = _scope->currentSubjectId();
    QList<ElegantPopupItem<ScopePick>> items;
    ElegantPopupItem<ScopePick> everything { { ScopePick::Kind::everything, QString() },
        scope_switcher::everythingLabel };
    everything.iconAsset = scope_switcher::targetIcon;
    everything.selected = !current;
    items << everything;
    for (const Subject& subject : scope_switcher::alphabetical(subjects)) {
        ElegantPopupItem<ScopePick> item { { ScopePick::Kind::subject, subject.id }, subject.name };
        item.selected = current == subject.id;
        items << item;
    }
    ElegantPopupItem<ScopePick> add { { ScopePick::Kind::addAnother, QString() },
        scope_switcher::addAnotherLabel(subjects), KitIcon::plus };
    add.dividerBefore = true;
    items << add;
    ElegantPopupOptions options;
    options.menuWidth = menuWidth;
    const QPointer<DashboardScopeChip> self(this);
    showElegantPopup<ScopePick>(
        this, items,
        [self](const ScopePick& pick) {
            if (!self || !self->_scope)
                return;
            switch (pick.kind) {
            case ScopePick::Kind::addAnother:
                Q_EMIT self->routeRequested(scope_switcher::manageRoute);
                break;
            case ScopePick::Kind::everything:
                self->_scope->setCurrent(std::nullopt);
                break;
            case ScopePick::Kind::subject:
                self->_scope->setCurrent(pick.subjectId);
                break;
            }
        },
        options);
}

QSize DashboardScopeChip::sizeHint() const
{
    const qreal w
        = KitPaint::textWidth(this, labelSpec, _text) + pxf(iconGap + iconSize) + pxf(padding.horizontal());
    const qreal h = std::max(KitPaint::lineHeight(this, labelSpec), pxf(iconSize)) + pxf(padding.vertical());
    return { int(std::ceil(w)), int(std::ceil(h)) };
}

void DashboardScopeChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor tone = ElegantSurface::toneColour(ElegantTone::neutral);
    const QPainterPath shape = KitPaint::roundedRect(r, pxf(6));
    p.fillPath(shape, AppTheme::withAlpha(tone, 0.12));
    KitPaint::stateOverlay(p, this, shape);
    const QFont font = KitPaint::font(this, labelSpec);
    p.setFont(font);
    const QColor ink = AppTheme::txtSecondary(this);
    p.setPen(ink);
    const QRectF text = r.adjusted(pxf(padding.left), 0, -pxf(padding.right + iconGap + iconSize), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(font).elidedText(_text, Qt::ElideRight, text.width() + 1));
    const QRectF icon(r.right() - pxf(padding.right + iconSize), r.center().y() - pxf(iconSize) / 2,
        pxf(iconSize), pxf(iconSize));
    KitIcons::paint(p, icon, KitIcon::chevronDown, ink);
}

DashboardQuietBadge::DashboardQuietBadge(QWidget* parent)
    : KitWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DashboardQuietBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green = AppTheme::successClr(this);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(green, 0.14));
    p.drawEllipse(QRectF(rect()));
    const QRectF c = QRectF(rect());
    const qreal g = pxf(glyph);
    KitIcons::paint(
        p, QRectF(c.center().x() - g / 2, c.center().y() - g / 2, g, g), KitIcon::sparkles, green);
}
