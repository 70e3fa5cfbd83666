#include "shell/app_sidebar_parts.h"

#include "data/chat/recent_conversations.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace app_sidebar {

namespace {

const QString kSearchHint = QStringLiteral("Search by title \u2014 press Enter");

// One line of `text` in `spec`, elided to `width`, vertically centred in `box`.
void drawLine(QPainter& p, const QWidget* context, const TextSpec& spec, const QString& text,
    const QRectF& box, const QColor& colour, Qt::Alignment alignment = Qt::AlignLeft)
{
    const QFont font = KitPaint::font(context, spec);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(
        box, alignment | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

QColor popupAccent(const QWidget* context)
{
    return AppTheme::role(context, ThemeRoles::selectionAccent);
}

// --- HeaderButton ----------------------------------------------------------------

HeaderButton::HeaderButton(KitIcon icon, const QString& tooltip, QWidget* parent)
    : KitWidget(parent)
    , _icon(icon)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HeaderButton::setGlyphColour(const QColor& colour)
{
    _colour = colour;
    update();
}

QColor HeaderButton::glyphColour() const
{
    return _colour.isValid() ? _colour : AppTheme::txtTertiary(this);
}

void HeaderButton::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

void HeaderButton::setBadge(int count)
{
    if (_badge == count)
        return;
    _badge = count;
    update();
}

QSize HeaderButton::sizeHint() const
{
    return { px(st().button), px(st().button) };
}

void HeaderButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (_highlighted || isHovered()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(this, _highlighted ? st().highlightOverlay : st().hoverOverlay));
        p.drawRoundedRect(r, pxf(st().buttonRadius), pxf(st().buttonRadius));
    }
    const qreal g = pxf(st().buttonGlyph);
    KitIcons::paint(p, QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g), _icon, glyphColour());
    if (_badge > 0) {
        const qreal b = pxf(st().badge);
        const QRectF badge(r.right() - b, r.top(), b, b);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(AppTheme::primary));
        p.drawEllipse(badge);
        p.setFont(KitPaint::font(this, st().badgeText));
        p.setPen(QColor(AppTheme::inkOnFill));
        p.drawText(badge, Qt::AlignCenter, QString::number(_badge));
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, r, pxf(st().buttonRadius));
}

// --- SearchField -----------------------------------------------------------------

SearchField::SearchField(QWidget* parent)
    : KitWidget(parent)
    , _editor(new QLineEdit(this))
    , _clear(new HeaderButton(KitIcon::close, QStringLiteral("Clear"), this))
{
    _editor->setFrame(false);
    _editor->setPlaceholderText(kSearchHint);
    _editor->setObjectName(QStringLiteral("sidebarSearchEditor"));
    _clear->setObjectName(QStringLiteral("sidebarSearchClear"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(_editor, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(_editor->text()); });
    connect(_clear, &HeaderButton::activated, this, &SearchField::clearRequested);
    _editor->installEventFilter(this);
    applyLook();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in a field with text asks what the clear icon asks (before any
    // shortcut of the window), as every search field does; an empty field
    // leaves it to the page.
    const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (watched == _editor && escape && !_editor->text().isEmpty()) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            Q_EMIT clearRequested();
        return true;
    }
    return KitWidget::eventFilter(watched, event);
}

QString SearchField::text() const
{
    return _editor->text();
}

void SearchField::clear()
{
    _editor->clear();
}

void SearchField::focusEditor()
{
    _editor->setFocus(Qt::OtherFocusReason);
}

QSize SearchField::sizeHint() const
{
    return { px(200), px(st().searchHeight) };
}

void SearchField::applyLook()
{
    _editor->setFont(KitPaint::font(this, st().searchText));
    QPalette pal = _editor->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    pal.setColor(QPalette::Text, AppTheme::txtPrimary(this));
    pal.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(this));
    pal.setColor(QPalette::Highlight, AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.3));
    pal.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(this));
    _editor->setPalette(pal);
    _editor->setAutoFillBackground(false);
    updateGeometry();
}

void SearchField::themeChanged()
{
    applyLook();
    update();
}

