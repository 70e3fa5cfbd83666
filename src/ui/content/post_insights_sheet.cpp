#include "ui/content/post_insights_sheet.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/core/format_utils.h"
#include "ui/content/post_insights.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/side_panel_entry.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// A rounded box on the secondary surface holding an optional icon in the
// accent colour, a bold figure and its label.
class InsightTile : public QWidget {
public:
    InsightTile(KitIcon icon, const QString& figure, const QString& label)
    {
        setObjectName(QStringLiteral("postInsightTile"));
        setAccessibleName(label + QLatin1Char(' ') + figure);
        auto* column = new QVBoxLayout(this);
        Zoom::setMargins(this, column, 10, 10, 10, 10);
        Zoom::setSpacing(this, column, 2);
        if (icon != KitIcon::none) {
            auto* glyph = new IconBox(icon);
            column->addWidget(glyph, 0, Qt::AlignHCenter);
        }
        auto* value = new KitLabel(figure, KitText::subtitle.withWeight(700));
        value->setObjectName(QStringLiteral("postInsightFigure"));
        column->addWidget(value, 0, Qt::AlignHCenter);
        auto* caption = new KitLabel(label, KitText::captionLight, ink(&AppTheme::txtSecondary));
        caption->setObjectName(QStringLiteral("postInsightLabel"));
        column->addWidget(caption, 0, Qt::AlignHCenter);
        Zoom::setMinimumWidth(this, 96);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        BoxDecoration box;
        box.fill = AppTheme::bgSecondary(this);
        box.setRadius(12);
        paintDecoration(painter, QRectF(rect()), box);
    }

private:
    class IconBox : public QWidget {
    public:
        explicit IconBox(KitIcon icon)
            : _icon(icon)
        {
            Zoom::setFixedSize(this, 20, 20);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            KitIcons::paint(painter, QRectF(rect()), _icon, QColor::fromRgba(AppTheme::accent));
        }

    private:
        KitIcon _icon;
    };
};

KitLabel* sectionTitle(const QString& text)
{
    auto* label = new KitLabel(text, KitText::small.withWeight(700), ink(&AppTheme::txtSecondary));
    label->setObjectName(QStringLiteral("postInsightsSection"));
    return label;
}

bool fetchedPlatform(const QString& upper)
{
    return upper == QLatin1String("FACEBOOK") || upper == QLatin1String("INSTAGRAM")
        || upper == QLatin1String("LINKEDIN");
}

} // namespace

PostInsightsView::PostInsightsView(PostInsightsArgs args, PostInsightsFetch fetch, QWidget* parent)
    : QWidget(parent)
    , _args(std::move(args))
    , _fetch(std::move(fetch))
{
    setObjectName(QStringLiteral("postInsightsView"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 20, 16, 16, 20);
    Zoom::setSpacing(this, column, 12);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new KitLabel(QStringLiteral("Post Insights"), KitText::title.withWeight(700)), 1);
    auto* close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("postInsightsClose"));
    connect(close, &ElegantIconButton::activated, this, &PostInsightsView::closeRequested);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    if (_args.postText && !_args.postText->isEmpty()) {
        auto* text = new KitLabel(*_args.postText, KitText::small, ink(&AppTheme::txtSecondary));
        text->setObjectName(QStringLiteral("postInsightsText"));
        text->setMaxLines(3);
        column->addWidget(text);
    }

    column->addWidget(sectionTitle(QStringLiteral("Engagement")));
    auto* engagement = new QHBoxLayout;
    Zoom::setSpacing(this, engagement, 8);
    engagement->addWidget(
        new InsightTile(KitIcon::thumbsUp, formatCount(_args.likes), QStringLiteral("Likes")), 1);
    engagement->addWidget(
        new InsightTile(KitIcon::messageCircle, formatCount(_args.comments), QStringLiteral("Comments")), 1);
    if (_args.shares > 0)
        engagement->addWidget(
            new InsightTile(KitIcon::share2, formatCount(_args.shares), QStringLiteral("Shares")), 1);
    column->addLayout(engagement);

    _figures = new QVBoxLayout;
    Zoom::setSpacing(this, _figures, 8);
    column->addLayout(_figures);
    column->addStretch(1);
    start();
}

bool PostInsightsView::hasLocalMetrics() const
{
    return _args.localMetrics && _args.localMetrics->is_object() && !_args.localMetrics->empty();
}

