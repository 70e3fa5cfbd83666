#include "theme/ui/shell/menu_list_column.h"

#include "platform/router/router.h"
#include "services/auth/permission_utils.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/kit_icons.h"
#include "theme/ui/elegant/kit_widget.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb accent = 0xFFD97548;

Router* routerOf(const QWidget* widget)
{
    return Router::of(widget) ? Router::of(widget) : appRouter();
}

class MenuItemTile : public KitWidget {
public:
    MenuItemTile(MenuItem item, bool selected, qint64 count, QWidget* parent)
        : KitWidget(parent)
        , _item(std::move(item))
        , _selected(selected)
        , _count(count)
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(36 + 4);
        setAccessibleName(_item.label);
    }
    bool selected() const { return _selected; }

protected:
    void clicked() override
    {
        if (_item.onTap) {
            _item.onTap(this);
            return;
        }
        if (Router* router = routerOf(this))
            router->go(_item.route);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile = QRectF(rect()).adjusted(12, 2, -12, -2);
        if (_selected || isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(
                _selected ? AppTheme::withAlpha(QColor::fromRgba(accent), 0.10) : AppTheme::bgCard(this));
            p.drawRoundedRect(tile, 6, 6);
        }
        const QRectF icon(tile.left() + 12, tile.center().y() - 8, 16, 16);
        KitIcons::paintSvg(p, icon, QStringLiteral("assets/icons/") + _item.iconAsset,
            _selected ? QColor::fromRgba(accent) : AppTheme::txtSecondary(this));
        QFont font = AppTheme::text(this, TextRole::bodyMedium).font;
        font.setPixelSize(14);
        font.setWeight(_selected ? QFont::Medium : QFont::Normal);
        p.setFont(font);
        qreal right = tile.right() - 12;
        if (_count > 0) {
            QFont chipFont = font;
            chipFont.setPixelSize(12);
            chipFont.setWeight(QFont::Medium);
            const QString text = QString::number(_count);
            const qreal w = QFontMetricsF(chipFont).horizontalAdvance(text) + 12;
            const QRectF chip(right - w, tile.center().y() - 9, w, 18);
            p.setPen(QPen(AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.18), 1));
            p.setBrush(AppTheme::bgCard(this));
            p.drawRoundedRect(chip, 8, 8);
            p.setFont(chipFont);
            p.setPen(AppTheme::txtSecondary(this));
            p.drawText(chip, Qt::AlignCenter, text);
            p.setFont(font);
            right = chip.left() - 8;
        }
        p.setPen(_selected ? AppTheme::txtPrimary(this) : AppTheme::txtSecondary(this));
        const QRectF label(icon.right() + 12, tile.top(), right - icon.right() - 12, tile.height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(font).elidedText(_item.label, Qt::ElideRight, label.width()));
    }

private:
    MenuItem _item;
    bool _selected;
    qint64 _count;
};

class SectionHeader : public KitWidget {
public:
    SectionHeader(MenuSection section, bool current, QWidget* parent)
        : KitWidget(parent)
        , _section(std::move(section))
        , _current(current)
    {
        setFixedHeight(16 + 18 + 12);
        if (_section.headerRoute) {
            setClickable(true);
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void clicked() override
    {
        if (_section.headerRoute) {
            if (Router* router = routerOf(this))
                router->go(*_section.headerRoute);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont font = AppTheme::text(this, TextRole::labelSmall).font;
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        p.setFont(font);
        p.setPen(_current ? QColor::fromRgba(accent) : AppTheme::txtSecondary(this));
        p.drawText(QRect(20, 16, width() - 40, 18), Qt::AlignVCenter | Qt::AlignLeft, _section.title);
    }

private:
    MenuSection _section;
    bool _current;
};

} // namespace

MenuCountsHolder& MenuCountsHolder::instance()
{
    static MenuCountsHolder* holder = new MenuCountsHolder;
    return *holder;
}

void MenuCountsHolder::setCounts(std::optional<MenuCounts> counts)
{
    _counts = std::move(counts);
    emit changed();
}

MenuListColumn::MenuListColumn(Sections sections, QWidget* parent)
    : QWidget(parent)
    , _sections(std::move(sections))
{
    setFixedWidth(280);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 1, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _list = new QVBoxLayout(_content);
    _list->setContentsMargins(0, 8, 0, 16);
    _list->setSpacing(0);
    scroll->setWidget(_content);
    outer->addWidget(scroll);
    if (Router* router = routerOf(this))
        connect(router, &Router::locationChanged, this, &MenuListColumn::rebuild);
    connect(&MenuCountsHolder::instance(), &MenuCountsHolder::changed, this, &MenuListColumn::rebuild);
    rebuild();
}

void MenuListColumn::rebuild()
{
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->setProperty("_stale", true);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    Router* router = routerOf(this);
    const QString location = router ? router->currentLocation() : QString();
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    _shown = menu_sections::filterByPermission(_sections ? _sections() : QList<MenuSection> {},
        [](const QString& key) { return PermissionUtils::hasPermission(key); });
    const auto& counts = MenuCountsHolder::instance().counts();
    for (const MenuSection& section : _shown) {
        _list->addWidget(
            new SectionHeader(section, section.headerRoute && *section.headerRoute == path, _content));
        for (const MenuItem& item : section.items) {
            const qint64 count = (item.countKey && counts) ? counts->byKey(*item.countKey) : 0;
            auto* tile = new MenuItemTile(
                item, menu_sections::isSelected(section, item.route, location), count, _content);
            tile->setObjectName(item.label);
            _list->addWidget(tile);
        }
        _list->addSpacing(12);
    }
    _list->addStretch(1);
}

QWidget* MenuListColumn::tileFor(const QString& label) const
{
    for (QWidget* w : _content->findChildren<QWidget*>(label, Qt::FindDirectChildrenOnly)) {
        if (!w->property("_stale").toBool())
            return w;
    }
    return nullptr;
}

bool MenuListColumn::isTileSelected(const QString& label) const
{
    for (const MenuSection& section : _shown) {
        for (const MenuItem& item : section.items) {
            if (item.label == label) {
                Router* router = routerOf(this);
                return menu_sections::isSelected(
                    section, item.route, router ? router->currentLocation() : QString());
            }
        }
    }
    return false;
}

void MenuListColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::sidebarBackground(this));
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor(this));
}