void SearchField::zoomChanged()
{
    applyLook();
    KitWidget::zoomChanged();
}

void SearchField::resizeEvent(QResizeEvent*)
{
    const int h = height();
    const int icon = px(st().searchIcon);
    const int gap = px(st().searchIconGap);
    const int left = px(10) + icon + gap;
    const int clear = h;
    _clear->setGeometry(width() - clear, 0, clear, h);
    _editor->setGeometry(left, 0, std::max(0, width() - left - clear), h);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppTheme::sidebarBorderColor(this), 1));
    p.setBrush(AppTheme::bgCard(this));
    p.drawRoundedRect(box, pxf(st().searchRadius), pxf(st().searchRadius));
    const qreal icon = pxf(st().searchIcon);
    KitIcons::paint(
        p, QRectF(pxf(10), (height() - icon) / 2, icon, icon), KitIcon::search, AppTheme::txtTertiary(this));
}

// --- ConversationItem ------------------------------------------------------------

ConversationItem::ConversationItem(
    Conversation conversation, std::function<QString(const QDateTime&)> relativeTime, QWidget* parent)
    : KitWidget(parent)
    , _conversation(std::move(conversation))
    , _relativeTime(std::move(relativeTime))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(recent_conversations::label(_conversation));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ConversationItem::setConversation(Conversation conversation)
{
    _conversation = std::move(conversation);
    setAccessibleName(recent_conversations::label(_conversation));
    update();
}

std::optional<QString> ConversationItem::preview() const
{
    if (!_conversation.messages || _conversation.messages->isEmpty())
        return std::nullopt;
    return _conversation.messages->last().content.simplified();
}

QString ConversationItem::timeText() const
{
    return _relativeTime ? _relativeTime(_conversation.updatedAt) : QString();
}

void ConversationItem::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

QColor ConversationItem::backgroundColour() const
{
    if (_highlighted)
        return AppTheme::withAlpha(QColor::fromRgba(AppTheme::primary), st().rowHighlight);
    if (isHovered())
        return AppTheme::subtleOverlay(this, st().rowHover);
    return Qt::transparent;
}

QSize ConversationItem::sizeHint() const
{
    qreal h = st().rowPadding.vertical() * zoom() + KitPaint::lineHeight(this, st().title);
    if (preview())
        h += pxf(st().lineGap) + KitPaint::lineHeight(this, st().preview);
    return { px(200), int(std::ceil(h)) };
}

QSize ConversationItem::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void ConversationItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        Q_EMIT contextMenuRequested(mapTo(window(), event->position().toPoint()));
        return;
    }
    KitWidget::mousePressEvent(event);
}

void ConversationItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QColor background = backgroundColour();
    if (background.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawRoundedRect(r, pxf(st().rowRadius), pxf(st().rowRadius));
    }
    const QRectF inner = r.adjusted(pxf(st().rowPadding.left), pxf(st().rowPadding.top),
        -pxf(st().rowPadding.right), -pxf(st().rowPadding.bottom));
    const qreal titleHeight = KitPaint::lineHeight(this, st().title);
    const QString time = timeText();
    const qreal timeWidth = time.isEmpty() ? 0 : KitPaint::textWidth(this, st().time, time);
    const QRectF timeBox(inner.right() - timeWidth, inner.top(), timeWidth, titleHeight);
    drawLine(p, this, st().time, time, timeBox, AppTheme::txtTertiary(this), Qt::AlignRight);
    const qreal titleRight = timeWidth > 0 ? timeBox.left() - pxf(st().timeGap) : inner.right();
    const TextSpec title = st().title.withWeight(_highlighted ? 600 : 500);
    drawLine(p, this, title, recent_conversations::label(_conversation),
        QRectF(inner.left(), inner.top(), std::max<qreal>(0, titleRight - inner.left()), titleHeight),
        AppTheme::txtPrimary(this));
    if (const std::optional<QString> line = preview()) {
        const qreal top = inner.top() + titleHeight + pxf(st().lineGap);
        drawLine(p, this, st().preview, *line,
            QRectF(inner.left(), top, inner.width(), KitPaint::lineHeight(this, st().preview)),
            AppTheme::txtSecondary(this));
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, r, pxf(st().rowRadius));
}

