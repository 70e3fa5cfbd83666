// dashboard_gallery [--dark] [--narrow | --check-in] [--screenshot FILE] [--width W]
// [--height H]: sample dashboard tiles in the painted grid (digest audio with a
// playing row, tracking health, a stream poster, charts, a refreshing tile),
// with --narrow the narrow home's carousel with its scope button, with
// --check-in the tracker check-in of a broken tracker; with --screenshot the
// window is rendered into FILE and the program quits.

#include "account_state/scope_context_view_model.h"
#include "data/dashboard/tracking_health_api.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "features/dashboard/mobile_widget_carousel.h"
#include "features/dashboard/tile_audio.h"
#include "features/dashboard/tracking_health_sheet.h"
#include "net/dio_client.h"
#include "platform/memory_preferences_store.h"
#include "platform/preferences_store.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class DashboardGalleryGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
    }
};

HomeWidget galleryTile(const char* id, const char* title, QRgb colour, Json metadata)
{
    HomeWidget widget;
    widget.id = QString::fromLatin1(id);
    widget.title = QString::fromUtf8(title);
    widget.color = colour;
    widget.isDismissible = true;
    widget.metadata = std::move(metadata);
    return widget;
}

Json galleryRow(const char* id, const char* title, const char* subtitle, Json meta = Json::object())
{
    return Json { { "id", id }, { "title", title }, { "subtitle", subtitle }, { "meta", std::move(meta) } };
}

