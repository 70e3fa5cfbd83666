// Scrolls the paged list through a conversation list of 2,000 records served
// 25 at a time (each further page loads when the scroll passes 0.85 of the
// extent, as in the application) and prints the time each frame (scroll
// step, any page that arrived, repaint) takes beside the frame budget. Every
// row is the kit's conversation row, painted as the list paints its rows.
#include "bench_report.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/clean_chat_list_item.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kRecords = 2000;
constexpr int kPageSize = 25;

struct Record {
    QString title;
    QString preview;
    QDateTime time;
};

// One row widget per record, made when the row is first painted.
class RowCache {
public:
    CleanChatListItem* rowFor(const Record& record, int index, int width)
    {
        auto& row = _rows[index];
        if (!row) {
            row = std::make_unique<CleanChatListItem>(
                CleanChatListItem::Content { record.title, record.preview, {}, record.time });
            row->setAttribute(Qt::WA_DontShowOnScreen);
        }
        if (row->width() != width)
            row->resize(width, row->heightForWidth(width));
        return row.get();
    }
    int heightFor(const Record& record, int index, int width)
    {
        return rowFor(record, index, width)->height();
    }

private:
    std::unordered_map<int, std::unique_ptr<CleanChatListItem>> _rows;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    const QDateTime now = QDateTime::currentDateTime();
    int pagesServed = 0;
    auto fetch = [&](int page, int limit) -> QCoro::Task<PaginatedResponse<Record>> {
        // The answer arrives on a later turn of the event loop, as a reply does.
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
        PaginatedResponse<Record> r;
        const int first = (page - 1) * limit;
        for (int i = first; i < std::min(kRecords, first + limit); ++i) {
            r.items.append({ QStringLiteral("Weekly plan review %1").arg(i),
                QStringLiteral("The assistant drafted three posts and a reply to the supplier; "
                               "two need your approval before Friday."),
                now.addSecs(-60 * i) });
        }
        r.pagination.page = page;
        r.pagination.limit = limit;
        r.pagination.total = kRecords;
        r.pagination.hasNext = first + limit < kRecords;
        ++pagesServed;
        co_return r;
    };
    RowCache rows;
    auto paint
        = [&rows](QPainter& p, const QRect& rect, const Record& item, int index, const PagedRowState&) {
              CleanChatListItem* row = rows.rowFor(item, index, rect.width());
              row->render(&p, rect.topLeft(), QRegion(), QWidget::DrawChildren);
          };
    auto height
        = [&rows](const Record& item, int index, int width) { return rows.heightFor(item, index, width); };
    PaginatedListSettings settings;
    settings.pageSize = kPageSize;
    PaginatedListView<Record> list(fetch, paint, height, settings);
    list.resize(1000, 800);
    list.show();
    while (list.state() != PaginationState::loaded)
        app.processEvents();
    app.processEvents();

    QScrollBar* bar = list.listView()->verticalScrollBar();
    std::vector<double> frames;
    QElapsedTimer timer;
    QElapsedTimer wall;
    wall.start();
    // Scroll on until the last page is in and the end of the list is reached.
    while (wall.elapsed() < 60'000) {
        timer.start();
        bar->setValue(bar->value() + 48);
        app.processEvents();
        list.listView()->viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        if (list.hasReachedEnd() && !list.isLoadingMore() && bar->value() >= bar->maximum())
            break;
    }
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) { return frames[size_t(q * (frames.size() - 1))]; };
    std::printf(
        "paged_list_bench: %d of %d conversation rows loaded in %d pages of %d, %zu frames at 1000x800\n",
        int(list.items().size()), kRecords, pagesServed, kPageSize, frames.size());
    bench::report("paged list frame, median", at(0.5), "ms", bench::targets::frameMs);
    bench::report("paged list frame, p95", at(0.95), "ms", bench::targets::frameMs);
    bench::report("paged list frame, max", frames.back(), "ms", bench::targets::frameMs);
    return 0;
}
