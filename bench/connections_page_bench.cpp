// Prints how long the accounts and connections page takes to paint its first
// screen once its data is in (the full catalogue, 40 connections; median and
// worst over 20 openings), how long one search keystroke takes to update and
// paint the cards (median and worst over 200 keystrokes) and how long a
// resize across the 840 px breakpoint takes to relayout, run what it puts
// off to the end of the turn and paint (median and worst over 50 crossings
// each way). Figures to watch; not a test. "connections_page_bench crossing"
// times the crossings alone (for a profiler: each is one call of crossOnce).

#include "bench_loop.h"
#include "bench_report.h"
#include "data/connections/connector_catalog.h"
#include "features/connections/accounts_connections_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

constexpr int openings = 20;
constexpr int keystrokes = 200;
constexpr int crossings = 50;
constexpr double firstScreenTargetMs = 150;
constexpr double frameTargetMs = 16;
constexpr double oneFrameMs = 1000.0 / 60;

// 40 connections: products and platforms of the catalogue, several accounts each.
ConnectionsServices benchServices()
{
    QList<OAuthConnection> connections;
    QList<ProductConnection> products;
    int made = 0;
    for (const ConnectorCatalogEntry& entry : connector_catalog::entries()) {
        if (made >= 40)
            break;
        if (entry.product) {
            ProductConnection product;
            product.product = *entry.product;
            product.connected = true;
            product.status = QStringLiteral("connected");
            for (int a = 0; a < 2 && made < 40; ++a, ++made) {
                ProductConnectionAccount account;
                account.id = QStringLiteral("c%1").arg(made);
                account.providerAccountId = QStringLiteral("account%1@example.com").arg(made);
                product.connections.append(account);
            }
            product.accountCount = product.connections.size();
            products.append(product);
        } else if (entry.platform) {
            OAuthConnection connection;
            connection.provider = AccountsConnectionsViewModel::providerOfPlatform(*entry.platform);
            connection.connected = true;
            connection.id = QStringLiteral("c%1").arg(made++);
            connections.append(connection);
        }
    }
    ConnectionsServices s;
    s.fetchConnections = [connections]() -> QCoro::Task<QList<OAuthConnection>> {
        const QList<OAuthConnection> out = connections;
        co_return out;
    };
    s.fetchProductConnections = [products]() -> QCoro::Task<QList<ProductConnection>> {
        const QList<ProductConnection> out = products;
        co_return out;
    };
    s.fetchHealth = []() -> QCoro::Task<ConnectionHealthSnapshot> { co_return ConnectionHealthSnapshot {}; };
    s.fetchPendingReviewIds = []() -> QCoro::Task<QSet<QString>> { co_return QSet<QString> {}; };
    s.readViewMode = [] { return std::optional<QString>(); };
    s.writeViewMode = [](const QString&) {};
    s.hasCameraFeeds = [] { return false; };
    return s;
}

// One crossing is one frame of the running window: the resize, what it
// posts (relayouts, work put off to the end of the turn), then the paint of
// what it marked dirty, as the window paints it (under a display server,
// drawn and sent to it).
Q_NEVER_INLINE void crossOnce(QWidget& page, int width, int height, bool grab)
{
    page.resize(width, height);
    QApplication::processEvents();
    bench::paintWhatIsDirty();
    if (grab)
        page.grab();
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is named (QT_QPA_PLATFORM=xcb under a
    // virtual display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    // The application's own style, as its start-up sets it: the page's scroll
    // bar is the thin thumb a person sees, not the base style's.
    QApplication::setStyle(new ScrollBarStyle);
    const ConnectionsServices services = benchServices();
    const bool crossingsOnly = argc > 1 && std::string(argv[1]) == "crossing";

    bench::Samples first;
    for (int i = 0; i < (crossingsOnly ? 0 : openings); ++i) {
        // The data answers at once: what is timed is building the page,
        // applying the data and painting.
        first.add(bench::timedMs([&services] {
            AccountsConnectionsPage page(services);
            page.resize(1280, 800);
            page.show();
            while (!page.viewModel()->state().accounts.isSettled())
                QApplication::processEvents();
            page.grab();
        }));
    }
    if (!crossingsOnly)
        first.report("first screen after the data", firstScreenTargetMs);

    AccountsConnectionsPage page(services);
    page.resize(1280, 800);
    page.show();
    while (!page.viewModel()->state().accounts.isSettled())
        QApplication::processEvents();
    page.grab();
    const QStringList words { QStringLiteral("google"), QStringLiteral("zoho"), QStringLiteral("slack"),
        QStringLiteral("meta"), QStringLiteral("shop") };
    bench::Samples keys;
    int typed = 0;
    while (!crossingsOnly && typed < keystrokes) {
        for (const QString& word : words) {
            for (int n = 1; n <= word.size() && typed < keystrokes; ++n, ++typed)
                keys.add(bench::timedMs([&] {
                    page.viewModel()->setSearch(word.left(n));
                    page.grab();
                }));
            page.viewModel()->setSearch(QString());
        }
    }
    if (!crossingsOnly)
        keys.report("search keystroke to painted cards", frameTargetMs);

    // The loop is idle between crossings, as between two drags. The same
    // crossings with a whole grab of the page after them, as this bench
    // timed them before, follow for comparison.
    const auto cross = [&page](int width, int height, bool grab) {
        QApplication::processEvents();
        return bench::timedMs([&] { crossOnce(page, width, height, grab); });
    };
    for (const bool grab : { false, true }) {
        if (grab && crossingsOnly)
            break;
        bench::Samples narrow;
        bench::Samples wide;
        double firstNarrow = 0;
        for (int i = 0; i < crossings; ++i) {
            narrow.add(cross(800, 700, grab));
            if (i == 0)
                firstNarrow = narrow.ms.back();
            wide.add(cross(1280, 800, grab));
        }
        const std::string how = grab ? ", then a whole grab" : "";
        // The first crossing on its own: the page takes its narrow form for
        // the first time (the worst of the rounds is most often this one).
        if (!grab)
            bench::report("first resize below 840 px, relayout and paint", firstNarrow, "ms", oneFrameMs);
        narrow.report(("resize below 840 px, relayout and paint" + how).c_str(), oneFrameMs);
        wide.report(("resize above 840 px, relayout and paint" + how).c_str(), oneFrameMs);
    }
    // The same frame for a resize that stays above the breakpoint: what any
    // resize of the window costs here (under a display server, a new
    // backing store and its transfer included).
    bench::Samples within;
    for (int i = 0; i < (crossingsOnly ? 0 : crossings); ++i) {
        within.add(cross(1200, 800, false));
        within.add(cross(1280, 800, false));
    }
    if (!crossingsOnly)
        within.report("resize above 840 px without crossing, relayout and paint", oneFrameMs);
    std::printf("grid after widening: %s\n", page.showsGrid() ? "yes" : "no");
    return 0;
}