QList<HomeWidget> galleryTiles()
{
    QList<HomeWidget> tiles;
    tiles << galleryTile("digests", "Daily digests", 0xFF3D4A94,
        Json { { "playbar", { { "digestId", "week-12" }, { "title", "Weekly" }, { "audioReady", true } } },
            { "previewItems",
                Json::array(
                    { galleryRow("d1", "Monday briefing", "4 min listen", { { "audioPlayable", true } }),
                        galleryRow("d2", "Supplier round-up", "2 min listen", { { "audioPlayable", true } }),
                        galleryRow("d3", "Reviews this week", "Read only") }) } });
    tiles << galleryTile("watch", "What I am watching", 0xFF5B9A6B,
        Json { { "trackingHealth",
                   Json::array(
                       { galleryRow("t1", "Google reviews", "Quiet for 9 days", { { "severity", "quiet" } }),
                           galleryRow("t2", "Instagram mentions", "Failing since Tuesday",
                               { { "severity", "broken" }, { "lastError", "HTTP 403" } }) }) },
            { "previewItems", Json::array({ galleryRow("w1", "New review on Yelp", "2 stars, Dana M.") }) },
            { "analysis",
                { { "headline", "Two trackers need a look" },
                    { "bullets", { "Reviews have gone quiet", "Mentions keep failing" } } } } });
    tiles << galleryTile("social", "Social reach", 0xFFC2410C,
        Json {
            { "previewVisual",
                { { "kind", "multiLine" }, { "xAxisLabels", { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" } },
                    { "multiSeries",
                        Json::array({ { { "label", "instagram" },
                                          { "points", { 120, 140, 135, 180, 210, 260 } } },
                            { { "label", "twitter" }, { "points", { 80, 70, 90, 95, 120, 110 } } } }) } } },
            { "suggestedActions",
                Json::array(
                    { { { "title", "Post the bakery reel again" }, { "description", "It did best on Friday" },
                          { "actionLabel", "Open" }, { "route", "/social" } },
                        { { "title", "Answer three comments" }, { "route", "/social" } } }) } });
    tiles << galleryTile("live", "Live now", 0xFFE1306C,
        Json { { "previewVisual",
            { { "kind", "stream" }, { "embedUrl", "https://video.example.com/embed/1" },
                { "caption", "Saturday market, live" },
                { "overlayMetrics", Json::array({ { { "label", "Viewers" }, { "value", "1.2K" } } }) } } } });
    tiles << galleryTile("money", "Cash position", 0xFF059669,
        Json { { "previewVisual",
            { { "kind", "statGrid" },
                { "stats",
                    Json::array({ { { "label", "In the bank" }, { "value", "$48.2K" }, { "delta", "+4%" },
                                      { "tone", "success" } },
                        { { "label", "Owed to you" }, { "value", "$9.1K" } },
                        { { "label", "Bills this week" }, { "value", "$3.4K" },
                            { "tone", "warning" } } }) } } } });
    return tiles;
}

WidgetTileAudioState galleryAudio()
{
    WidgetTileAudioState audio;
    audio.activeItemId = QStringLiteral("d1");
    audio.positionMs = 75000;
    audio.durationMs = 240000;
    audio.isPlaying = true;
    return audio;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    QApplication::setStyle(new ScrollBarStyle);
    PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
    QCommandLineParser parser;
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark theme."));
    const QCommandLineOption narrow(
        QStringLiteral("narrow"), QStringLiteral("Show the narrow home's carousel."));
    const QCommandLineOption checkIn(QStringLiteral("check-in"), QStringLiteral("Show a tracker check-in."));
    const QCommandLineOption shot(
        QStringLiteral("screenshot"), QStringLiteral("Render into a PNG and quit."), QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Window width."),
        QStringLiteral("pixels"), QStringLiteral("1280"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Window height."),
        QStringLiteral("pixels"), QStringLiteral("800"));
    parser.addOptions({ dark, narrow, checkIn, shot, width, height });
    parser.process(app);
    ThemeController::instance().setDark(parser.isSet(dark), false);

    DashboardGalleryGround window;
    auto* column = new QVBoxLayout(&window);
    ScopeContextViewModel scope;
    const QList<HomeWidget> tiles = galleryTiles();
    const TrackingHealthApi calls(&DioClient::instance());
    if (parser.isSet(checkIn)) {
        column->setContentsMargins(24, 24, 24, 24);
        TrackerCheckIn tracker;
        tracker.id = QStringLiteral("t2");
        tracker.title = QStringLiteral("Instagram mentions");
        tracker.subtitle = QStringLiteral("Failing since Tuesday");
        tracker.severity = QStringLiteral("broken");
        tracker.lastError = QStringLiteral("HTTP 403 from graph.example.com");
        column->addWidget(new TrackingHealthSheet(tracker, calls));
        column->addStretch(1);
    } else if (parser.isSet(narrow)) {
        column->setContentsMargins(8, 16, 8, 16);
        Subject subject;
        subject.id = QStringLiteral("s1");
        subject.name = QStringLiteral("Acme Bakery");
        scope.setAvailableSubjects({ subject });
        auto* carousel = new MobileWidgetCarousel;
        MobileCarouselInputs inputs;
        inputs.widgets = tiles.mid(1);
        inputs.refreshingIds = { QStringLiteral("social") };
        inputs.scope = &scope;
        inputs.onRefresh = [] {};
        inputs.onDismiss = [](const QString&, bool) {};
        inputs.onRefreshWidget = [](const HomeWidget&) {};
        inputs.onOpenRoute = [](const QString&) {};
        carousel->setInputs(inputs);
        column->addWidget(carousel);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
        auto* grid = new DashboardTileGrid;
        QList<WidgetTileInputs> inputs;
        for (int i = 0; i < tiles.size(); ++i) {
            WidgetTileInputs tile;
            tile.widget = tiles.at(i);
            tile.size = i == 0 || i == 2 ? WidgetTileSize::large : WidgetTileSize::medium;
            tile.flags |= TileFlag::canRefresh | TileFlag::canDismiss | TileFlag::hasDragHandle;
            tile.audio = galleryAudio();
            tile.set(TileFlag::isRefreshing, tiles.at(i).id == u"money");
            inputs << tile;
        }
        grid->setTiles(inputs);
        column->addWidget(grid);
    }
    window.resize(parser.value(width).toInt(), parser.value(height).toInt());
    window.show();
    if (parser.isSet(shot)) {
        QTimer::singleShot(900, &window, [&] {
            const QImage image = window.grab().toImage();
            QApplication::exit(image.save(parser.value(shot)) ? 0 : 1);
        });
    }
    return app.exec();
}
