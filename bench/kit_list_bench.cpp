// Time per frame to scroll a list of 1,000 kit list items offscreen: each
// frame moves the list by 48 pixels and paints the window into an image.
// Prints the median, 95th percentile and maximum frame time in milliseconds.
// With KIT_LIST_BENCH_SHOTS=<folder> every 25th frame is also saved there as
// a PNG (frame-NNN.png), to compare the look before and after a change;
// KIT_LIST_BENCH_DARK=1 runs it in the dark theme.

#include "bench_report.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/clean_chat_list_item.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/clean_update_list_item.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QWidget* buildItem(int i)
{
    const QDateTime now = QDateTime::currentDateTime();
    switch (i % 3) {
    case 0:
        return new CleanChatListItem({ QStringLiteral("Conversation %1").arg(i),
            QStringLiteral("I drafted three post ideas and a budget for the ads you asked about."),
            QStringLiteral("assets/icons/conversation.svg"), now.addSecs(-i * 97) });
    case 1:
        return new CleanNotificationListItem(
            { QStringLiteral("Notification %1").arg(i), QStringLiteral("Someone replied to your post."),
                now.addSecs(-i * 301), i % 2 == 0, QStringLiteral("MESSAGE") });
    default: {
        CleanUpdateListItem::Content c;
        c.title = QStringLiteral("Update %1: the council approved the new market hall").arg(i);
        c.summary = QStringLiteral(
            "The vote passed 7–2. Construction starts in spring and vendors can apply from May.");
        c.platform = QStringLiteral("news");
        c.date = QStringLiteral("Mar 3");
        c.author = QStringLiteral("Local Ledger");
        c.importance = (i % 10) + 0.5;
        c.developmentCount = i % 4;
        return new CleanUpdateListItem(c);
    }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    if (qEnvironmentVariableIntValue("KIT_LIST_BENCH_DARK") == 1)
        ThemeController::instance().setDark(true, false);
    const QString shots = qEnvironmentVariable("KIT_LIST_BENCH_SHOTS");
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 400;
    // KIT_LIST_BENCH_ROWS sets the list's length (1,000 unless given).
    const int rows = std::max(1, qEnvironmentVariableIntValue("KIT_LIST_BENCH_ROWS"));
    const int items = qEnvironmentVariableIsSet("KIT_LIST_BENCH_ROWS") ? rows : 1000;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new ZoomScope;
    auto* inner = new QVBoxLayout(scope);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* list = new CenteredListView;
    list->setPadding({ 16, 16, 16, 32 });
    QElapsedTimer filling;
    filling.start();
    list->setItems(items, buildItem);
    inner->addWidget(list);
    layout->addWidget(scope);
    window.resize(1280, 900);
    window.show();
    QApplication::processEvents();
    const double firstFrameMs = filling.nsecsElapsed() / 1e6;

    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    // Touch the target once, as a window's backing store already is.
    window.render(&target);
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> times;
    times.reserve(size_t(frames));
    QElapsedTimer timer;
    for (int f = 0; f < frames; ++f) {
        timer.start();
        int next = bar->value() + 48;
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        QApplication::processEvents();
        // As the running event loop would: rows released by the list go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.render(&target);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!shots.isEmpty() && f % 25 == 0)
            target.save(QStringLiteral("%1/frame-%2.png").arg(shots).arg(f, 3, 10, QLatin1Char('0')));
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[size_t(q * (times.size() - 1))]; };
    std::printf("kit_list_bench: %d list items, %d frames at 1280x900, scroll 48 px/frame\n", items, frames);
    std::printf("rows built at the end: %lld\n", static_cast<long long>(list->builtRows().size()));
    bench::report("kit list filled and shown", firstFrameMs, "ms", bench::targets::pageSwitchMs);
    bench::report("kit list frame, median", at(0.5), "ms", bench::targets::frameMs);
    bench::report("kit list frame, p95", at(0.95), "ms", bench::targets::frameMs);
    bench::report("kit list frame, max", times.back(), "ms", bench::targets::frameMs);
    return 0;
}