QString PostInsightsView::insightsHeading() const
{
    if (!_insights.isLoaded() || _insights.value()->empty())
        return {};
    return hasLocalMetrics() ? QStringLiteral("Public Metrics") : QStringLiteral("Performance");
}

void PostInsightsView::start()
{
    if (hasLocalMetrics())
        _insights.set(*_args.localMetrics);
    else if (_args.platformUserId)
        runDetached(fetchInsights());
    else
        _insights.set(Json::object());
    render();
}

QCoro::Task<> PostInsightsView::fetchInsights()
{
    const QString platform = _args.platform.toUpper();
    if (!fetchedPlatform(platform) || !_fetch) {
        _insights.set(Json::object());
        render();
        co_return;
    }
    const QString userId = *_args.platformUserId;
    const QString postId = _args.postId;
    const std::optional<QString> contentType = _args.contentType;
    auto task = _fetch(platform, userId, postId, contentType);
    const Loadable<Json>::Describe describe = [](std::exception_ptr error) {
        QString failure;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) { }
        debugPrint(QStringLiteral("[PostInsights] Fetch error: ") + failure);
        return errorText();
    };
    const Loadable<Json>::Changed untold;
    // Closing the sheet drops a fetch that is still running.
    const bool applied = co_await _insights.run(this, std::move(task), describe, untold);
    if (!applied)
        co_return;
    if (_insights.value() && !_insights.value()->is_object())
        _insights.set(Json::object());
    render();
}

void PostInsightsView::render()
{
    while (QLayoutItem* item = _figures->takeAt(0)) {
        // Nothing of the figures sends the call that renders: delete now.
        delete item->widget();
        delete item;
    }
    if (!_insights.isSettled()) {
        auto* spinner = new CircularLoader;
        spinner->setObjectName(QStringLiteral("postInsightsLoading"));
        spinner->setColour(QColor::fromRgba(AppTheme::accent));
        Zoom::setFixedSize(spinner, 20, 20);
        _figures->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    if (_insights.hasFailed()) {
        auto* error = new KitLabel(_insights.error(), KitText::small, ink(&AppTheme::txtTertiary));
        error->setObjectName(QStringLiteral("postInsightsError"));
        _figures->addWidget(error);
        return;
    }
    if (_insights.value()->empty())
        return;
    _figures->addWidget(sectionTitle(insightsHeading()));
    const post_insights::Figures figures = post_insights::parse(_args.platform, *_insights.value());
    if (figures.isEmpty()) {
        auto* empty = new KitLabel(emptyText(), KitText::small, ink(&AppTheme::txtTertiary));
        empty->setObjectName(QStringLiteral("postInsightsEmpty"));
        _figures->addWidget(empty);
        return;
    }
    auto* grid = new QWidget;
    auto* flow = new KitFlowLayout(grid, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Tiles of one width, the widest one's, wrapping onto further lines.
    QList<InsightTile*> tiles;
    int widest = 0;
    for (const auto& [label, value] : figures) {
        QString figure = formatCount(value);
        if (label == QLatin1String("Avg Watch Time"))
            figure += QLatin1Char('s');
        auto* tile = new InsightTile(KitIcon::none, figure, label);
        widest = std::max(widest, tile->sizeHint().width());
        tiles.append(tile);
    }
    for (InsightTile* tile : tiles) {
        tile->setFixedWidth(widest);
        flow->addWidget(tile);
    }
    _figures->addWidget(grid);
}

void showPostInsightsSheet(const QWidget* context, PostInsightsArgs args, PostInsightsFetch fetch)
{
    const OverlayHost* host = OverlayHost::of(context);
    if (!host)
        return;
    const OverlayContent<bool> content
        = [args = std::move(args), fetch = std::move(fetch)](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* view = new PostInsightsView(args, fetch);
        QObject::connect(view, &PostInsightsView::closeRequested, view, [closer] { closer.dismiss(); });
        return view;
    };
    if (sheet_geometry::isExpandedWidth(host->width())) {
        SidePanelOptions options;
        options.barrierLabel = QStringLiteral("Close insights");
        runDetached(showElegantSidePanel<bool>(context, content, std::move(options)));
        return;
    }
    ElegantDraggableSheetOptions options;
    options.initialSize = 0.6;
    options.maxSize = 0.85;
    options.minSize = 0.30;
    runDetached(showElegantDraggableSheet<bool>(context, content, options));
}
