#include "ui/kit/elegant_list_section_card.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct ListRowStyle {
    KitInsets padding = KitInsets::all(16);
    qreal icon = 20;
    qreal iconAlpha = 0.8;
    qreal iconGap = 14;
    TextSpec title { 16, 500, 0.2, 1.55 };
    qreal dot = 8;
    qreal dotGap = 10;
    qreal chipGap = 8;
    qreal chevron = 18;
    qreal chevronAlpha = 0.35;
    TextSpec chip { 12, 500, 0, 1.3 };
    KitInsets chipPadding = KitInsets::symmetric(6, 1);
    qreal chipRadius = 8;
};
constexpr ListRowStyle rowStyle {};
constexpr TextSpec headerSpec { 12, 500, 1.0, 1.4 };

class ListRowView : public KitTapWidget {
public:
    ListRowView(const ElegantListRow& row, std::function<void()> onActivated, QWidget* parent)
        : KitTapWidget(std::move(onActivated), parent)
        , _row(row)
    {
        setAccessibleName(row.title);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return { px(320), heightForWidth(px(320)) }; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        const qreal textH
            = KitPaint::measureText(this, rowStyle.title, _row.title, titleWidth(w), 2).height();
        return int(std::ceil(qMax(textH, pxf(rowStyle.chevron)) + pxf(rowStyle.padding.vertical())));
    }

protected:
    qreal trailingWidth() const
    {
        qreal w = pxf(rowStyle.chevron);
        if (_row.count)
            w += chipWidth() + pxf(rowStyle.chipGap);
        if (_row.showDot)
            w += pxf(rowStyle.dot + rowStyle.dotGap);
        return w;
    }
    qreal chipWidth() const
    {
        return KitPaint::textWidth(this, rowStyle.chip, QString::number(*_row.count))
            + pxf(rowStyle.chipPadding.horizontal()) + pxf(2);
    }
    qreal titleWidth(int w) const
    {
        return w - pxf(rowStyle.padding.horizontal() + rowStyle.icon + rowStyle.iconGap) - trailingWidth()
            - pxf(8);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        KitPaint::stateOverlay(p, this, QRectF(rect()));
        const qreal cy = height() / 2.0;
        qreal x = pxf(rowStyle.padding.left);
        const qreal icon = pxf(rowStyle.icon);
        const QColor iconInk = AppTheme::withAlpha(AppTheme::txtSecondary(this), rowStyle.iconAlpha);
        if (!KitIcons::paintSvg(p, QRectF(x, cy - icon / 2, icon, icon), _row.iconAsset, iconInk))
            KitIcons::paint(p, QRectF(x, cy - icon / 2, icon, icon), _row.fallbackIcon, iconInk);
        x += icon + pxf(rowStyle.iconGap);
        const qreal tw = titleWidth(width());
        const qreal th = KitPaint::measureText(this, rowStyle.title, _row.title, tw, 2).height();
        KitPaint::drawText(
            p, this, rowStyle.title, _row.title, QPointF(x, cy - th / 2), tw, AppTheme::txtPrimary(this), 2);

        qreal right = width() - pxf(rowStyle.padding.right);
        const qreal chev = pxf(rowStyle.chevron);
        KitIcons::paint(p, QRectF(right - chev, cy - chev / 2, chev, chev), KitIcon::chevronRight,
            AppTheme::withAlpha(AppTheme::txtSecondary(this), rowStyle.chevronAlpha));
        right -= chev;
        if (_row.count) {
            right -= pxf(rowStyle.chipGap);
            const qreal cw = chipWidth();
            const qreal ch
                = KitPaint::lineHeight(this, rowStyle.chip) + pxf(rowStyle.chipPadding.vertical()) + pxf(2);
            const QRectF chip(right - cw, cy - ch / 2, cw, ch);
            p.setPen(QPen(AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.18), pxf(1)));
            p.setBrush(AppTheme::bgCard(this));
            p.drawPath(KitPaint::roundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), pxf(rowStyle.chipRadius)));
            p.setFont(KitPaint::font(this, rowStyle.chip));
            p.setPen(AppTheme::txtSecondary(this));
            p.drawText(chip, Qt::AlignCenter, QString::number(*_row.count));
            right -= cw;
        }
        if (_row.showDot) {
            right -= pxf(rowStyle.dotGap);
            const qreal d = pxf(rowStyle.dot);
            p.setPen(Qt::NoPen);
            p.setBrush(_row.dotColour.value_or(QColor::fromRgba(AppTheme::accent)));
            p.drawEllipse(QRectF(right - d, cy - d / 2, d, d));
        }
        if (showsFocusRing())
            KitPaint::focusRing(p, this, rect(), 0);
    }

