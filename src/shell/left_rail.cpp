#include "shell/left_rail.h"

#include "auth/permission_utils.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "navigation/router.h"
#include "shell/menu_list_column.h"
#include "shell/right_tooltip.h"
#include "shell/shell_icons.h"
#include "shell/shell_slots.h"
#include "shell/update_notices.h"
#include "shell/user_avatar_slot.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/roving_focus_group.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

using AppTheme::accent;

// Where Setup goes: the first entry of the setup menu that the acting member
// sees and whose page lets them in (About You, unless research is withheld).
QString setupRoute(const QString& fallback)
{
    for (const MenuSection& section : filterMenuSectionsByPermission(menu_sections::setupMenuSections())) {
        for (const MenuItem& item : section.items) {
            const std::optional<QString> needed = PermissionUtils::getRequiredPermission(item.route);
            if (!item.route.isEmpty() && (!needed || PermissionUtils::hasPermission(*needed)))
                return item.route;
        }
    }
    return fallback;
}

class RailIcon : public KitWidget {
public:
    RailIcon(ShellMode mode, QWidget* parent)
        : KitWidget(parent)
        , _mode(mode)
        , _entry(*shell_mode::railEntry(mode))
    {
        setClickable(true);
        setFixedSize(px(iconBox), px(iconBox));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(_entry.tooltip);
        new RightTooltip(this, _entry.tooltip);
        KitAccessibility::setSelected(this, false);
    }
    void setSelected(bool selected)
    {
        if (_selected == selected)
            return;
        _selected = selected;
        KitAccessibility::setSelected(this, selected);
        update();
    }
    bool isSelected() const { return _selected; }

protected:
    void zoomChanged() override
    {
        setFixedSize(px(iconBox), px(iconBox));
        KitWidget::zoomChanged();
    }
    void clicked() override
    {
        Router* router = routerFor(this);
        if (!router)
            return;
        router->go(_mode == ShellMode::setup ? setupRoute(_entry.route) : _entry.route);
        // A new conversation starts with the caret in the composer.
        if (_mode == ShellMode::conversation)
            AppState::composerSession().focus();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = Qt::transparent;
        if (_selected)
            fill = AppTheme::withAlpha(QColor::fromRgba(accent), 0.14);
        else if (isHovered())
            fill = AppTheme::bgCard(this);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect(), px(6), px(6));
        const bool dashboard = _mode == ShellMode::dashboard;
        const qreal size = zoom() * (dashboard ? 28 : 20);
        const QRectF box(QRectF(rect()).center() - QPointF(size / 2, size / 2), QSizeF(size, size));
        const QColor ink = (_selected && !dashboard) ? QColor::fromRgba(accent) : AppTheme::txtPrimary(this);
        if (dashboard) {
            // The brand's monogram when the build ships it, else the dashboard glyph.
            if (!KitIcons::paintSvg(p, box, BrandConfig::asset(QStringLiteral("monogram.svg")), ink))
                KitIcons::paint(p, box, KitIcon::layoutDashboard, ink);
        } else {
            shell_icons::paint(p, box, _entry.iconAsset, ink);
        }
    }

private:
    static constexpr int iconBox = 32;
    ShellMode _mode;
    shell_mode::RailEntry _entry;
    bool _selected = false;
};

class EnvBadge : public QWidget {
public:
    explicit EnvBadge(QWidget* parent)
        : QWidget(parent)
    {
        const QString name = EnvConfig::environmentName();
        new RightTooltip(this, name + QStringLiteral(" build"));
        resizeToZoom();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange)
            resizeToZoom();
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(QColor::fromRgba(accent), 0.9));
        const int radius = ZoomScope::px(this, 6);
        p.drawRoundedRect(rect(), radius, radius);
        p.setPen(QColor(AppTheme::inkOnFill));
        p.drawText(rect(), Qt::AlignCenter, LeftRail::environmentShortName());
    }

private:
    void resizeToZoom()
    {
        const qreal zoom = ZoomScope::factorAt(this);
        QFont f = font();
        f.setPixelSize(qRound(10 * zoom));
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8 * zoom);
        setFont(f);
        setFixedSize(fontMetrics().horizontalAdvance(LeftRail::environmentShortName()) + qRound(14 * zoom),
            qRound(18 * zoom));
    }
};

} // namespace

QString LeftRail::environmentShortName()
{
    switch (EnvConfig::environment()) {
    case Environment::local:
        return QStringLiteral("LOCAL");
    case Environment::development:
        return QStringLiteral("DEV");
    case Environment::production:
        break;
    }
    return QStringLiteral("PROD");
}

LeftRail::LeftRail(QWidget* parent)
    : QWidget(parent)
    , _focus(new RovingFocusGroup(this))
{
    // Tab lands on the button last used, at first the selected mode's icon.
    _focus->setPreferred([this]() -> QWidget* { return _selected ? iconFor(*_selected) : nullptr; });
    setFixedWidth(ZoomScope::px(this, railWidth));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 12, 1, 0);
    Zoom::setSpacing(this, column, 12);
    auto addIcon = [&](ShellMode mode) {
        auto* icon = new RailIcon(mode, this);
        _icons.append({ mode, icon });
        addButton(icon);
        column->addWidget(icon, 0, Qt::AlignHCenter);
    };
    addIcon(ShellMode::dashboard);
    addIcon(ShellMode::conversation);
    addIcon(ShellMode::notifications);
    column->addStretch(1);
    addIcon(ShellMode::setup);
    addIcon(ShellMode::commandCenter);
    addIcon(ShellMode::settings);
    if (ShellSlots::instance().statusChip) {
        if (QWidget* chip = ShellSlots::instance().statusChip()) {
            column->addWidget(chip, 0, Qt::AlignHCenter);
            if (chip->focusPolicy() != Qt::NoFocus)
                addButton(chip);
        }
    }
    auto* pill = new UpdatePill(this);
    addButton(pill);
    column->addWidget(pill, 0, Qt::AlignHCenter);
    if (!EnvConfig::isProduction())
        column->addWidget(new EnvBadge(this), 0, Qt::AlignHCenter);
    auto* avatar = new UserAvatarSlot(this);
    addButton(avatar);
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    Zoom::addSpacing(this, column, 0);
    if (Router* router = routerFor(this))
        setLocation(router->currentLocation());
    _focus->sync();
}

void LeftRail::addButton(QWidget* button)
{
    _focus->add(button);
}

QList<QWidget*> LeftRail::buttons() const
{
    return _focus->members();
}

QWidget* LeftRail::tabStop() const
{
    return _focus->tabStop();
}

bool LeftRail::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange)
        setFixedWidth(ZoomScope::px(this, railWidth));
    return QWidget::event(event);
}

QWidget* LeftRail::iconFor(ShellMode mode) const
{
    for (const auto& [m, icon] : _icons) {
        if (m == mode)
            return icon;
    }
    return nullptr;
}

void LeftRail::setLocation(const QString& location)
{
    _selected = shell_mode::modeForPath(location);
    for (const auto& [mode, icon] : _icons)
        static_cast<RailIcon*>(icon)->setSelected(_selected == mode);
    _focus->sync();
}

void LeftRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::sidebarBackground(this));
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor(this));
}
