#include "ui/kit/bound_rules_table.h"

#include "base/url_utils.h"
#include "ui/kit/elegant_page_table.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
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

constexpr TextSpec linkSpec { 12, 600, 0.2, 1.3 };
const QString seeAllText = QStringLiteral("See every rule I follow");

class SeeAllLink : public KitTapWidget {
public:
    explicit SeeAllLink(std::function<void()> onActivated)
        : KitTapWidget(std::move(onActivated))
    {
        setAccessibleName(seeAllText);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const qreal w = pxf(2 + 13 + 4) + KitPaint::textWidth(this, linkSpec, seeAllText) + pxf(2);
        const qreal h = qMax(pxf(13), KitPaint::lineHeight(this, linkSpec)) + pxf(4);
        return { int(std::ceil(w)), int(std::ceil(h)) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(4)));
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const qreal cy = height() / 2.0;
        KitIcons::paint(p, QRectF(pxf(2), cy - pxf(6.5), pxf(13), pxf(13)), KitIcon::chevronRight,
            AppTheme::withAlpha(accent, 0.85));
        const qreal lh = KitPaint::lineHeight(this, linkSpec);
        KitPaint::drawText(
            p, this, linkSpec, seeAllText, QPointF(pxf(2 + 13 + 4), cy - lh / 2), width(), accent, 1);
        if (showsFocusRing())
            KitPaint::focusRing(p, this, rect(), pxf(4));
    }

private:
};

} // namespace

QString BoundRulesTable::ruleLocation(const QString& id)
{
    return QStringLiteral("/decisions/") + url_utils::pathSegment(id);
}

BoundRulesTable::BoundRulesTable(const QList<BoundRuleRow>& rules, const QString& emptyText, QWidget* parent)
    : QWidget(parent)
    , _table(new ElegantPageTable)
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (rules.isEmpty()) {
        column->addWidget(
            new KitLabel(emptyText, TextSpec { 14, 300, 0.25, 1.4 }, ink(&AppTheme::txtSecondary)));
        delete _table;
        _table = nullptr;
    } else {
        for (const auto& rule : rules) {
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            if (rule.filtersOut) {
                auto* box = new QWidget;
                box->setFixedWidth(px(110));
                auto* boxLayout = new QHBoxLayout(box);
                boxLayout->setContentsMargins(0, 0, 0, 0);
                boxLayout->addWidget(*rule.filtersOut
                        ? new ElegantToneChip(QStringLiteral("Filters out"), ElegantTone::neutral)
                        : new ElegantToneChip(QStringLiteral("Decides & acts"), ElegantTone::success));
                boxLayout->addStretch(1);
                row->addWidget(box);
                row->addSpacing(px(12));
            }
            auto* summary
                = new KitLabel(rule.summary, KitText::body.withLineHeight(1.35), ink(&AppTheme::txtPrimary));
            summary->setMaxLines(2);
            row->addWidget(summary, 1);
            row->addSpacing(px(12));
            row->addWidget(new ElegantToneChip(rule.scope, ElegantTone::neutral));
            row->addSpacing(px(8));
            row->addWidget(new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtSecondary)));
            _table->addRow(content);
        }
        connect(_table, &ElegantPageTable::rowActivated, this,
            [this, rules](int index) { Q_EMIT navigationRequested(ruleLocation(rules.value(index).id)); });
        column->addWidget(_table);
    }
    column->addSpacing(px(16));
    _link = new SeeAllLink([this] { Q_EMIT navigationRequested(QStringLiteral("/decisions")); });
    column->addWidget(_link, 0, Qt::AlignLeft);
}
