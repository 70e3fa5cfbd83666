#include "ui/content/view_environment_scaffold.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A rail row or a mobile chip: label over sublabel, a dot or badge, the
// selected fill; a row also has a selection bar and a hover tint. A click,
// Enter or Space selects it; Tab reaches every entry.
class RailEntry : public KitWidget {
public:
    RailEntry(EnvironmentRailItem item, bool selected, bool chip,
        std::function<void(const QString&)> onSelect, QWidget* parent)
        : KitWidget(parent)
        , _item(std::move(item))
        , _selected(selected)
        , _chip(chip)
        , _onSelect(std::move(onSelect))
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("railEntry"));
        setAccessibleName(_item.label + QStringLiteral(", ") + _item.sublabel);
        setFixedHeight(ZoomScope::px(this, chip ? 54 : 58));
        if (chip)
            setMinimumWidth(ZoomScope::px(this, 150));
    }
    const EnvironmentRailItem& item() const { return _item; }
    bool isSelected() const { return _selected; }
    bool showsRing() const { return showsFocusRing(); }

protected:
    void clicked() override
    {
        if (_onSelect)
            _onSelect(_item.id);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal u = ZoomScope::px(this, 100) / 100.0;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10 * u, 10 * u);
        if (_selected) {
            p.fillPath(
                path.translated(0, 2 * u), AppTheme::withAlpha(QColor::fromRgba(AppTheme::shadowInk), 0.055));
            p.fillPath(path, QColor::fromRgba(AppTheme::railSelectionFill));
        } else if (isHovered() && !_chip) {
            p.fillPath(path, AppTheme::subtleOverlay(this, 0.04));
        }
        const QColor tone = ElegantSurface::toneColour(_item.tone);
        qreal x = 12 * u;
        if (!_chip) {
            if (_selected)
                p.fillRect(QRectF(0, (height() - 30 * u) / 2, 3 * u, 30 * u), tone);
        } else {
            p.setBrush(tone);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(x, height() / 2.0 - 3.5 * u, 7 * u, 7 * u));
            x += 15 * u;
        }
        // A selected entry sits on the cream fill in both themes: dark text there.
        const QColor primary
            = _selected ? QColor::fromRgba(AppTheme::railSelectionInk) : AppTheme::txtPrimary(this);
        const QColor secondary = _selected ? QColor::fromRgba(AppTheme::railSelectionInkSecondary)
                                           : AppTheme::txtSecondary(this);
        const qreal right = width() - (_chip ? 10 : 36) * u;
        QFont font = AppTheme::text(this, TextRole::bodyMedium).font;
        font.setPixelSize(int((_chip ? 14 : 16) * u));
        font.setWeight(_selected ? QFont::DemiBold : QFont::Medium);
        p.setFont(font);
        p.setPen(primary);
        p.drawText(QRectF(x, 8 * u, right - x, 22 * u), Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(_item.label, Qt::ElideRight, int(right - x)));
        font.setPixelSize(int(12 * u));
        font.setWeight(QFont::Normal);
        p.setFont(font);
        p.setPen(secondary);
        p.drawText(QRectF(x, 30 * u, right - x, 18 * u), Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(_item.sublabel, Qt::ElideRight, int(right - x)));
        if (!_chip) {
            const QRectF end(width() - 32 * u, 0, 24 * u, height());
            if (_item.badge) {
                font.setPixelSize(int(13 * u));
                font.setWeight(QFont::Medium);
                p.setFont(font);
                p.setPen(tone);
                p.drawText(end, Qt::AlignCenter, *_item.badge);
            } else {
                p.setBrush(tone);
                p.setPen(Qt::NoPen);
                p.drawEllipse(QRectF(end.center().x() - 3.5 * u, end.center().y() - 3.5 * u, 7 * u, 7 * u));
            }
        }
    }

private:
    EnvironmentRailItem _item;
    bool _selected = false;
    bool _chip = false;
    std::function<void(const QString&)> _onSelect;
};

QScrollArea* scrolling(QWidget* inner, Qt::Orientation orientation, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inner);
    area->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    if (orientation == Qt::Horizontal) {
        // The strip scrolls by wheel and drag-free swipes; no bar under the chips.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return area;
}

} // namespace

