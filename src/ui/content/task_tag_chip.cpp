#include "ui/content/task_tag_chip.h"

#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr quint32 fnvOffsetBasis = 2166136261u;
constexpr quint32 fnvPrime = 16777619u;
} // namespace

TaskTagChip::TaskTagChip(const QString& tag, bool compact, QWidget* parent, const TaskTagChipStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _tag(tag)
{
    Q_UNUSED(compact)
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tag);
}

const QList<QRgb>& TaskTagChip::palette()
{
    static const QList<QRgb> colours(std::begin(CategoryPalettes::tags), std::end(CategoryPalettes::tags));
    return colours;
}

quint32 TaskTagChip::fnv1a(const QString& text)
{
    quint32 hash = fnvOffsetBasis;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= fnvPrime; // wraps modulo 2^32
    }
    return hash;
}

int TaskTagChip::paletteIndex(const QString& tag)
{
    if (tag.isEmpty())
        return 0;
    return int(fnv1a(tag) % quint32(palette().size()));
}

QColor TaskTagChip::tagColour(const QString& tag)
{
    return QColor::fromRgba(palette().at(paletteIndex(tag)));
}

QSize TaskTagChip::sizeHint() const
{
    const qreal w = pxf(_style.padding.horizontal() + _style.dot + _style.dotGap)
        + KitPaint::textWidth(this, _style.label, _tag);
    const qreal h = KitPaint::lineHeight(this, _style.label) + pxf(_style.padding.vertical());
    return { int(std::ceil(w)), int(std::ceil(h)) };
}

void TaskTagChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colour();
    const qreal bw = pxf(_style.borderWidth);
    const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(_style.radius));
    p.fillPath(shape, AppTheme::withAlpha(c, _style.fillAlpha));
    p.setPen(QPen(AppTheme::withAlpha(c, _style.borderAlpha), bw));
    p.drawPath(shape);

    const qreal dot = pxf(_style.dot);
    const qreal left = pxf(_style.padding.left);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(left, (height() - dot) / 2.0, dot, dot));

    const QFont f = KitPaint::font(this, _style.label);
    p.setFont(f);
    p.setPen(AppTheme::txtPrimary(this));
    const QRectF text(
        left + dot + pxf(_style.dotGap), 0, width() - left - dot - pxf(_style.dotGap), height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(f).elidedText(_tag, Qt::ElideRight, text.width() + 1));
}

TaskTagChipRow::TaskTagChipRow(
    const QStringList& tags, int maxVisible, QWidget* parent, const TaskTagChipRowStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _maxVisible(qMax(0, maxVisible))
    , _flow(new KitFlowLayout(this))
{
    _flow->setContentsMargins(0, 0, 0, 0);
    _flow->setSpacings(px(_style.spacing), px(_style.spacing));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTags(tags);
}

void TaskTagChipRow::setTags(const QStringList& tags)
{
    _tags = tags;
    rebuild();
}

void TaskTagChipRow::rebuild()
{
    KitLayouts::clear(_flow);
    _chips.clear();
    _counter = nullptr;
    const int shown = qMin(int(_tags.size()), _maxVisible);
    for (int i = 0; i < shown; ++i) {
        auto* chip = new TaskTagChip(_tags.at(i), false, this);
        _flow->addWidget(chip);
        _chips.append(chip);
    }
    const int hidden = int(_tags.size()) - shown;
    if (hidden > 0) {
        _counter = new KitLabel(
            QStringLiteral("+") + QString::number(hidden), _style.counter, ink(&AppTheme::txtTertiary), this);
        _counter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        _counter->setMaxLines(1);
        _flow->addWidget(_counter);
    }
    // An empty row takes no room; inside a parent it shows again once it has
    // tags (a top-level row is shown by its owner).
    if (_tags.isEmpty() && !isHidden()) {
        _hiddenWhileEmpty = true;
        hide();
    } else if (!_tags.isEmpty() && _hiddenWhileEmpty) {
        _hiddenWhileEmpty = false;
        if (parentWidget())
            show();
    }
    updateGeometry();
}

int TaskTagChipRow::heightForWidth(int width) const
{
    return _tags.isEmpty() ? 0 : _flow->heightForWidth(width);
}

QSize TaskTagChipRow::sizeHint() const
{
    return _tags.isEmpty() ? QSize(0, 0) : _flow->sizeHint();
}

QSize TaskTagChipRow::minimumSizeHint() const
{
    return _tags.isEmpty() ? QSize(0, 0) : _flow->minimumSize();
}

void TaskTagChipRow::zoomChanged()
{
    _flow->setSpacings(px(_style.spacing), px(_style.spacing));
    KitWidget::zoomChanged();
}
