// The dashboard grid: 40 tiles of mixed bodies laid out and painted for the
// first frame once their models are ready, then the window resized frame by
// frame between a wide and a narrow width.
#include "bench_report.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <cstdio>

namespace {

Json rowsJson(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json { { "id", "r" + std::to_string(i) },
            { "title", "Follow up with supplier " + std::to_string(i) }, { "subtitle", "Due tomorrow" },
            { "trailing", { { "kind", "badge" }, { "value", "3d" }, { "tone", "warning" } } } });
    return list;
}

Json visualJson(int i)
{
    switch (i % 4) {
    case 0:
        return Json { { "kind", "sparkline" }, { "series", { 3, 5, 4, 8, 6, 9, 12 } } };
    case 1:
        return Json { { "kind", "bars" }, { "labels", { "Mon", "Tue", "Wed", "Thu", "Fri" } },
            { "series", { 4, 7, 2, 9, 5 } } };
    case 2:
        return Json { { "kind", "multiLine" }, { "xAxisLabels", { "1", "2", "3", "4", "5", "6" } },
            { "multiSeries",
                Json::array({ Json { { "label", "instagram" }, { "points", { 0, 10, 12, 15, 14, 20 } } },
                    Json { { "label", "facebook" }, { "points", { 5, 6, 6, 7, 9, 8 } } } }) } };
    default:
        return Json { { "kind", "statGrid" },
            { "stats",
                Json::array({ Json { { "label", "Revenue" }, { "value", "$12.4K" }, { "delta", "+8%" } },
                    Json { { "label", "Orders" }, { "value", "183" } },
                    Json { { "label", "Refunds" }, { "value", "2" } } }) } };
    }
}

QList<WidgetTileInputs> tiles(int count = 40)
{
    QList<WidgetTileInputs> out;
    for (int i = 0; i < count; ++i) {
        HomeWidget widget;
        widget.id = QStringLiteral("module") + QString::number(i);
        widget.title = QStringLiteral("Tile ") + QString::number(i);
        widget.subtitle = QStringLiteral("Something worth a look");
        widget.metadata = Json {
            { "previewItems", rowsJson(4) }, { "previewVisual", visualJson(i) },
            { "analysis",
                { { "headline", "Orders are up this week" }, { "bullets", { "Two suppliers are late" } } } }
        };
        WidgetTileInputs inputs { widget };
        inputs.size = i % 6 == 0 ? WidgetTileSize::large
                                 : (i % 3 == 0 ? WidgetTileSize::small : WidgetTileSize::medium);
        inputs.set(TileFlag::canRefresh);
        inputs.set(TileFlag::canDismiss);
        out << inputs;
    }
    return out;
}

struct ResizeFigures {
    double average = 0;
    double worst = 0;
    double layout = 0; // per frame
    double paint = 0; // per frame
};

// Resizing: every frame a new width (a new layout) and a full paint.
ResizeFigures resizeFrames(DashboardTileGrid& grid, int frames = 120)
{
    ResizeFigures figures;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer one;
        one.start();
        const int width = 800 + (i * 37) % 480;
        QElapsedTimer part;
        part.start();
        grid.resize(width, 800);
        grid.relayout();
        figures.layout += part.nsecsElapsed() / 1e6;
        part.restart();
        QPixmap resized(grid.size());
        grid.render(&resized);
        figures.paint += part.nsecsElapsed() / 1e6;
        figures.worst = std::max(figures.worst, one.nsecsElapsed() / 1e6);
    }
    figures.average = timer.nsecsElapsed() / 1e6 / frames;
    figures.layout /= frames;
    figures.paint /= frames;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    const QList<WidgetTileInputs> models = tiles();

    DashboardTileGrid grid;
    grid.resize(1280, 800);
    grid.show();
    QCoreApplication::processEvents();
    QPixmap frame(grid.size());

    QElapsedTimer timer;
    timer.start();
    grid.setTiles(models);
    grid.render(&frame);
    const double firstFrameMs = timer.nsecsElapsed() / 1e6;
    bench::report("dashboard: 40 tiles laid out and first frame painted", firstFrameMs, "ms", 100);

    const ResizeFigures resize = resizeFrames(grid);
    bench::report("dashboard: resize frame (average)", resize.average, "ms", bench::targets::frameMs);
    // Where a resize frame goes: laying the 40 tiles out at the new width, or
    // painting the ones on screen.
    std::printf(
        "dashboard: resize frame split: layout %.2f ms, paint %.2f ms\n", resize.layout, resize.paint);
    bench::report("dashboard: resize frame (worst)", resize.worst, "ms", bench::targets::frameMs);
    bench::report(
        "dashboard: resize frames per second", 1000.0 / resize.average, "fps", 60, bench::Better::higher, 1);

    // Larger dashboards: the worst resize frame at 100 tiles, and what the
    // relayout costs a tile at 100 and 400.
    for (const int count : { 100, 400 }) {
        DashboardTileGrid many;
        many.resize(1280, 800);
        many.show();
        QCoreApplication::processEvents();
        many.setTiles(tiles(count));
        QPixmap first(many.size());
        many.render(&first);
        const ResizeFigures figures = resizeFrames(many);
        std::printf("dashboard %d tiles: resize frame average %.2f ms, layout %.2f ms (%.4f ms a tile), "
                    "paint %.2f ms\n",
            count, figures.average, figures.layout, figures.layout / count, figures.paint);
        if (count == 100)
            bench::report(
                "dashboard: resize frame at 100 tiles (worst)", figures.worst, "ms", bench::targets::frameMs);
        else
            bench::report("dashboard: relayout a tile at 400 tiles", figures.layout / count, "ms", 0.025,
                bench::Better::lower, 4);
    }
    return 0;
}
