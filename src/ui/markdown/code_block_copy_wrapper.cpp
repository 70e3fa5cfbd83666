#include "ui/markdown/code_block_copy_wrapper.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace {

// The round-cornered icon button of the control; its owner tells it the
// copied state and what a click does.
class CopyButton : public KitWidget {
public:
    CopyButton(const CodeBlockCopyStyle& style, CodeBlockCopyWrapper* owner)
        : KitWidget(owner)
        , _style(style)
        , _owner(owner)
        , _fade(new KitAnimation(this, 0.0))
        , _tooltip(new QTimer(this))
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        _tooltip->setSingleShot(true);
        _tooltip->setInterval(_style.tooltipDelayMs);
        QObject::connect(_tooltip, &QTimer::timeout, this, [this] { showTip(); });
    }

    void setCopied(bool copied)
    {
        _fade->animateTo(
            copied ? 1.0 : 0.0, _style.crossFadeMs, copied ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
        if (QToolTip::isVisible() && underMouse())
            showTip();
    }

    QSize sizeHint() const override
    {
        const int side = px(_style.iconSize + 2 * _style.iconPadding);
        return { side, side };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::HoverEnter:
            _tooltip->start();
            break;
        case QEvent::HoverLeave:
        case QEvent::Hide:
            _tooltip->stop();
            QToolTip::hideText();
            break;
        case QEvent::ToolTip:
            return true; // shown by our own timer
        default:
            break;
        }
        return KitWidget::event(e);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        BoxDecoration d;
        d.fill = AppTheme::withAlpha(AppTheme::bgCard(this), _style.surfaceAlpha);
        d.setRadius(pxf(_style.radius));
        paintDecoration(p, r, d);
        if (isPressed() || isHovered()) {
            BoxDecoration overlay;
            overlay.fill = KitPaint::interactionOverlay(this, isHovered(), isPressed(), _style.overlay);
            overlay.setRadius(pxf(_style.radius));
            paintDecoration(p, r, overlay);
        }
        const qreal s = pxf(_style.iconSize);
        const QRectF icon(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        const qreal v = _fade->value();
        if (v < 1) {
            p.setOpacity(1 - v);
            KitIcons::paint(p, icon, KitIcon::copy, AppTheme::txtSecondary(this));
        }
        if (v > 0) {
            p.setOpacity(v);
            KitIcons::paint(p, icon, KitIcon::check, QColor::fromRgba(AppTheme::primary));
        }
    }

    void clicked() override { _owner->handleCopy(); }

private:
    void showTip() { QToolTip::showText(mapToGlobal(QPoint(0, height())), _owner->currentTooltip(), this); }

    CodeBlockCopyStyle _style;
    CodeBlockCopyWrapper* _owner;
    KitAnimation* _fade;
    QTimer* _tooltip;
};

} // namespace

CodeBlockCopyWrapper::CodeBlockCopyWrapper(
    const QString& code, const QString& language, QWidget* parent, const CodeBlockCopyStyle& style)
    : QWidget(parent)
    , _style(style)
    , _code(code)
    , _languageLabel(new KitLabel({}, style.language, ink(&AppTheme::txtTertiary), this))
    , _button(new CopyButton(style, this))
    , _reset(new QTimer(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _languageLabel->setUpperCase(true);
    _languageLabel->setMaxLines(1);
    row->addWidget(_languageLabel, 0, Qt::AlignVCenter);
    row->addSpacing(ZoomScope::px(this, style.languageGap));
    row->addWidget(_button, 0, Qt::AlignVCenter);
    setLanguage(language);
    _reset->setSingleShot(true);
    _reset->setInterval(_style.resetMs);
    connect(_reset, &QTimer::timeout, this, [this] { setCopied(false); });
}

void CodeBlockCopyWrapper::setLanguage(const QString& language)
{
    _language = language.trimmed();
    _languageLabel->setText(_language);
    _languageLabel->setVisible(!_language.isEmpty());
    if (auto* row = qobject_cast<QHBoxLayout*>(layout())) {
        if (QLayoutItem* gap = row->itemAt(1); gap && gap->spacerItem())
            gap->spacerItem()->changeSize(
                _language.isEmpty() ? 0 : ZoomScope::px(this, _style.languageGap), 0);
        row->invalidate();
    }
    adjustSize();
}

QString CodeBlockCopyWrapper::currentTooltip() const
{
    return _copied ? QStringLiteral("Copied") : QStringLiteral("Copy");
}

QString CodeBlockCopyWrapper::copiedText(const QString& code)
{
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return code.left(end);
}

void CodeBlockCopyWrapper::placeOver(const QRectF& block)
{
    const QSize hint = sizeHint();
    const qreal z = ZoomScope::factorAt(this);
    move(int(block.right() - _style.rightInset * z - hint.width()), int(block.top() + _style.topInset * z));
    resize(hint);
}

void CodeBlockCopyWrapper::handleCopy()
{
    QGuiApplication::clipboard()->setText(copiedText(_code), QClipboard::Clipboard);
    setCopied(true);
    _reset->start();
}

void CodeBlockCopyWrapper::setCopied(bool copied)
{
    if (_copied == copied)
        return;
    _copied = copied;
    static_cast<CopyButton*>(_button)->setCopied(copied);
    Q_EMIT copiedChanged(copied);
}