private:
    ElegantListRow _row;
};

} // namespace

class SectionHeader : public KitWidget {
public:
    SectionHeader(const QString& title, std::function<void()> onActivated, QWidget* parent)
        : KitWidget(parent)
        , _title(title)
        , _onActivated(std::move(onActivated))
        , _layout(new QHBoxLayout(this))
    {
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(ZoomScope::px(this, 8));
        _layout->addSpacing(0);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setAccessibleName(title);
    }
    void setTappable(bool tappable) { setClickable(tappable); }
    void setTrailing(QWidget* w) { _layout->addWidget(w); }
    QSize sizeHint() const override
    {
        QSize s = _layout->sizeHint();
        const qreal tw = KitPaint::textWidth(this, headerSpec, _title);
        return { int(std::ceil(tw)) + (s.width() > 0 ? s.width() + px(8) : 0),
            qMax(int(std::ceil(KitPaint::lineHeight(this, headerSpec))), s.height()) };
    }
    void resizeEvent(QResizeEvent*) override
    {
        const int tw = int(std::ceil(KitPaint::textWidth(this, headerSpec, _title))) + px(8);
        _layout->setContentsMargins(tw, 0, 0, 0);
    }

protected:
    void clicked() override { _onActivated(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const qreal lh = KitPaint::lineHeight(this, headerSpec);
        KitPaint::drawText(p, this, headerSpec, _title, QPointF(0, (height() - lh) / 2), width(),
            isClickable() && isHovered() ? AppTheme::txtPrimary(this) : AppTheme::txtSecondary(this), 1);
    }

private:
    QString _title;
    std::function<void()> _onActivated;
    QHBoxLayout* _layout;
};

ElegantListSectionCard::ElegantListSectionCard(
    const QString& title, const QList<ElegantListRow>& rows, QWidget* parent)
    : QWidget(parent)
    , _header(new SectionHeader(
          title, [this] { Q_EMIT headerActivated(); }, this))
    , _card(new ElegantCard(CardStyles::standard, this))
    , _rowsLayout(new QVBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(ZoomScope::px(this, 4), 0, 0, 0);
    headerRow->addWidget(_header);
    headerRow->addStretch(1);
    column->addLayout(headerRow);
    column->addWidget(_card);
    _card->setPadding({});
    auto* body = new QWidget;
    body->setLayout(_rowsLayout);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    _card->setChild(body);
    setRows(rows);
}

void ElegantListSectionCard::setRows(const QList<ElegantListRow>& rows)
{
    KitLayouts::clear(_rowsLayout);
    _rowWidgets.clear();
    _rows = rows;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new ElegantDivider(0.04);
            divider->setInsets({ 16, 0, 16, 0 });
            _rowsLayout->addWidget(divider);
        }
        auto* row = new ListRowView(
            rows[i], [this, i] { Q_EMIT rowActivated(i); }, nullptr);
        _rowWidgets.append(row);
        _rowsLayout->addWidget(row);
    }
    // An empty card keeps a little height so it reads as a card.
    _card->setMinimumHeight(rows.isEmpty() ? ZoomScope::px(this, 16) : 0);
}

QWidget* ElegantListSectionCard::rowWidget(int index) const
{
    return _rowWidgets.value(index);
}

void ElegantListSectionCard::setTrailing(QWidget* trailing)
{
    _header->setTrailing(trailing);
}

void ElegantListSectionCard::setHeaderTappable(bool tappable)
{
    _header->setTappable(tappable);
}
