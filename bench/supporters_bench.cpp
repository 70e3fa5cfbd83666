// Prints what the supporter pages cost on the UI thread, against a fake
// host: with 2,000 supporters loaded on "/my-supporters", a page of 20
// appended (the event-loop turn in which it lands, with its paint), one
// keystroke in the search and one scroll frame; a 200 by 200 QR code decoded
// and shown; and a tab switch of "/associates" painted after its wait.
// Median and worst of each, against its target. bench::Samples to watch; not a
// test.

#include "bench_loop.h"
#include "bench_report.h"
#include "fake_host.h"
#include "features/supporters/associates_page.h"
#include "features/supporters/associates_view_models.h"
#include "features/supporters/my_supporters_page.h"
#include "features/supporters/my_supporters_view_model.h"
#include "features/supporters/supporters_widgets.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_search_field.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 30;
constexpr int total = 2100;

Json supporter(int i)
{
    const std::string n = std::to_string(i);
    static const char* const levels[] = { "SENSITIVE", "REGULAR", "FULL" };
    static const char* const statuses[] = { "PENDING", "CONFIRMED", "SUSPENDED" };
    return Json { { "id", "rel-" + n }, { "supporterId", "user-" + n }, { "status", statuses[i % 3] },
        { "supportLevel", levels[i % 3] }, { "createdAt", "2025-06-01T12:00:00Z" },
        { "supporter",
            { { "id", "user-" + n }, { "name", "Person " + n + " Example" },
                { "email", "p" + n + "@x.org" } } },
        { "tags", i % 2 ? Json::array({ "vip", "ward-12" }) : Json::array() } };
}

Json pageReply(int page)
{
    Json items = Json::array();
    for (int i = (page - 1) * 20; i < std::min(total, page * 20); ++i)
        items.push_back(supporter(i));
    const int pages = (total + 19) / 20;
    return { { "status", "success" },
        { "data",
            { { "items", items },
                { "pagination",
                    { { "page", page }, { "limit", 20 }, { "totalPages", pages },
                        { "hasMore", page < pages } } },
                { "metadata",
                    { { "byLevel", { { "SENSITIVE", 700 }, { "REGULAR", 700 }, { "FULL", 700 } } } } } } } };
}

QString qrBase64(int seed)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    QPainter p(&image);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            if (((x * 31 + y * 17 + seed) % 3) == 0)
                p.fillRect(x * 8, y * 8, 8, 8, QColor::fromRgba(0xFF000000));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    FakeHost host;
    if (!host.start())
        return 0;
    host.on("GET", "/supporters", [](const FakeRequest& request, FakeResponder& r) {
        r.json(200, pageReply(qMax(1, request.queryValue(QStringLiteral("page")).toInt())));
    });
    host.onJson("GET", "/supporters/tags", 200,
        Json { { "status", "success" }, { "data", { { "tags", Json::array({ "vip", "ward-12" }) } } } });
    host.onJson("GET", "/supporters/card", 200, Json { { "status", "error" } });
    SignedInSession session;
    session.start(host.url());
    SupportersServices services;
    services.client = &DioClient::instance();

    MySupportersPage page(services);
    page.resize(1280, 800);
    page.show();
    MySupportersViewModel* vm = page.viewModel();
    bench::settleUntil([vm] { return vm->supporters().size() >= 20; }, 5000);
    // Up to 2,000, not timed.
    QElapsedTimer overall;
    overall.start();
    while (vm->supporters().size() < 2000 && overall.elapsed() < 120000) {
        vm->scrolled(0, 0);
        QCoreApplication::processEvents();
    }
    std::printf("my supporters: %lld loaded\n", qint64(vm->supporters().size()));
    bench::Samples appends;
    while (vm->hasMore() && overall.elapsed() < 150000) {
        const qsizetype before = vm->supporters().size();
        vm->scrolled(0, 0);
        double turn = bench::timedMs([] { QCoreApplication::processEvents(); });
        if (vm->supporters().size() >= before + 20) {
            turn += bench::timedMs([&page] { page.repaint(); });
            appends.add(turn);
        }
    }
    appends.report("my supporters: a page of 20 appended to 2,000", 16);

    PageSearchField* search = page.findChild<PageSearchField*>();
    bench::Samples keys;
    for (int i = 0; i < rounds; ++i) {
        keys.add(bench::timedMs([&page, search, i] {
            if (i % 2)
                search->editor()->backspace();
            else
                search->editor()->insert(QStringLiteral("1"));
            page.list()->viewport()->repaint();
        }));
    }
    search->editor()->clear();
    keys.report("my supporters: one keystroke in the search over 2,100", 16);

    QScrollBar* bar = page.list()->verticalScrollBar();
    bench::Samples frames;
    for (int i = 0; i < rounds * 4; ++i) {
        frames.add(bench::timedMs([&page, bar, i] {
            bar->setValue((bar->maximum() / (rounds * 4)) * i);
            page.list()->viewport()->repaint();
        }));
    }
    frames.report("my supporters: one scroll frame", 16);
    page.hide();

    // The QR code: decoded from base64 and shown.
    QrView qr;
    qr.show();
    std::vector<QString> codes;
    for (int i = 0; i < rounds; ++i)
        codes.push_back(qrBase64(i));
    bench::Samples decodes;
    for (int i = 0; i < rounds; ++i) {
        supporters::TarvenixCard card;
        card.qrCode = codes[size_t(i)];
        decodes.add(bench::timedMs([&qr, &card] {
            qr.setCard(card);
            qr.repaint();
        }));
    }
    decodes.report("card: a 200 by 200 QR decoded and shown", 5);
    qr.hide();

    // The associates page: a tab switch, after the page's wait.
    SupportersServices instant = services;
    instant.wait = [](int) -> QCoro::Task<> { co_return; };
    AssociatesPage associates(instant);
    associates.resize(1280, 800);
    associates.show();
    bench::settleUntil([&associates] { return associates.viewModel()->state().start.isSettled(); }, 5000);
    bench::Samples switches;
    for (int i = 0; i < rounds; ++i) {
        switches.add(bench::timedMs([&associates, i] {
            associates.viewModel()->selectBotTab(i % 2 == 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            associates.repaint();
        }));
        bench::settle(30);
    }
    switches.report("associates: a tab switch painted", 50);
    return 0;
}