ViewEnvironmentScaffold::ViewEnvironmentScaffold(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ViewEnvironmentScaffold::tap(const QString& id) const
{
    if (_parts.onSelect)
        _parts.onSelect(id);
}

QStringList ViewEnvironmentScaffold::railEntries() const
{
    QStringList entries;
    if (!_content)
        return entries;
    for (const QWidget* widget : _content->findChildren<QWidget*>(QStringLiteral("railEntry"))) {
        if (const auto* entry = dynamic_cast<const RailEntry*>(widget))
            entries << entry->item().id + (entry->isSelected() ? QStringLiteral("*") : QString());
    }
    return entries;
}

void ViewEnvironmentScaffold::setParts(ViewEnvironmentParts parts)
{
    // A rail entry with the focus (picked by keyboard) is built again: its
    // successor takes the focus, so that Tab and the arrows go on from it.
    std::optional<QString> focusedEntry;
    Qt::FocusReason focusReason = Qt::OtherFocusReason;
    if (const auto* focused = dynamic_cast<const RailEntry*>(QApplication::focusWidget());
        focused && _content && _content->isAncestorOf(focused)) {
        focusedEntry = focused->item().id;
        focusReason = focused->showsRing() ? Qt::TabFocusReason : Qt::OtherFocusReason;
    }
    const auto refocus = qScopeGuard([this, &focusedEntry, focusReason] {
        if (!focusedEntry)
            return;
        for (QWidget* widget : _content->findChildren<QWidget*>(QStringLiteral("railEntry"))) {
            if (auto* entry = dynamic_cast<RailEntry*>(widget); entry && entry->item().id == *focusedEntry)
                entry->setFocus(focusReason);
        }
    });
    // Keep the given views alive while the old layout goes.
    for (QWidget* keep : { parts.stateChip, parts.stage, parts.stageFooter, parts.inspector })
        if (keep)
            keep->setParent(this);
    for (QWidget* action : std::as_const(parts.actions))
        action->setParent(this);
    delete _content;
    _parts = std::move(parts);
    _content = new QWidget(this);
    layout()->addWidget(_content);
    auto entry = [this](const EnvironmentRailItem& item, bool chip, QWidget* parent) {
        return new RailEntry(item, _parts.selectedId == item.id, chip, _parts.onSelect, parent);
    };
    auto* outer = new QVBoxLayout(_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (_parts.mobile) {
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(inner, column, 12);
        auto* top = new QHBoxLayout;
        Zoom::setMargins(inner, top, 16, 12, 16, 0);
        auto* subtitle
            = new KitLabel(_parts.subtitle, KitText::smallLight, ink(&AppTheme::txtSecondary), inner);
        subtitle->setMaxLines(1);
        top->addWidget(subtitle, 1);
        if (_parts.stateChip)
            top->addWidget(_parts.stateChip);
        column->addLayout(top);
        if (_parts.stage)
            column->addWidget(_parts.stage);
        _railShown = _parts.railItems.size() >= 2;
        if (_railShown) {
            auto* strip = new QWidget;
            auto* row = new QHBoxLayout(strip);
            Zoom::setMargins(strip, row, 16, 0, 16, 0);
            Zoom::setSpacing(strip, row, 8);
            for (const EnvironmentRailItem& item : std::as_const(_parts.railItems))
                row->addWidget(entry(item, true, strip));
            row->addStretch(1);
            auto* area = scrolling(strip, Qt::Horizontal, inner);
            area->setFixedHeight(ZoomScope::px(inner, 62));
            column->addWidget(area);
        }
        auto* lower = new QVBoxLayout;
        Zoom::setMargins(inner, lower, 16, 0, 16, 32);
        Zoom::setSpacing(inner, lower, 12);
        if (_parts.stageFooter)
            lower->addWidget(_parts.stageFooter);
        if (_parts.inspector)
            lower->addWidget(_parts.inspector);
        column->addLayout(lower);
        column->addStretch(1);
        outer->addWidget(scrolling(inner, Qt::Vertical, _content));
        return;
    }
    // The full arrangement.
    auto* header = new QHBoxLayout;
    Zoom::setSpacing(_content, header, 12);
    auto* titles = new QVBoxLayout;
    titles->addWidget(
        new KitLabel(_parts.title, TextSpec { 26, 600, 0.1, 1.3 }, ink(&AppTheme::txtPrimary), _content));
    titles->addWidget(
        new KitLabel(_parts.subtitle, KitText::smallLight, ink(&AppTheme::txtSecondary), _content));
    header->addLayout(titles, 1);
    if (_parts.stateChip)
        header->addWidget(_parts.stateChip, 0, Qt::AlignVCenter);
    for (QWidget* action : std::as_const(_parts.actions))
        header->addWidget(action, 0, Qt::AlignVCenter);
    outer->addLayout(header);
    Zoom::addSpacing(_content, outer, 16);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    _railShown = !_parts.railItems.isEmpty();
    if (_railShown) {
        auto* rail = new QWidget;
        auto* list = new QVBoxLayout(rail);
        list->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(rail, list, 8);
        for (const EnvironmentRailItem& item : std::as_const(_parts.railItems))
            list->addWidget(entry(item, false, rail));
        list->addStretch(1);
        auto* area = scrolling(rail, Qt::Vertical, _content);
        area->setFixedWidth(ZoomScope::px(_content, 244));
        row->addWidget(area);
        Zoom::addSpacing(_content, row, 20);
    }
    auto* body = new QWidget;
    if (_parts.viewMode == EnvironmentViewMode::standard) {
        auto* line = new QHBoxLayout(body);
        line->setContentsMargins(0, 0, 0, 0);
        auto* stageColumn = new QVBoxLayout;
        if (_parts.stage)
            stageColumn->addWidget(_parts.stage);
        if (_parts.stageFooter)
            stageColumn->addWidget(_parts.stageFooter);
        stageColumn->addStretch(1);
        line->addLayout(stageColumn, 1);
        Zoom::addSpacing(body, line, 20);
        if (_parts.inspector) {
            _parts.inspector->setFixedWidth(ZoomScope::px(body, 340));
            line->addWidget(_parts.inspector, 0, Qt::AlignTop);
        }
    } else {
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        for (QWidget* part : { _parts.stage, _parts.stageFooter, _parts.inspector })
            if (part)
                column->addWidget(part);
        column->addStretch(1);
    }
    row->addWidget(scrolling(body, Qt::Vertical, _content), 1);
    outer->addLayout(row, 1);
}
