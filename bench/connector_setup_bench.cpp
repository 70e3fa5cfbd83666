// Prints how long a connector setup page takes to open to its first drawn
// step (median and worst over 50 openings), and the worst frame of the
// pager's 220 ms slide between steps (median and worst over 200 slides,
// every frame drawn at 16 ms steps of the animation). The cloud pages fetch
// their catalogue when they open: they are timed from their making to the
// first step drawn with the catalogue of a fake loopback host, and a step
// change (they do not slide) to its drawn frame. Figures to watch; not a
// test.

#include "bench_loop.h"
#include "bench_report.h"
#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/cloud_connect_page.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/telegram_user_setup_page.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/tracking_surface_tile.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int openings = 50;
constexpr int slides = 200;
constexpr double openTargetMs = 100;
constexpr double frameTargetMs = 16;
constexpr int cloudSurfaces = 8;

// A catalogue of `cloudSurfaces` surfaces, three on by default, and the
// grant for any choice, for each cloud.
void serveCloudCatalogues(NetFixture& net)
{
    Json surfaces = Json::array();
    for (int i = 0; i < cloudSurfaces; ++i)
        surfaces.push_back(Json { { "key", "surface-" + std::to_string(i) },
            { "label", "Surface number " + std::to_string(i) },
            { "description", "What changes on this surface, checked on its own cadence." },
            { "defaultEnabled", i < 3 }, { "cadenceMinutes", 15 * (i + 1) },
            { "caveats", Json::array({ Json { { "chip", "Main region only" } } }) } });
    const Json recipe { { "status", "success" },
        { "recipe",
            { { "content", "{\n  \"Version\": \"2012-10-17\",\n  \"Statement\": []\n}\n" },
                { "placeholders", Json::array() }, { "notes", Json::array({ "Read only." }) } } } };
    for (const char* cloud : { "aws", "azure", "gcp" }) {
        const QString base = QStringLiteral("/oauth/cloud/") + QLatin1String(cloud);
        net.auth.onJson("GET", base + QStringLiteral("/surfaces"), 200,
            Json { { "status", "success" }, { "surfaces", surfaces } });
        net.auth.onJson("POST", base + QStringLiteral("/grant-recipe"), 200, recipe);
    }
}

std::unique_ptr<CloudConnectPage> makeCloudPage(int i, const ConnectorSetupServices& services)
{
    switch (i % 3) {
    case 0:
        return std::make_unique<AwsSetupPage>(services);
    case 1:
        return std::make_unique<AzureSetupPage>(services);
    default:
        return std::make_unique<GcpSetupPage>(services);
    }
}

void benchCloudPages()
{
    NetFixture net;
    if (!net.start()) {
        std::printf("cloud pages: the fake host did not start\n");
        return;
    }
    net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    serveCloudCatalogues(net);
    ConnectorSetupServices services;
    services.client = net.client.get();

    bench::Samples open;
    for (int i = 0; i < openings; ++i) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<CloudConnectPage> page = makeCloudPage(i, services);
        page->resize(1280, 800);
        page->show();
        if (!bench::settleUntil([&] { return !page->viewModel()->state().loadingCatalog(); }, 5000, 1)
            || page->tiles().size() != cloudSurfaces) {
            std::printf("cloud page %d: the catalogue never arrived\n", i);
            return;
        }
        page->grab();
        open.add(double(clock.nsecsElapsed()) / 1e6);
    }
    open.report("cloud page open to its first drawn step with the catalogue", openTargetMs);

    std::unique_ptr<CloudConnectPage> page = makeCloudPage(0, services);
    page->resize(1280, 800);
    page->show();
    bench::settleUntil([&] { return !page->viewModel()->state().loadingCatalog(); }, 5000, 1);
    page->viewModel()->go(1);
    bench::settleUntil([&] { return page->viewModel()->currentRecipe() != nullptr; }, 5000, 1);
    page->grab();
    bench::Samples frames;
    for (int i = 0; i < slides; ++i) {
        frames.add(bench::timedMs([&] {
            page->viewModel()->go(i % 2 == 0 ? 0 : 1);
            page->grab();
        }));
    }
    frames.report("cloud page step change to its drawn frame", frameTargetMs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment environment;
    QApplication app(argc, argv);

    bench::Samples open;
    for (int i = 0; i < openings; ++i) {
        open.add(bench::timedMs([] {
            AzureOpenAiSetupPage page;
            page.resize(1280, 800);
            page.show();
            page.grab();
        }));
    }
    open.report("setup page open to first drawn step", openTargetMs);

    // The pages with several labelled fields, opened in turn.
    bench::Samples openForms;
    for (int i = 0; i < openings; ++i) {
        openForms.add(bench::timedMs([i] {
            std::unique_ptr<QWidget> form;
            switch (i % 3) {
            case 0:
                form = std::make_unique<WordPressSetupPage>();
                break;
            case 1:
                form = std::make_unique<MailgunSetupPage>();
                break;
            default:
                form = std::make_unique<TelegramUserSetupPage>();
                break;
            }
            form->resize(1280, 800);
            form->show();
            form->grab();
        }));
    }
    openForms.report("key form page open to first drawn step", openTargetMs);

    GnaniSetupPage page;
    page.resize(1280, 800);
    page.show();
    page.grab();
    QApplication::processEvents();
    bench::Samples frames;
    int animated = 0;
    for (int i = 0; i < slides; ++i) {
        page.viewModel()->go(i % 2 == 0 ? 1 : 0);
        QPropertyAnimation* slide = page.frame()->slideAnimation();
        animated += slide ? 1 : 0;
        double worst = 0;
        for (int t = 0; t <= SetupWizardFrame::slideMs; t += 16) {
            worst = std::max(worst, bench::timedMs([&] {
                if (slide)
                    slide->setCurrentTime(t);
                page.grab();
            }));
        }
        if (slide)
            slide->stop();
        frames.add(worst);
    }
    std::printf("slides animated: %d of %d\n", animated, slides);
    frames.report("worst frame of a step slide", frameTargetMs);

    TwilioSetupPage twilio;
    twilio.resize(1280, 800);
    twilio.show();
    twilio.grab();
    QApplication::processEvents();
    bench::Samples formFrames;
    for (int i = 0; i < slides; ++i) {
        twilio.viewModel()->go(i % 2 == 0 ? 1 : 0);
        QPropertyAnimation* slide = twilio.frame()->slideAnimation();
        double worst = 0;
        for (int t = 0; t <= SetupWizardFrame::slideMs; t += 16) {
            worst = std::max(worst, bench::timedMs([&] {
                if (slide)
                    slide->setCurrentTime(t);
                twilio.grab();
            }));
        }
        if (slide)
            slide->stop();
        formFrames.add(worst);
    }
    formFrames.report("worst frame of a key form slide", frameTargetMs);

    benchCloudPages();
    return 0;
}
