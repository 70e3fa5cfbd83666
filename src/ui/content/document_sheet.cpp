#include "ui/content/document_sheet.h"

#include "ui/kit/kit_animation.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr qreal kOuterPadding = 24;
constexpr qreal kPaperSide = 56;
constexpr qreal kPaperTop = 48;
constexpr qreal kPaperBottom = 64;
constexpr qreal kSheetRadius = 12;

// The sheet's face is painted by the canvas below it (shadows reach past
// the paper's edges); the paper itself only holds the content.
class Paper : public QWidget {
public:
    using QWidget::QWidget;
};

// Transparent ground that keeps the paper centred at most maxWidth wide.
class Canvas : public QWidget {
public:
    Canvas(QWidget* paper, QWidget* parent = nullptr)
        : QWidget(parent)
        , _paper(paper)
    {
        paper->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    qreal maxWidth = 980;
    int minPaperHeight = 0;

    int paperWidth(int width) const
    {
        const int pad = ZoomScope::px(this, kOuterPadding);
        return qMax(0, qMin(width - 2 * pad, ZoomScope::px(this, maxWidth)));
    }
    int paperHeight(int width) const
    {
        const int w = paperWidth(width);
        const int h = _paper->hasHeightForWidth() ? _paper->heightForWidth(w) : _paper->sizeHint().height();
        return qMax(h, minPaperHeight);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return paperHeight(width) + 2 * ZoomScope::px(this, kOuterPadding);
    }
    QSize sizeHint() const override
    {
        const int w = width() > 0 ? width() : ZoomScope::px(this, maxWidth);
        return { w, heightForWidth(w) };
    }
    void place()
    {
        const int w = paperWidth(width());
        _paper->setGeometry((width() - w) / 2, ZoomScope::px(this, kOuterPadding), w, paperHeight(width()));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintDecoration(p, QRectF(_paper->geometry()), documentSheetDecoration(this));
    }

private:
    QWidget* _paper;
};

} // namespace

BoxDecoration documentSheetDecoration(const QWidget* context)
{
    BoxDecoration decoration;
    decoration.fill = AppTheme::documentCanvas(context);
    decoration.border = AppTheme::bdrHairline(context);
    decoration.borderWidth = 1;
    decoration.setRadius(ZoomScope::px(context, kSheetRadius));
    decoration.shadows = AppTheme::shadowThemed(context);
    return decoration;
}

DocumentSheet::DocumentSheet(QWidget* child, qreal maxWidth, QWidget* parent)
    : QScrollArea(parent)
    , _child(child)
    , _paper(new Paper)
    , _maxWidth(maxWidth)
    , _insetAnimation(new KitAnimation(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The ground is sized here (height for width), not by the scroll area.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    auto* paperLayout = new QVBoxLayout(_paper);
    paperLayout->setSpacing(0);
    if (child)
        paperLayout->addWidget(child);
    paperLayout->addStretch(1);
    auto* canvas = new Canvas(_paper);
    canvas->maxWidth = maxWidth;
    _canvas = canvas;
    setWidget(_canvas);
    _canvas->setAutoFillBackground(false); // setWidget() turns it on
    _paper->installEventFilter(this);
    connect(_insetAnimation, &KitAnimation::valueChanged, this, [this] { applyGeometry(); });
    applyGeometry();
}

qreal DocumentSheet::leftInset() const
{
    return _insetAnimation->value();
}

void DocumentSheet::setLeftInset(qreal inset, bool animate)
{
    if (qFuzzyCompare(inset + 1, _inset + 1))
        return;
    _inset = inset;
    if (animate && isVisible())
        _insetAnimation->animateTo(inset, insetDurationMs, QEasingCurve::InOutCubic);
    else
        _insetAnimation->jumpTo(inset);
    applyGeometry();
}

void DocumentSheet::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    applyGeometry();
}

void DocumentSheet::applyGeometry()
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    _paper->layout()->setContentsMargins(
        px(kPaperSide + _insetAnimation->value()), px(kPaperTop), px(kPaperSide), px(kPaperBottom));
    auto* canvas = static_cast<Canvas*>(_canvas);
    canvas->minPaperHeight = qMax(0, viewport()->height() - px(48));
    const int width = viewport()->width();
    canvas->resize(width, canvas->heightForWidth(width));
    canvas->place();
}

bool DocumentSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _paper && event->type() == QEvent::LayoutRequest && !_applying) {
        // The content's height changed: lay the paper out now and size the
        // ground to it.
        _applying = true;
        _paper->layout()->activate();
        applyGeometry();
        _applying = false;
    }
    return QScrollArea::eventFilter(watched, event);
}
