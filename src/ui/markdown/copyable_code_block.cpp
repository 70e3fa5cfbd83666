#include "ui/markdown/copyable_code_block.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// The code, unwrapped, at its natural size.
class CodeText : public KitWidget {
public:
    CodeText(const QString& code, const CopyableCodeBlockStyle& style, QWidget* parent)
        : KitWidget(parent)
        , _code(code)
        , _style(style)
    {
        relayout();
    }

    QSize sizeHint() const override { return _natural; }
    QSize minimumSizeHint() const override { return _natural; }

protected:
    void zoomChanged() override
    {
        relayout();
        KitWidget::zoomChanged();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(AppTheme::txtPrimary(this));
        _layout.draw(&p, QPointF(pxf(_style.codePadding.left), pxf(_style.codePadding.top)));
    }

private:
    void relayout()
    {
        QString shown = _code;
        shown.replace(QLatin1Char('\n'), QChar(0x2028));
        const QFont font = KitPaint::font(this, _style.code);
        _layout.setText(shown);
        _layout.setFont(font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
        _layout.setTextOption(option);
        const qreal lineBox = KitPaint::lineHeight(this, _style.code);
        _layout.beginLayout();
        qreal y = 0;
        qreal widest = 0;
        for (;;) {
            QTextLine line = _layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(1.0e6);
            const qreal box = qMax(lineBox, line.height());
            line.setPosition(QPointF(0, y + (box - line.height()) / 2));
            y += box;
            widest = qMax(widest, line.naturalTextWidth());
        }
        _layout.endLayout();
        _natural = QSize(int(std::ceil(widest + pxf(_style.codePadding.horizontal()))),
            int(std::ceil(y + pxf(_style.codePadding.vertical()))));
        updateGeometry();
    }

    QString _code;
    CopyableCodeBlockStyle _style;
    QTextLayout _layout;
    QSize _natural;
};

// The quiet text button with an icon: "Copy" in the secondary colour, or
// "Copied" with a check in the accent colour.
class CopyTextButton : public KitTapWidget {
public:
    CopyTextButton(const CopyableCodeBlockStyle& style, std::function<void()> onPressed, QWidget* parent)
        : KitTapWidget(std::move(onPressed), parent)
        , _style(style)
    {
        setAttribute(Qt::WA_Hover);
    }

    void setCopied(bool copied)
    {
        _copied = copied;
        updateGeometry();
        update();
    }
    QString label() const { return _copied ? QStringLiteral("Copied") : QStringLiteral("Copy"); }

    QSize sizeHint() const override
    {
        const qreal w = pxf(_style.buttonPadding.horizontal()) + pxf(_style.iconSize) + pxf(_style.iconGap)
            + KitPaint::textWidth(this, _style.label, QStringLiteral("Copied"));
        const qreal h = pxf(_style.buttonPadding.vertical())
            + qMax(pxf(_style.iconSize), KitPaint::lineHeight(this, _style.label));
        return { int(std::ceil(w)), int(std::ceil(h)) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isPressed() || isHovered()) {
            BoxDecoration d;
            d.fill = AppTheme::subtleOverlay(this, isPressed() ? 0.08 : 0.05);
            d.setRadius(pxf(4));
            paintDecoration(p, rect(), d);
        }
        const QColor ink = _copied ? QColor::fromRgba(AppTheme::accent) : AppTheme::txtSecondary(this);
        const qreal icon = pxf(_style.iconSize);
        const qreal x = pxf(_style.buttonPadding.left);
        KitIcons::paint(
            p, QRectF(x, (height() - icon) / 2, icon, icon), _copied ? KitIcon::check : KitIcon::copy, ink);
        const qreal lineH = KitPaint::lineHeight(this, _style.label);
        KitPaint::drawText(p, this, _style.label, label(),
            QPointF(x + icon + pxf(_style.iconGap), (height() - lineH) / 2), width(), ink, 1);
    }

private:
    CopyableCodeBlockStyle _style;
    bool _copied = false;
};

} // namespace

CopyableCodeBlock::CopyableCodeBlock(
    const QString& code, const QString& caption, QWidget* parent, const CopyableCodeBlockStyle& style)
    : QWidget(parent)
    , _style(style)
    , _code(code)
    , _caption(caption)
    , _captionLabel(new KitLabel(caption, style.caption, ink(&AppTheme::txtSecondary), this))
    , _card(new ElegantCard(CardStyle { KitInsets {}, style.radius, ElegantElevation::standard }, this))
    , _area(new QScrollArea(_card))
    , _text(new CodeText(code, style, nullptr))
    , _button(new CopyTextButton(
          style, [this] { copy(); }, _card))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_captionLabel);
    column->addSpacing(ZoomScope::px(this, style.captionGap));
    column->addWidget(_card);

    _area->setFrameShape(QFrame::NoFrame);
    _area->setWidgetResizable(true);
    _area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _area->viewport()->setAutoFillBackground(false);
    _area->setWidget(_text);
    _text->setAutoFillBackground(false);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(ZoomScope::px(this, style.buttonMargin.left), 0,
        ZoomScope::px(this, style.buttonMargin.right), ZoomScope::px(this, style.buttonMargin.bottom));
    buttonRow->addStretch(1);
    buttonRow->addWidget(_button);
    _card->bodyLayout()->setSpacing(0);
    _card->bodyLayout()->addWidget(_area);
    _card->bodyLayout()->addLayout(buttonRow);
    fitArea();
}

QString CopyableCodeBlock::buttonLabel() const
{
    return static_cast<CopyTextButton*>(_button)->label();
}

void CopyableCodeBlock::copy()
{
    QGuiApplication::clipboard()->setText(_code);
    setCopied(true);
    // Every copy waits on its own; the first wait to end resets.
    QTimer::singleShot(_style.confirmMs, this, [this] { setCopied(false); });
}

void CopyableCodeBlock::setCopied(bool copied)
{
    if (copied == _copied)
        return;
    _copied = copied;
    static_cast<CopyTextButton*>(_button)->setCopied(copied);
    Q_EMIT copiedChanged(copied);
}

void CopyableCodeBlock::fitArea()
{
    const QSize natural = _text->sizeHint();
    const int viewportWidth = qMax(1, _area->width());
    const bool sideways = natural.width() > viewportWidth;
    const int bar = sideways ? _area->horizontalScrollBar()->sizeHint().height() : 0;
    const int maxHeight = ZoomScope::px(this, _style.maxCodeHeight);
    _area->setFixedHeight(qMin(maxHeight, natural.height() + bar));
}

void CopyableCodeBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitArea();
}

bool CopyableCodeBlock::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType())
        QTimer::singleShot(0, this, [this] { fitArea(); });
    return QWidget::event(event);
}
