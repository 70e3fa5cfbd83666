// Prints how long a connector setup page takes to open to its first drawn
// step (median and worst over 50 openings), and the worst frame of the
// pager's 220 ms slide between steps (median and worst over 200 slides,
// every frame drawn at 16 ms steps of the animation). Figures to watch; not
// a test.

#include "bench_report.h"
#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/telegram_user_setup_page.h"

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    return 0;
}
