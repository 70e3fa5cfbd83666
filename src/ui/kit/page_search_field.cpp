#include "ui/kit/page_search_field.h"

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/style/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
struct SearchFieldStyle {
    TextSpec text { 16, 400, 0.2, 1.4 };
    qreal verticalPadding = 12;
    qreal slot = 40;
    qreal icon = 18;
    qreal radius = 12;
    qreal focusBorder = 1.5;
    qreal clearIcon = 16;
};
constexpr SearchFieldStyle searchStyle {};
constexpr ElegantIconButtonStyle clearStyle { 32, 16 };
} // namespace

PageSearchField::PageSearchField(KitTextController* controller, const QString& hint, QWidget* parent)
    : KitWidget(parent)
    , _edit(new QLineEdit(this))
    , _clear(new ElegantIconButton(KitIcon::close, QStringLiteral("Clear"), this, clearStyle))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _edit->setFrame(false);
    _edit->setPlaceholderText(hint);
    _edit->installEventFilter(this);
    _edit->setAccessibleName(hint.isEmpty() ? QStringLiteral("Search") : hint);
    setFocusProxy(_edit);
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_controller)
            _controller->setText(text);
    });
    connect(_clear, &ElegantIconButton::activated, this, &PageSearchField::clearText);
    applyLook();
    setController(controller);
}

void PageSearchField::setController(KitTextController* controller)
{
    disconnect(_binding);
    _controller = controller;
    if (controller)
        _binding = connect(controller, &KitTextController::textChanged, this, [this] { sync(); });
    sync();
}

void PageSearchField::sync()
{
    const QString text = _controller ? _controller->text() : QString();
    if (_edit->text() != text)
        _edit->setText(text);
    _clear->setVisible(!text.isEmpty());
    resizeEvent(nullptr);
    update();
}

bool PageSearchField::showsClearButton() const
{
    return !_clear->isHidden();
}

void PageSearchField::setFillColour(std::optional<QColor> colour)
{
    _fill = colour;
    update();
}

QColor PageSearchField::fillColour() const
{
    return _fill.value_or(AppTheme::chatBubbleUser(this));
}

QSize PageSearchField::sizeHint() const
{
    const qreal h = qMax(pxf(searchStyle.slot),
        KitPaint::lineHeight(this, searchStyle.text) + pxf(2 * searchStyle.verticalPadding));
    return { px(320), int(std::ceil(h)) };
}

QSize PageSearchField::minimumSizeHint() const
{
    // Never narrower than its hint: a cut "Searc…" says nothing. The editor
    // sits after the icon slot and keeps 12 px (the clear button's room
    // while empty) to its right; a line edit pads its text by 2 px a side.
    const QFontMetrics metrics(_edit->font());
    const int hintWidth = metrics.horizontalAdvance(_edit->placeholderText()) + 4 + 1;
    const int fit = px(searchStyle.slot) + hintWidth + px(12);
    return { qMax(px(120), fit), sizeHint().height() };
}

void PageSearchField::applyLook()
{
    _edit->setFont(KitPaint::font(this, searchStyle.text));
    QPalette pal = _edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AppTheme::txtPrimary(this));
    pal.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(this));
    _edit->setPalette(pal);
}

void PageSearchField::resizeEvent(QResizeEvent*)
{
    const int slot = px(searchStyle.slot);
    const int clearW = _clear->isHidden() ? px(12) : _clear->sizeHint().width() + px(4);
    const int lh = int(std::ceil(KitPaint::lineHeight(this, searchStyle.text)));
    _edit->setGeometry(slot, (height() - lh) / 2, qMax(0, width() - slot - clearW), lh);
    const QSize c = _clear->sizeHint();
    _clear->setGeometry(width() - c.width() - px(4), (height() - c.height()) / 2, c.width(), c.height());
}

void PageSearchField::clearText()
{
    if (_controller)
        _controller->setText(QString());
    _edit->clear();
    sync();
    Q_EMIT cleared();
}

bool PageSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // Escape first empties a field with text (before any shortcut of the
    // page); an empty field leaves it to the page.
    const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (watched == _edit && escape && !_edit->text().isEmpty()) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            clearText();
        return true;
    }
    return KitWidget::eventFilter(watched, event);
}

void PageSearchField::zoomChanged()
{
    applyLook();
    KitWidget::zoomChanged();
    resizeEvent(nullptr);
}

void PageSearchField::themeChanged()
{
    applyLook();
    update();
}

void PageSearchField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal bw = _edit->hasFocus() ? pxf(searchStyle.focusBorder) : 0;
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    const QPainterPath shape = KitPaint::roundedRect(r, pxf(searchStyle.radius));
    p.fillPath(shape, fillColour());
    if (bw > 0) {
        p.setPen(QPen(QColor::fromRgba(AppTheme::accent), bw));
        p.drawPath(shape);
    }
    const qreal slot = pxf(searchStyle.slot), icon = pxf(searchStyle.icon);
    KitIcons::paint(p, QRectF((slot - icon) / 2, (height() - icon) / 2, icon, icon), KitIcon::search,
        AppTheme::txtSecondary(this));
}
