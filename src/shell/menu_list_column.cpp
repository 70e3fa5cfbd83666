#include "shell/menu_list_column.h"

#include "auth/permission_utils.h"
#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "navigation/router.h"
#include "shell/shell_icons.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/roving_focus_group.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using AppTheme::accent;

class MenuItemTile : public KitWidget {
public:
    MenuItemTile(MenuItem item, int sectionIndex, bool selected, qint64 count, QWidget* parent)
        : KitWidget(parent)
        , _item(std::move(item))
        , _sectionIndex(sectionIndex)
        , _selected(selected)
        , _count(count)
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        Zoom::setFixedHeight(this, 36 + 4);
        setAccessibleName(_item.label);
        // The count painted in the tile, said after the name.
        if (_count > 0)
            setAccessibleDescription(QString::number(_count));
        KitAccessibility::setSelected(this, _selected);
    }
    bool selected() const { return _selected; }
    qint64 badge() const { return _count; }
    const MenuItem& item() const { return _item; }
    int sectionIndex() const { return _sectionIndex; }
    void setSelected(bool selected)
    {
        if (selected == _selected)
            return;
        _selected = selected;
        KitAccessibility::setSelected(this, _selected);
        update();
    }

protected:
    void clicked() override
    {
        if (_item.onTap) {
            _item.onTap(this);
            return;
        }
        if (Router* router = routerFor(this))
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
        shell_icons::paint(
            p, icon, _item.iconAsset, _selected ? QColor::fromRgba(accent) : AppTheme::txtSecondary(this));
        QFont font = AppTheme::text(this, TextRole::bodyMedium).font;
        font.setPixelSize(14);
        font.setWeight(_selected ? QFont::Medium : QFont::Normal);
        p.setFont(font);
        qreal right = tile.right() - 12;
        if (_count > 0) {
            const QSizeF size = MenuCountChip::sizeFor(_count, this);
            const QRectF chip(QPointF(right - size.width(), tile.center().y() - size.height() / 2), size);
            MenuCountChip::paint(p, chip, _count, this);
            right = chip.left() - 8;
        }
        p.setPen(_selected ? AppTheme::txtPrimary(this) : AppTheme::txtSecondary(this));
        const QRectF label(icon.right() + 12, tile.top(), right - icon.right() - 12, tile.height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(font).elidedText(_item.label, Qt::ElideRight, label.width()));
    }

private:
    MenuItem _item;
    int _sectionIndex;
    bool _selected;
    qint64 _count;
};

class SectionHeader : public KitWidget {
public:
    SectionHeader(MenuSection section, bool current, bool newData, QWidget* parent)
        : KitWidget(parent)
        , _section(std::move(section))
        , _current(current)
        , _newData(newData)
    {
        Zoom::setFixedHeight(this, 16 + 18 + 12);
        setAccessibleName(_section.title);
        if (_section.headerRoute) {
            setClickable(true);
            setCursor(Qt::PointingHandCursor);
            KitAccessibility::setSelected(this, _current);
        }
    }

    const MenuSection& section() const { return _section; }
    void setCurrent(bool current)
    {
        if (current == _current)
            return;
        _current = current;
        if (_section.headerRoute)
            KitAccessibility::setSelected(this, _current);
        update();
    }

protected:
    void clicked() override
    {
        if (!_section.headerRoute)
            return;
        if (_section.areaKey)
            AreaFreshnessBus::instance().markSeen(*_section.areaKey);
        if (Router* router = routerFor(this))
            router->go(*_section.headerRoute);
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
        const QRect title(20, 16, width() - 40, 18);
        p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, _section.title);
        if (_newData) {
            // The area's "new data" dot, 8 pixels after the title.
            const qreal x = title.left() + QFontMetricsF(font).horizontalAdvance(_section.title) + 8;
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(accent));
            p.drawEllipse(QRectF(x, title.center().y() - 2.5, 6, 6));
        }
    }

public:
    bool showsNewData() const { return _newData; }

private:
    MenuSection _section;
    bool _current;
    bool _newData;
};

