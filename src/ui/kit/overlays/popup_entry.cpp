#include "ui/kit/overlays/popup_entry.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_rule.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/style/fixed_colours.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

const PopupStyle& popupStyle()
{
    return OverlayStyles::popup;
}
const ContextMenuStyle& contextStyle()
{
    return OverlayStyles::contextMenu;
}

constexpr TextSpec hintSpec { 12, 400, 0.2, 1.4 };
constexpr TextSpec contextLabelSpec { 13, 400, 0.2, 1.4 };

TextSpec rowLabelSpec(bool selected)
{
    return TextSpec { 14, selected ? 600 : 500, 0.2, 1.4 };
}

// Selected rows: the accent in the dark theme, the indigo in the light one.
QColor selectionAccent(const QWidget* context)
{
    return AppTheme::role(context, ThemeRoles::selectionAccent);
}

QColor entryDivider(const QWidget* context)
{
    QColor divider = AppTheme::role(context, ThemeRoles::overlayInk);
    divider.setAlphaF(popupStyle().dividerAlpha);
    return divider;
}

QColor headerDivider(const QWidget* context)
{
    return AppTheme::withAlpha(AppTheme::bdrNeutral(context), popupStyle().headerDividerAlpha);
}

void paintHoverFill(QPainter& painter, const KitWidget* row, qreal value, int margin, int radius)
{
    if (value <= 0)
        return;
    QColor fill = AppTheme::subtleOverlay(row, popupStyle().hoverAlpha);
    fill.setAlphaF(fill.alphaF() * value);
    const QRectF box = QRectF(row->rect()).adjusted(margin, 0, -margin, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace

QString toString(PopupAlign align)
{
    switch (align) {
    case PopupAlign::start:
        return QStringLiteral("PopupAlign.start");
    case PopupAlign::end:
        return QStringLiteral("PopupAlign.end");
    case PopupAlign::center:
        return QStringLiteral("PopupAlign.center");
    }
    return {};
}

namespace popup_geometry {

int estimatedMenuHeight(int itemCount, int areaHeight)
{
    const int estimate = itemCount * popupStyle().estimatedRowHeight + popupStyle().estimatedPadding;
    const int cap = int(std::floor(popupStyle().maxHeightFraction * areaHeight));
    return std::clamp(estimate, 0, std::max(0, cap));
}

QPoint anchoredMenu(const QRect& anchor, const QSize& area, int menuWidth, int itemCount, PopupAlign align)
{
    const int margin = popupStyle().edgeMargin;
    const int areaWidth = area.width();
    // QRect's right() is the last pixel; the anchor's right edge is one past it.
    const int anchorRight = anchor.x() + anchor.width();
    auto leftFor = [&](PopupAlign a) {
        switch (a) {
        case PopupAlign::start:
            return anchor.x();
        case PopupAlign::end:
            return anchorRight - menuWidth;
        case PopupAlign::center:
            return int(std::lround(anchor.x() + anchor.width() / 2.0 - menuWidth / 2.0));
        }
        return anchor.x();
    };
    auto fits = [&](int left) { return left >= margin && left + menuWidth <= areaWidth - margin; };

    int left = leftFor(align);
    if (!fits(left)) {
        const int other = leftFor(align == PopupAlign::start ? PopupAlign::end : PopupAlign::start);
        if (fits(other)) {
            left = other;
        } else if (areaWidth - margin - menuWidth >= margin) {
            left = std::clamp(left, margin, areaWidth - margin - menuWidth);
        } else {
            left = std::max(0, (areaWidth - menuWidth) / 2);
        }
    }

    const int h = estimatedMenuHeight(itemCount, area.height());
    const int anchorBottom = anchor.y() + anchor.height();
    const int below = area.height() - anchorBottom;
    const int above = anchor.y();
    int top;
    if (below >= h + margin || above <= below)
        top = anchorBottom + popupStyle().anchorGap;
    else
        top = anchor.y() - h - popupStyle().anchorGap;
    return QPoint(left, std::max(top, margin));
}

QPoint contextMenu(const QPoint& point, const QSize& area, int itemCount)
{
    const ContextMenuStyle& s = contextStyle();
    int left = point.x();
    if (left + s.minWidth > area.width() - s.edgeMargin)
        left = area.width() - s.minWidth - s.edgeMargin;
    if (left < s.edgeMargin)
        left = s.edgeMargin;
    const int height = s.rowHeight * itemCount + s.estimatedPadding;
    int top = point.y();
    if (top + height > area.height() - s.edgeMargin)
        top = area.height() - height - s.edgeMargin;
    if (top < s.edgeMargin)
        top = s.edgeMargin;
    return QPoint(left, top);
}

} // namespace popup_geometry

PopupMenuRow::PopupMenuRow(const PopupRowData& data, QWidget* parent)
    : KitWidget(parent)
    , _data(data)
    , _hover(new KitAnimation(this, 0.0))
{
    setClickable(data.enabled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(data.label);
}

void PopupMenuRow::setSelected(bool selected)
{
    if (_data.selected == selected)
        return;
    _data.selected = selected;
    update();
}

qreal PopupMenuRow::hoverValue() const
{
    return _hover->value();
}

int PopupMenuRow::naturalWidth() const
{
    const PopupStyle& s = popupStyle();
    qreal width = 2 * (s.rowMargin + s.rowPadding) + s.iconBox + s.iconGap;
    // In logical pixels, as the menu's width is.
    const qreal zoom = std::max(0.01, this->zoom());
    width += KitPaint::textWidth(this, rowLabelSpec(true), _data.label) / zoom;
    if (!_data.trailingHint.isEmpty())
        width += s.hintGap + KitPaint::textWidth(this, hintSpec, _data.trailingHint) / zoom;
    // Room for the check of a selected row.
    width += s.checkSize + 8;
    return int(std::ceil(width)) + 2;
}

QSize PopupMenuRow::sizeHint() const
{
    return QSize(px(popupStyle().defaultWidth), px(popupStyle().rowHeight));
}

QColor PopupMenuRow::labelColour() const
{
    if (!_data.enabled)
        return AppTheme::txtTertiary(this);
    if (_data.selected)
        return selectionAccent(this);
    if (_data.destructive)
        return AppTheme::warningClr(this);
    return AppTheme::txtPrimary(this);
}

QColor PopupMenuRow::iconColour() const
{
    if (!_data.enabled)
        return AppTheme::txtTertiary(this);
    if (_data.selected)
        return selectionAccent(this);
    if (_data.destructive)
        return AppTheme::warningClr(this);
    return AppTheme::txtSecondary(this);
}

void PopupMenuRow::interactionChanged()
{
    _hover->animateTo(_data.enabled && isHovered() ? 1.0 : 0.0, popupStyle().hoverMs, QEasingCurve::OutCubic);
    update();
}

void PopupMenuRow::clicked()
{
    if (_data.enabled)
        Q_EMIT activated();
}

void PopupMenuRow::paintEvent(QPaintEvent*)
{
    const PopupStyle& s = popupStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHoverFill(painter, this, _hover->value(), px(s.rowMargin), px(s.rowRadius));
    if (showsFocusRing())
        KitPaint::focusRing(painter, this, QRectF(rect()).adjusted(px(s.rowMargin), 1, -px(s.rowMargin), -1),
            px(s.rowRadius));

    const qreal left = px(s.rowMargin + s.rowPadding);
    const qreal right = width() - px(s.rowMargin + s.rowPadding);
    const qreal box = pxf(s.iconBox);
    const QRectF iconBox(left, (height() - box) / 2.0, box, box);
    const QColor icon = iconColour();
    bool drewIcon = false;
    if (!_data.iconAsset.isEmpty())
        drewIcon = KitIcons::paintSvg(painter, iconBox, _data.iconAsset, icon);
    if (!drewIcon && _data.icon != KitIcon::none) {
        const qreal glyph = pxf(s.iconGlyph);
        KitIcons::paint(painter,
            QRectF(iconBox.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), _data.icon, icon);
    }

    qreal textRight = right;
    if (_data.selected) {
        const qreal check = pxf(s.checkSize);
        KitIcons::paint(painter, QRectF(right - check, (height() - check) / 2.0, check, check),
            KitIcon::check, selectionAccent(this));
        textRight -= check + px(8);
    }
    const qreal labelLeft = left + box + px(s.iconGap);
    qreal hintWidth = 0;
    if (!_data.trailingHint.isEmpty())
        hintWidth = KitPaint::textWidth(this, hintSpec, _data.trailingHint);
    const TextSpec labelSpec = rowLabelSpec(_data.selected);
    const qreal labelRoom
        = std::max(0.0, textRight - labelLeft - (hintWidth > 0 ? hintWidth + px(s.hintGap) : 0));
    const qreal labelWidth = std::min(labelRoom, KitPaint::textWidth(this, labelSpec, _data.label));
    const qreal labelTop = (height() - KitPaint::lineHeight(this, labelSpec)) / 2.0;
    KitPaint::drawText(
        painter, this, labelSpec, _data.label, QPointF(labelLeft, labelTop), labelRoom, labelColour(), 1);
    if (hintWidth > 0) {
        const qreal hintTop = (height() - KitPaint::lineHeight(this, hintSpec)) / 2.0;
        KitPaint::drawText(painter, this, hintSpec, _data.trailingHint,
            QPointF(labelLeft + labelWidth + px(s.hintGap), hintTop), hintWidth + 1,
            AppTheme::txtTertiary(this), 1);
    }
}

ElegantPopupMenu::ElegantPopupMenu(
    const QList<PopupRowData>& rows, int menuWidth, QWidget* header, bool multiSelect, QWidget* parent)
    : OverlaySurface(parent)
    , _data(rows)
    , _menuWidth(menuWidth)
    , _multiSelect(multiSelect)
{
    const PopupStyle& s = popupStyle();
    setObjectName(QStringLiteral("ElegantPopupMenu"));
    setDecoration([](const QWidget* context) {
        const PopupStyle& s = popupStyle();
        BoxDecoration d;
        d.fill = AppTheme::bgCard(context);
        d.border = AppTheme::withAlpha(AppTheme::bdrNeutral(context), s.borderAlpha);
        d.borderWidth = 0.5;
        d.setRadius(s.radius);
        if (!AppTheme::isDark(context))
            d.shadows = { BoxShadow {
                AppTheme::shadeF(s.shadowAlpha), QPointF(0, s.shadowDy), qreal(s.shadowBlur), 0 } };
        return d;
    });
    setPadding(QMargins(0, s.verticalPadding, 0, s.verticalPadding));
    for (const PopupRowData& row : rows) {
        if (row.selected)
            _selected.insert(row.group);
    }
    if (header) {
        header->setParent(this);
        contentLayout()->addWidget(header);
        if (!rows.isEmpty())
            contentLayout()->addWidget(new OverlayRule(ink(&headerDivider), 0.5, 1, this));
    }
    _list = new QWidget;
    auto list = new QVBoxLayout(_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        PopupRowData data = rows.at(i);
        if (multiSelect)
            data.selected = _selected.contains(data.group);
        if (data.dividerBefore)
            list->addWidget(new OverlayRule(ink(&entryDivider), 0.5, s.dividerHeight, _list));
        if (!data.sectionLabel.isEmpty()) {
            auto section = new KitLabel(
                data.sectionLabel, KitText::captionSemiBold, ink(&AppTheme::txtTertiary), _list);
            section->setMaxLines(1);
            auto wrap = new QVBoxLayout;
            wrap->setContentsMargins(
                px(s.sectionLeft), px(s.sectionTop), px(s.sectionLeft), px(s.sectionBottom));
            wrap->addWidget(section);
            list->addLayout(wrap);
        }
        auto row = new PopupMenuRow(data, _list);
        connect(row, &PopupMenuRow::activated, this, [this, i] { activate(i); });
        list->addWidget(row);
        _rows << row;
        _menuWidth = std::max(_menuWidth, row->naturalWidth());
    }
    _scroll = new QScrollArea(this);
    // No Tab stop of its own: focus goes to the controls inside.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(_list);
    // setWidget() turns the widget's background on; the card shows through.
    _list->setAutoFillBackground(false);
    contentLayout()->addWidget(_scroll, 1);
}

int ElegantPopupMenu::naturalCardHeight() const
{
    const QMargins m = contentLayout()->contentsMargins();
    const QMargins shadow = shadowMargins();
    int h = m.top() - shadow.top() + m.bottom() - shadow.bottom();
    for (int i = 0; i < contentLayout()->count(); ++i) {
        QLayoutItem* item = contentLayout()->itemAt(i);
        if (item->widget() == _scroll) {
            QLayout* rows = _list->layout();
            h += rows->hasHeightForWidth() ? rows->totalHeightForWidth(px(_menuWidth))
                                           : rows->totalSizeHint().height();
        } else if (item->widget())
            h += item->widget()->sizeHint().height();
    }
    return h;
}

void ElegantPopupMenu::activate(int index)
{
    if (_multiSelect) {
        const int group = _data.at(index).group;
        const bool selected = !_selected.contains(group);
        if (selected)
            _selected.insert(group);
        else
            _selected.remove(group);
        for (PopupMenuRow* row : std::as_const(_rows)) {
            if (row->data().group == group)
                row->setSelected(selected);
        }
    }
    Q_EMIT rowActivated(index);
}

namespace {

class ContextMenuRow : public KitWidget {
public:
    ContextMenuRow(const ContextRowData& data, QWidget* parent)
        : KitWidget(parent)
        , _data(data)
        , _hover(new KitAnimation(this, 0.0))
    {
        setClickable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(data.label);
    }

    std::function<void()> onActivated;

    QSize sizeHint() const override
    {
        const ContextMenuStyle& s = contextStyle();
        const qreal label = KitPaint::textWidth(this, contextLabelSpec, _data.label);
        return QSize(int(std::ceil(px(2 * s.rowMargin + 2 * s.rowPadding + s.iconSize + s.iconGap) + label)),
            px(s.rowHeight));
    }

protected:
    void interactionChanged() override
    {
        _hover->animateTo(isHovered() ? 1.0 : 0.0, popupStyle().hoverMs, QEasingCurve::OutCubic);
        update();
    }

    void clicked() override
    {
        if (onActivated)
            onActivated();
    }

    void paintEvent(QPaintEvent*) override
    {
        const ContextMenuStyle& s = contextStyle();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintHoverFill(painter, this, _hover->value(), px(s.rowMargin), px(s.rowRadius));
        const qreal left = px(s.rowMargin + s.rowPadding);
        const qreal icon = pxf(s.iconSize);
        if (_data.icon != KitIcon::none)
            KitIcons::paint(painter, QRectF(left, (height() - icon) / 2.0, icon, icon), _data.icon,
                _data.iconColour.isValid() ? _data.iconColour : AppTheme::txtSecondary(this));
        const qreal labelLeft = left + icon + px(s.iconGap);
        const qreal top = (height() - KitPaint::lineHeight(this, contextLabelSpec)) / 2.0;
        KitPaint::drawText(painter, this, contextLabelSpec, _data.label, QPointF(labelLeft, top),
            width() - labelLeft - px(s.rowMargin + s.rowPadding) + 1,
            _data.labelColour.isValid() ? _data.labelColour : AppTheme::txtPrimary(this), 1);
    }

private:
    ContextRowData _data;
    KitAnimation* _hover;
};

} // namespace

ContextMenuCard::ContextMenuCard(const QList<ContextRowData>& rows, QWidget* parent)
    : OverlaySurface(parent)
{
    const ContextMenuStyle& s = contextStyle();
    setObjectName(QStringLiteral("ContextMenuCard"));
    setDecoration([](const QWidget* context) {
        const ContextMenuStyle& s = contextStyle();
        BoxDecoration d;
        d.fill = AppTheme::bgCard(context);
        d.border = AppTheme::withAlpha(AppTheme::bdrNeutral(context), s.borderAlpha);
        d.borderWidth = 0.5;
        d.setRadius(s.radius);
        return d;
    });
    setPadding(QMargins(0, s.verticalPadding, 0, s.verticalPadding));
    for (int i = 0; i < rows.size(); ++i) {
        auto row = new ContextMenuRow(rows.at(i), this);
        row->onActivated = [this, i] { Q_EMIT rowActivated(i); };
        contentLayout()->addWidget(row);
        _rows << row;
    }
}

int ContextMenuCard::cardWidth() const
{
    int widest = px(contextStyle().minWidth);
    for (const QWidget* row : _rows)
        widest = std::max(widest, row->sizeHint().width());
    return widest;
}

int ContextMenuCard::naturalCardHeight() const
{
    return int(_rows.size()) * px(contextStyle().rowHeight) + 2 * px(contextStyle().verticalPadding);
}

PopupEntry::PopupEntry(OverlayHost* host, OverlaySurface* card, Placement placement, QPointF growthOrigin)
    : OverlayEntry(host)
    , _card(card)
    , _placement(std::move(placement))
    , _origin(growthOrigin)
    , _effect(new OverlayTransitionEffect(card))
{
    setObjectName(QStringLiteral("PopupEntry"));
    card->setParent(this);
    card->setGraphicsEffect(_effect);
    setTransition(popupStyle().openMs, QEasingCurve::OutCubic);
    setAnimatesOut(false);
    // A focused row would hand Up and Down on to the scroll area around it,
    // which scrolls instead of moving to the next row.
    for (KitWidget* row : card->findChildren<KitWidget*>())
        row->installEventFilter(this);
}

bool PopupEntry::stepFocus(const QKeyEvent* event)
{
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    if (event->key() != Qt::Key_Down && event->key() != Qt::Key_Up)
        return false;
    if (isOpen())
        focusNextPrevChild(event->key() == Qt::Key_Down);
    return true;
}

void PopupEntry::keyPressEvent(QKeyEvent* event)
{
    if (stepFocus(event)) {
        event->accept();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

bool PopupEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && stepFocus(static_cast<QKeyEvent*>(event)))
        return true;
    return OverlayEntry::eventFilter(watched, event);
}

void PopupEntry::layoutContent()
{
    if (width() <= 0 || height() <= 0)
        return;
    _card->setCardGeometry(_placement(size()));
    const qreal t = transitionValue();
    const double from = popupStyle().scaleFrom;
    _effect->setState(t, from + (1.0 - from) * t, _origin);
}

bool PopupEntry::isOnSurface(const QPoint& pos) const
{
    return _card->cardGeometry().contains(pos);
}