// --- PlaceholderRow --------------------------------------------------------------

PlaceholderRow::PlaceholderRow(double titleFraction, double previewFraction, QWidget* parent)
    : QWidget(parent)
    , _titleFraction(titleFraction)
    , _previewFraction(previewFraction)
{
    auto* title = new ShimmerLoader(st().placeholderTitle, this);
    auto* time = new ShimmerLoader(st().placeholderTimeHeight, this);
    auto* preview = new ShimmerLoader(st().placeholderPreview, this);
    _title = title;
    _time = time;
    _preview = preview;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PlaceholderRow::sizeHint() const
{
    const qreal z = _title ? static_cast<KitWidget*>(_title)->zoom() : 1.0;
    const qreal h
        = st().rowPadding.vertical() + st().placeholderTitle + st().placeholderGap + st().placeholderPreview;
    return { 200, int(std::ceil(h * z)) };
}

void PlaceholderRow::resizeEvent(QResizeEvent*)
{
    auto* kit = static_cast<KitWidget*>(_title);
    const int left = kit->px(st().rowPadding.left);
    const int top = kit->px(st().rowPadding.top);
    const int inner = std::max(0, width() - left - kit->px(st().rowPadding.right));
    const int titleHeight = kit->px(st().placeholderTitle);
    const int timeWidth = kit->px(st().placeholderTimeWidth);
    const int timeHeight = kit->px(st().placeholderTimeHeight);
    _title->setGeometry(left, top, int(inner * _titleFraction), titleHeight);
    _time->setGeometry(left + inner - timeWidth, top + (titleHeight - timeHeight) / 2, timeWidth, timeHeight);
    _preview->setGeometry(left, top + titleHeight + kit->px(st().placeholderGap),
        int(inner * _previewFraction), kit->px(st().placeholderPreview));
}

// --- FilterItem ------------------------------------------------------------------

FilterItem::FilterItem(SourceOption option, QWidget* parent)
    : KitWidget(parent)
    , _option(std::move(option))
    , _hover(new KitAnimation(this))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_option.label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FilterItem::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

QColor FilterItem::iconColour() const
{
    return _selected ? popupAccent(this) : AppTheme::txtSecondary(this);
}

QColor FilterItem::labelColour() const
{
    return _selected ? popupAccent(this) : AppTheme::txtPrimary(this);
}

qreal FilterItem::hoverValue() const
{
    return _hover->value();
}

QSize FilterItem::sizeHint() const
{
    return { px(AppSidebar::popupWidth), px(st().filterRow) };
}

void FilterItem::interactionChanged()
{
    _hover->animateTo(isHovered() ? 1.0 : 0.0, st().filterHoverMs, QEasingCurve::OutCubic);
    update();
}

void FilterItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (_hover->value() > 0) {
        QColor hover = AppTheme::subtleOverlay(this, st().filterHover);
        hover.setAlphaF(hover.alphaF() * _hover->value());
        p.fillRect(r, hover);
    }
    const qreal inset = pxf(st().filterInset);
    const qreal icon = pxf(st().filterIcon);
    KitIcons::paint(p, QRectF(inset, (r.height() - icon) / 2, icon, icon), _option.icon, iconColour());
    const qreal labelLeft = inset + icon + pxf(st().filterGap);
    qreal labelRight = r.width() - inset;
    if (_selected) {
        KitIcons::paint(p, QRectF(labelRight - icon, (r.height() - icon) / 2, icon, icon), KitIcon::check,
            popupAccent(this));
        labelRight -= icon + pxf(st().filterGap);
    }
    const TextSpec label = st().filterLabel.withWeight(_selected ? 500 : 400);
    drawLine(p, this, label, _option.label,
        QRectF(labelLeft, 0, std::max<qreal>(0, labelRight - labelLeft), r.height()), labelColour());
}

// --- FilterDropdown --------------------------------------------------------------