QFont chipFont(const QWidget* theme)
{
    QFont font = AppTheme::text(theme, TextRole::bodyMedium).font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

QList<MenuSection> filterMenuSectionsByPermission(const QList<MenuSection>& sections)
{
    return menu_sections::filterByPermission(
        sections, [](const QString& key) { return PermissionUtils::hasPermission(key); });
}

MenuCountChip::MenuCountChip(qint64 count, QWidget* parent)
    : QWidget(parent)
    , _count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MenuCountChip::sizeHint() const
{
    return sizeFor(_count, this).toSize();
}

QSizeF MenuCountChip::sizeFor(qint64 count, const QWidget* theme)
{
    const QFontMetricsF metrics(chipFont(theme));
    return { metrics.horizontalAdvance(QString::number(count)) + 12, metrics.height() + 2 };
}

void MenuCountChip::paint(QPainter& p, const QRectF& rect, qint64 count, const QWidget* theme)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::withAlpha(AppTheme::txtSecondary(theme), 0.18), 1));
    p.setBrush(AppTheme::bgCard(theme));
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setFont(chipFont(theme));
    p.setPen(AppTheme::txtSecondary(theme));
    p.drawText(rect, Qt::AlignCenter, QString::number(count));
    p.restore();
}

void MenuCountChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), _count, this);
}

SetupMenuColumn::SetupMenuColumn(QWidget* parent)
    : MenuListColumn([] { return menu_sections::setupMenuSections(); }, parent)
{ }

bool MenuListColumn::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange)
        setFixedWidth(ZoomScope::px(this, columnWidth));
    return QWidget::event(event);
}

MenuListColumn::MenuListColumn(Sections sections, QWidget* parent)
    : QWidget(parent)
    , _sections(std::move(sections))
{
    setFixedWidth(ZoomScope::px(this, columnWidth));
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 1, 0);
    auto* scroll = new QScrollArea(this);
    _scroll = scroll;
    // No Tab stop of its own: focus goes to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _focus = new RovingFocusGroup(this);
    _focus->setPreferred([this] { return selectedTile(); });
    // An entry reached with the arrow keys scrolls into view, as after Tab.
    connect(_focus, &RovingFocusGroup::memberFocused, this, [this](QWidget* member) {
        if (_content->isAncestorOf(member))
            _scroll->ensureWidgetVisible(member);
    });
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _list = new QVBoxLayout(_content);
    Zoom::setMargins(this, _list, 0, 8, 0, 16);
    _list->setSpacing(0);
    scroll->setWidget(_content);
    outer->addWidget(scroll);
    if (Router* router = routerFor(this))
        connect(router, &Router::locationChanged, this, &MenuListColumn::followLocation);
    MenuCountsBus& counts = MenuCountsBus::instance();
    connect(&counts, &MenuCountsBus::changed, this, &MenuListColumn::rebuild);
    counts.ensureLoaded();
    // Listening starts the freshness polling; the column's end removes the listener.
    AreaFreshnessBus& freshness = AreaFreshnessBus::instance();
    connect(&freshness, &AreaFreshnessBus::changed, this, &MenuListColumn::rebuild);
    freshness.addListener(this);
    rebuild();
}

