// Scrolls a paged list holding 2,000 loaded rows and prints the time each
// frame (scroll step plus repaint) takes: median and maximum in ms.
#include "ui/content/paginated_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    constexpr int kRows = 2000;
    auto fetch = [](int page, int limit) -> QCoro::Task<PaginatedResponse<QString>> {
        PaginatedResponse<QString> r;
        for (int i = 0; i < kRows; ++i)
            r.items.append(QStringLiteral("Row %1 of the benchmark list").arg(i));
        r.pagination.page = page;
        r.pagination.limit = limit;
        r.pagination.hasNext = false;
        co_return r;
    };
    auto paint = [](QPainter& p, const QRect& rect, const QString& item, int index,
                     const PagedRowState& state) {
        p.fillRect(rect.adjusted(8, 2, -8, -2), index % 2 ? QColor(0, 0, 0, 6) : QColor(Qt::transparent));
        p.setPen(Qt::black);
        p.drawText(rect.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, item);
    };
    PaginatedListView<QString> list(fetch, paint, [](const QString&, int, int) { return 56; });
    list.resize(1000, 800);
    list.show();
    while (list.state() != PaginationState::loaded)
        app.processEvents();
    app.processEvents();
    QScrollBar* bar = list.listView()->verticalScrollBar();
    std::vector<double> frames;
    QElapsedTimer timer;
    for (int value = 0; value <= bar->maximum(); value += 48) {
        timer.start();
        bar->setValue(value);
        list.listView()->viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    std::printf("paged_list_bench: %d rows, %zu frames, median %.3f ms, max %.3f ms\n",
        int(list.items().size()), frames.size(), frames[frames.size() / 2], frames.back());
    return 0;
}