namespace {

// "Active Filters" at the left; the "Clear All" link beside it is its own widget.
class FilterHeader : public KitWidget {
public:
    using KitWidget::KitWidget;
    QSize sizeHint() const override { return { px(AppSidebar::popupWidth), px(st().filterHeaderHeight) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        drawLine(p, this, st().filterHeader, QStringLiteral("Active Filters"),
            QRectF(pxf(st().filterInset), 0, std::max<qreal>(0, width() - pxf(st().filterInset)), height()),
            AppTheme::txtSecondary(this));
    }
};

class ClearAllLink : public KitWidget {
public:
    explicit ClearAllLink(QWidget* parent)
        : KitWidget(parent)
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Clear All"));
    }
    std::function<void()> onActivated;
    QSize sizeHint() const override
    {
        const qreal w = KitPaint::textWidth(this, spec(), QStringLiteral("Clear All"));
        return { int(std::ceil(w)) + px(st().filterInset) * 2, px(st().filterHeaderHeight) };
    }

protected:
    static TextSpec spec() { return st().filterHeader.withWeight(500); }
    void clicked() override
    {
        if (onActivated)
            onActivated();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor colour = popupAccent(this);
        if (isHovered())
            colour = colour.lighter(115);
        drawLine(p, this, spec(), QStringLiteral("Clear All"),
            QRectF(0, 0, width() - pxf(st().filterInset), height()), colour, Qt::AlignRight);
    }
};

class Hairline : public KitWidget {
public:
    using KitWidget::KitWidget;
    QSize sizeHint() const override { return { 10, 1 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // As the kit's popup menus draw the rule under their header.
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::bdrNeutral(this), st().dividerAlpha));
    }
};

} // namespace

FilterDropdown::FilterDropdown(QWidget* parent)
    : OverlaySurface(parent)
{
    setObjectName(QStringLiteral("FilterDropdown"));
    setDecoration([](const QWidget* context) {
        BoxDecoration d;
        d.fill = AppTheme::bgCard(context);
        d.border = AppTheme::bdrHairline(context);
        d.borderWidth = 0.5;
        d.setRadius(st().popupRadius);
        d.shadows = AppTheme::shadowThemed(context); // none in the dark theme
        return d;
    });
    setPadding(QMargins(0, int(st().popupPadding), 0, int(st().popupPadding)));
    QVBoxLayout* column = contentLayout();
    column->setSpacing(0);

    _header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(new FilterHeader(_header), 1);
    auto* clearAll = new ClearAllLink(_header);
    clearAll->setObjectName(QStringLiteral("filterClearAll"));
    clearAll->onActivated = [this] { Q_EMIT clearAllRequested(); };
    _clearAll = clearAll;
    headerRow->addWidget(clearAll);
    column->addWidget(_header);
    _divider = new Hairline(this);
    Zoom::setFixedHeight(_divider, 1);
    column->addWidget(_divider);

    for (const SourceOption& option : sourceOptions()) {
        auto* item = new FilterItem(option, this);
        item->setObjectName(QStringLiteral("filter_") + toWire(option.source));
        connect(item, &FilterItem::toggled, this, &FilterDropdown::sourceToggled);
        column->addWidget(item);
        _items << item;
    }
    setSelected({});
}

void FilterDropdown::setSelected(const QList<ConversationSource>& selected)
{
    _header->setVisible(!selected.isEmpty());
    _divider->setVisible(!selected.isEmpty());
    for (FilterItem* item : _items)
        item->setSelected(selected.contains(item->option().source));
    const QRect card = cardGeometry();
    if (card.isValid())
        setCardGeometry(QRect(card.topLeft(), QSize(card.width(), naturalCardHeight())));
}

FilterItem* FilterDropdown::itemFor(ConversationSource source) const
{
    for (FilterItem* item : _items) {
        if (item->option().source == source)
            return item;
    }
    return nullptr;
}

int FilterDropdown::naturalCardHeight() const
{
    int h = 2 * px(st().popupPadding) + int(_items.size()) * px(st().filterRow);
    if (!_header->isHidden())
        h += px(st().filterHeaderHeight) + 1;
    return h;
}

} // namespace app_sidebar