void MenuListColumn::rebuild()
{
    // Fresh rows keep the keyboard's place: the entry focused last, and the
    // focus itself when it was on one of the old rows (parked on the column
    // meanwhile, so that it does not wander off as they go).
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && _content->isAncestorOf(focused);
    QWidget* last = hadFocus ? focused : _focus->lastFocused();
    const QString lastName = last ? last->objectName() : QString();
    if (hadFocus)
        _content->setFocus(Qt::OtherFocusReason);
    _focus->clear();
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->setProperty("_stale", true);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    Router* router = routerFor(this);
    const QString location = router ? router->currentLocation() : QString();
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    _shown = filterMenuSectionsByPermission(_sections ? _sections() : QList<MenuSection> {});
    const MenuCountsBus& counts = MenuCountsBus::instance();
    const AreaFreshnessBus& freshness = AreaFreshnessBus::instance();
    for (int sectionIndex = 0; sectionIndex < _shown.size(); ++sectionIndex) {
        const MenuSection& section = _shown.at(sectionIndex);
        const bool newData = section.headerRoute && section.areaKey && freshness.hasNewData(*section.areaKey);
        auto* header = new SectionHeader(
            section, section.headerRoute && *section.headerRoute == path, newData, _content);
        header->setObjectName(QStringLiteral("header:") + section.title);
        _list->addWidget(header);
        if (header->isClickable())
            _focus->add(header);
        for (const MenuItem& item : section.items) {
            const qint64 count
                = (item.countKey && counts.isLoaded()) ? counts.counts().byKey(*item.countKey) : 0;
            auto* tile = new MenuItemTile(item, sectionIndex,
                menu_sections::isSelected(section, item.route, location), count, _content);
            tile->setObjectName(item.label);
            _list->addWidget(tile);
            _focus->add(tile);
        }
        Zoom::addSpacing(this, _list, 12);
    }
    _list->addStretch(1);
    // Rows made now join the end of the window's Tab chain; they go back to
    // the column's place in it, after the last control before the column
    // (Qt orders only widgets that take the focus), so Tab leaves them to
    // what follows the column.
    QWidget* previous = previousInFocusChain();
    while (previous && previous != window() && previous->focusPolicy() == Qt::NoFocus)
        previous = previous->previousInFocusChain();
    if (previous && previous != window() && !isAncestorOf(previous)) {
        for (QWidget* member : _focus->members()) {
            QWidget::setTabOrder(previous, member);
            previous = member;
        }
    }
    // Shown at once rather than on the layout's next turn, so that the
    // keyboard's place can be given back to them now.
    if (_content->isVisible()) {
        for (int i = 0; i < _list->count(); ++i) {
            if (QWidget* w = _list->itemAt(i)->widget())
                w->show();
        }
    }
    for (QWidget* member : _focus->members()) {
        if (!lastName.isEmpty() && member->objectName() == lastName) {
            _focus->setLastFocused(member);
            break;
        }
    }
    if (hadFocus) {
        if (QWidget* stop = _focus->tabStop())
            stop->setFocus(Qt::TabFocusReason);
    }
}

QWidget* MenuListColumn::selectedTile() const
{
    for (QWidget* member : _focus->members()) {
        if (auto* tile = dynamic_cast<MenuItemTile*>(member); tile && tile->selected())
            return tile;
    }
    return nullptr;
}

void MenuListColumn::followLocation()
{
    // Only the highlight follows the location; the rows stay.
    Router* router = routerFor(this);
    const QString location = router ? router->currentLocation() : QString();
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    for (QObject* child : _content->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->property("_stale").toBool())
            continue;
        if (auto* tile = dynamic_cast<MenuItemTile*>(widget)) {
            if (tile->sectionIndex() < _shown.size())
                tile->setSelected(
                    menu_sections::isSelected(_shown.at(tile->sectionIndex()), tile->item().route, location));
        } else if (auto* header = dynamic_cast<SectionHeader*>(widget)) {
            header->setCurrent(header->section().headerRoute && *header->section().headerRoute == path);
        }
    }
    _focus->sync();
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
                Router* router = routerFor(this);
                return menu_sections::isSelected(
                    section, item.route, router ? router->currentLocation() : QString());
            }
        }
    }
    return false;
}

bool MenuListColumn::headerShowsNewData(const QString& title) const
{
    for (QWidget* w :
        _content->findChildren<QWidget*>(QStringLiteral("header:") + title, Qt::FindDirectChildrenOnly)) {
        if (!w->property("_stale").toBool())
            return static_cast<SectionHeader*>(w)->showsNewData();
    }
    return false;
}

QWidget* MenuListColumn::headerFor(const QString& title) const
{
    for (QWidget* w :
        _content->findChildren<QWidget*>(QStringLiteral("header:") + title, Qt::FindDirectChildrenOnly)) {
        if (!w->property("_stale").toBool())
            return w;
    }
    return nullptr;
}

qint64 MenuListColumn::badgeFor(const QString& label) const
{
    auto* tile = dynamic_cast<MenuItemTile*>(tileFor(label));
    return tile && tile->badge() > 0 ? tile->badge() : 0;
}

void MenuListColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::sidebarBackground(this));
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor(this));
}
