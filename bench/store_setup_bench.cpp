// Prints how long the two app-store wizards take to open to their first
// drawn step (median and worst over 50 openings each), and the worst frame
// of their pager's slide between steps (median and worst over 200 slides,
// every frame drawn at 16 ms steps of the animation). Figures to watch; not
// a test.

#include "bench_report.h"
#include "features/connector_setup/app_store_setup_page.h"
#include "features/connector_setup/play_console_setup_page.h"
#include "features/connector_setup/setup_wizard_frame.h"

#include <QApplication>
#include <QPropertyAnimation>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int storeBenchOpenings = 50;
constexpr int storeBenchSlides = 200;
constexpr double storeBenchOpenTargetMs = 100;
constexpr double storeBenchFrameTargetMs = 16;

template<typename Page> void storeBenchOpen(const char* label)
{
    bench::Samples open;
    for (int i = 0; i < storeBenchOpenings; ++i) {
        open.add(bench::timedMs([] {
            Page page;
            page.resize(1280, 800);
            page.show();
            page.grab();
        }));
    }
    open.report(label, storeBenchOpenTargetMs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    storeBenchOpen<AppStoreConnectSetupPage>("App Store Connect wizard open to first drawn step");
    storeBenchOpen<GooglePlayConsoleSetupPage>("Google Play Console wizard open to first drawn step");

    AppStoreConnectSetupPage page;
    page.resize(1280, 800);
    page.show();
    page.grab();
    QApplication::processEvents();
    bench::Samples frames;
    int animated = 0;
    for (int i = 0; i < storeBenchSlides; ++i) {
        page.viewModel()->go(i % 2 == 0 ? 1 : 2);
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
    std::printf("slides animated: %d of %d\n", animated, storeBenchSlides);
    frames.report("worst frame of a store wizard slide", storeBenchFrameTargetMs);
    return 0;
}
