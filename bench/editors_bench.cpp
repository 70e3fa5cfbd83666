// The image and magazine editors' costs: a brand thumbnail from a large
// photo (and the longest the UI thread stalls meanwhile), a 10 MB picture
// made into the page's "init" message, a 200-page layout read, the page
// wall of 200 pages painted, and one story drag with its repaint.
#include "base/async.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "features/image_editor/image_editor_services.h"
#include "features/image_editor/image_editor_view_model.h"
#include "features/magazine_editor/magazine_editor_page.h"
#include "net/net_fixture.h"
#include "task_runner.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

namespace {

QByteArray bigJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(230, 120, 60));
    p.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        p.fillRect(QRect((i * 97) % 3900, (i * 53) % 2900, 100, 100), QColor::fromHsv(i % 360, 180, 200));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

Json layout(int pages)
{
    Json list = Json::array();
    Json stories = Json::array();
    for (int i = 1; i <= pages; ++i) {
        list.push_back(Json { { "index", i }, { "side", i % 2 ? "recto" : "verso" },
            { "master", i % 17 == 0 ? "blank" : "feature" }, { "ownerKind", "story" },
            { "ownerId", "s" + std::to_string((i - 1) / 4) } });
        if ((i - 1) % 4 == 0)
            stories.push_back(Json {
                { "id", "s" + std::to_string((i - 1) / 4) }, { "startPage", i }, { "endPage", i + 3 } });
    }
    return Json { { "totalPages", pages }, { "pages", list }, { "stories", stories },
        { "inventory", { { "slotsTotal", 5 }, { "slotsFilled", 3 }, { "slotsUnfilled", 2 } } },
        { "warnings", Json::array({ Json { { "message", "A long story runs over." } } }) } };
}

Json spec(int stories)
{
    Json list = Json::array();
    for (int i = 0; i < stories; ++i)
        list.push_back(Json { { "id", "s" + std::to_string(i) },
            { "headline", "Story number " + std::to_string(i) }, { "template", "gallery-grid" } });
    return Json { { "issue", { { "title", "Bench issue" } } }, { "stories", list },
        { "slots", Json::array() } };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // 1. A brand thumbnail from a 4000 x 3000 JPEG, with the UI thread's
    // longest stall while it is made.
    const QByteArray jpeg = bigJpeg();
    const ImageEditorServices services;
    bench::Samples thumbnail;
    bench::Samples stall;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer tick;
        tick.start();
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
        });
        ticker.start();
        QElapsedTimer clock;
        clock.start();
        tick.restart();
        const QByteArray small = runTask(services.makeThumbnail(jpeg));
        thumbnail.add(clock.nsecsElapsed() / 1e6);
        ticker.stop();
        stall.add(longest);
        if (!small.startsWith("\x89PNG"))
            std::printf("thumbnail is no PNG\n");
    }
    thumbnail.report("brand thumbnail of a 4000x3000 JPEG", 150);
    stall.report("longest UI-thread stall while it is made", 8);

    // 2. A 10 MB picture made into the page's "init" script.
    QByteArray tenMb(10 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < tenMb.size(); i += 7)
        tenMb[i] = char(QRandomGenerator::global()->bounded(256));
    bench::Samples init;
    for (int round = 0; round < 7; ++round) {
        init.add(bench::timedMs([&] {
            const Json message { { "type", "init" }, { "fileName", "big.png" }, { "theme", "light" } };
            const QString script
                = ImageEditorViewModel::receiveScript(message, "imageBase64", tenMb.toBase64());
            if (script.size() < tenMb.size())
                std::printf("short script\n");
        }));
    }
    init.report("10 MB picture to the page's init script", 200);

    // 3. A 200-page layout read.
    const Json map = layout(200);
    bench::Samples read;
    for (int round = 0; round < 21; ++round)
        read.add(bench::timedMs([&] { (void)MagazinePaginationMap::fromJson(map); }));
    read.report("200-page layout read", 10);

    // 4 and 5. The page wall of 200 pages, and a story drag with its repaint.
    NetFixture f;
    f.start();
    f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    const QString specUrl = f.foreign.url(QStringLiteral("/spec.json")).toString();
    f.api.on("GET", "/documents/:id", [specUrl](const FakeRequest& request, FakeResponder& r) {
        Json document { { "id", json::toStd(request.param(QStringLiteral("id"))) }, { "fileName", "f" },
            { "fileType", "json" }, { "createdAt", "2026-01-01T00:00:00Z" } };
        if (request.param(QStringLiteral("id")) == u"issue")
            document["metadata"] = Json { { "specFileId", "spec" } };
        else
            document["documentUrl"] = json::toStd(specUrl);
        r.json(200, Json { { "status", "success" }, { "data", document } });
    });
    f.foreign.onReply("GET", "/spec.json", FakeReply::text(200, json::dump(spec(50)), "application/json"));
    const Json saved { { "data",
        { { "boundArtifact",
              { { "artifactId", "issue" }, { "kind", "magazine" }, { "fileName", "b" },
                  { "fingerprint", "fp" } } },
            { "paginationMap", map } } } };
    f.api.onJson("POST", "/documents/magazine/:id/retheme", 200, saved);
    f.api.onJson("POST", "/documents/magazine/:id/edit", 200, saved);
    MagazineArtifact issue(QStringLiteral("issue"), QStringLiteral("Bench"), QString(), QStringLiteral("fp"));
    MagazineEditorServices magazineServices;
    magazineServices.client = f.client.get();
    MagazineEditorPage page(&issue, magazineServices);
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&] { return page.viewModel()->state().spec.isSettled(); }, 10000);
    bench::Samples wall;
    for (int round = 0; round < 7; ++round)
        wall.add(bench::timedMs([&] { bench::renderOnce(&page); }));
    wall.report("page wall of 200 pages painted", 100);

    // A drop and the frame the window paints for it (what the move marked
    // dirty), for an issue of 8 stories (as the stand-in's) and of 50.
    const auto dragRounds = [](MagazineEditorPage& on, const char* what) {
        on.viewModel()->selectTab(MagazineEditorTab::stories);
        bench::settle(50);
        bench::Samples drag;
        for (int round = 0; round < 7; ++round) {
            bench::settleUntil([&] { return on.viewModel()->canDragStories(); }, 5000);
            drag.add(bench::timedMs([&] {
                runDetached(on.viewModel()->moveStory(0, 3));
                QCoreApplication::processEvents();
                bench::paintWhatIsDirty();
            }));
        }
        drag.report(what, 16);
        bench::settleUntil([&] { return on.viewModel()->canDragStories(); }, 5000);
    };
    dragRounds(page, "one story drag and its frame, 50 stories");
    f.foreign.clearRoutes();
    f.foreign.onReply("GET", "/spec.json", FakeReply::text(200, json::dump(spec(8)), "application/json"));
    MagazineArtifact small(QStringLiteral("issue"), QStringLiteral("Bench"), QString(), QStringLiteral("fp"));
    MagazineEditorPage smallPage(&small, magazineServices);
    smallPage.resize(1280, 800);
    smallPage.show();
    bench::settleUntil([&] { return smallPage.viewModel()->state().spec.isSettled(); }, 10000);
    dragRounds(smallPage, "one story drag and its frame, 8 stories");
    return 0;
}
