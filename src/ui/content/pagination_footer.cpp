#include "ui/content/pagination_footer.h"

#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>

#include <set>

namespace {
constexpr TextSpec kPageText { 14, 500, 0.2, 1.4 };

class PageButton : public KitTapWidget {
public:
    PageButton(const QString& label, bool enabled, bool current, std::function<void()> tap)
        : KitTapWidget(std::move(tap))
        , _label(label)
        , _current(current)
    {
        setEnabled(enabled);
        setClickable(enabled && !current);
        setObjectName(QStringLiteral("page-") + label);
        setProperty("current", current);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font(_current ? 600 : 500));
        return { fm.horizontalAdvance(_label) + px(24), fm.height() + px(12) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor text = AppTheme::txtPrimary(this);
        if (_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::withAlpha(QColor(AppTheme::primary), 0.10));
            p.drawRoundedRect(rect(), pxf(4), pxf(4));
            text = QColor(AppTheme::primary);
        } else if (!isEnabled()) {
            text = AppTheme::withAlpha(AppTheme::txtTertiary(this), 0.4);
        }
        p.setFont(font(_current ? 600 : 500));
        p.setPen(text);
        p.drawText(rect(), Qt::AlignCenter, _label);
    }

private:
    QFont font(int weight) const
    {
        TextSpec spec = kPageText;
        spec.weight = weight;
        return KitPaint::font(this, spec);
    }
    QString _label;
    bool _current;
};
} // namespace

PaginationFooter::PaginationFooter(int currentPage, int totalPages, QWidget* parent)
    : QWidget(parent)
    , _current(currentPage)
    , _total(totalPages)
{
    auto flow = new KitFlowLayout(this, 4, 4);
    Zoom::setMargins(this, flow, 24, 12, 24, 12);
    rebuild();
}

void PaginationFooter::setPages(int currentPage, int totalPages)
{
    _current = currentPage;
    _total = totalPages;
    rebuild();
}

QList<int> PaginationFooter::windowedPages(int current, int total)
{
    QList<int> pages;
    if (total <= 7) {
        for (int i = 1; i <= total; ++i)
            pages.append(i);
        return pages;
    }
    std::set<int> set { 1, total };
    for (int p = current - 2; p <= current + 2; ++p)
        if (p > 1 && p < total)
            set.insert(p);
    int previous = 0;
    for (int p : set) {
        if (previous && p - previous > 1)
            pages.append(kGap);
        pages.append(p);
        previous = p;
    }
    return pages;
}

void PaginationFooter::rebuild()
{
    auto flow = layout();
    KitLayouts::clear(flow);
    KitLayouts::setShown(this, _total > 1);
    if (_total <= 1)
        return;
    auto select = [this](int page) { return [this, page] { Q_EMIT pageSelected(page); }; };
    flow->addWidget(new PageButton(QStringLiteral("Prev"), _current > 1, false, select(_current - 1)));
    for (int page : windowedPages(_current, _total)) {
        if (page == kGap) {
            auto gap = new KitLabel(
                QStringLiteral("…"), TextSpec { 14, 300, 0.2, 1.4 }, ink(&AppTheme::txtTertiary));
            Zoom::setContentsMargins(gap, 6, 0, 6, 0);
            gap->setObjectName(QStringLiteral("gap"));
            flow->addWidget(gap);
        } else {
            flow->addWidget(new PageButton(QString::number(page), true, page == _current, select(page)));
        }
    }
    flow->addWidget(new PageButton(QStringLiteral("Next"), _current < _total, false, select(_current + 1)));
}
