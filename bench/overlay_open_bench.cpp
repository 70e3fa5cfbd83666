// Time to open a sheet (the adaptive sheet in its dialog form, with its
// blurred backdrop) and a confirmation dialog over a page offscreen: from the
// opener's call until the window's first frame with the overlay in place is
// painted. Prints the median and maximum of N runs in milliseconds.

#include "bench_report.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 30;

QWidget* sheetForm(const OverlayCloser<int>&)
{
    auto form = new QWidget;
    auto layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i)
        layout->addWidget(
            new KitLabel(QStringLiteral("Field %1: a line of the form that wraps when narrow.").arg(i)));
    return form;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bench::Samples measure(QWidget& window, const std::function<void()>& open)
{
    bench::Samples times;
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        open();
        window.render(&frame);
        times.add(clock.nsecsElapsed() / 1e6);
        if (OverlayEntry* top = OverlayHost::of(&window)->topEntry())
            top->finish();
        settle(400);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    QWidget window;
    window.resize(1280, 800);
    auto grid = new QGridLayout(&window);
    for (int i = 0; i < 60; ++i)
        grid->addWidget(
            new KitLabel(QStringLiteral("Page cell %1 with some text").arg(i), KitText::small), i / 4, i % 4);
    window.show();
    settle(200);

    const bench::Samples sheet = measure(
        window, [&window] { showElegantSheet<int>(&window, &sheetForm, { QStringLiteral("Edit") }); });
    const bench::Samples dialog = measure(window, [&window] {
        showElegantConfirm(&window, QStringLiteral("Delete this note?"), QStringLiteral("Delete"),
            { QStringLiteral("The note and its history go for good.") });
    });
    std::printf("overlay open, %d runs, 1280x800 window, offscreen (call to first painted frame)\n", runs);
    bench::report(
        "sheet (dialog form, blurred backdrop), median", sheet.median(), "ms", bench::targets::overlayOpenMs);
    bench::report(
        "sheet (dialog form, blurred backdrop), max", sheet.worst(), "ms", bench::targets::overlayOpenMs);
    bench::report("confirm dialog, median", dialog.median(), "ms", bench::targets::overlayOpenMs);
    bench::report("confirm dialog, max", dialog.worst(), "ms", bench::targets::overlayOpenMs);
    return 0;
}
