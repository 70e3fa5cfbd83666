// Figures of the documents and studio pages: classifying 10,000 file names
// (panel format and raw-text kind; kind labels apart), painting the
// library's first 30 rows once their page came and its tenth page appended
// once the list is scrolled to its end, a search keystroke in the
// library, a keystroke in a 50,000-word manuscript through its session and
// studio frame (the editor view itself not included), and a camera poll
// reply repainting the camera page. Median and worst, each against its
// target. Figures to watch; not a test.

#include "bench_report.h"
#include "data/artifacts/markdown_buffer.h"
#include "features/cameras/camera_environment_page.h"
#include "features/documents/document_row_painter.h"
#include "features/documents/document_rules.h"
#include "features/documents/documents_library_view_model.h"
#include "features/documents/manuscript_editor_session.h"
#include "studio/studio_scaffold.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::report;
using bench::timedRuns;

// Turns the event loop until `done` (false after five seconds).
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with

    // 1. Classifying 10,000 names.
    const char* extensions[]
        = { "pdf", "md", "json", "yml", "log", "zip", "csv", "xlsx", "png", "markdown", "" };
    QList<Document> documents;
    for (int i = 0; i < 10000; ++i) {
        Document d;
        d.fileName = QStringLiteral("File number %1.%2").arg(i).arg(QString::fromLatin1(extensions[i % 11]));
        d.fileType = QStringLiteral("pdf");
        d.mimeType = i % 3 ? QStringLiteral("text/plain") : QStringLiteral("application/zip");
        documents << d;
    }
    int supported = 0;
    report("10,000 names classified (panel format, raw-text kind)",
        timedRuns(30,
            [&] {
                for (const Document& d : documents) {
                    supported += document_rules::formatFor(d).has_value();
                    supported += document_rules::rawTextKindFor(d).has_value();
                }
            }),
        5);
    report("10,000 kind labels",
        timedRuns(30,
            [&] {
                for (const Document& d : documents)
                    supported += document_rules::kindLabel(d).size() > 0;
            }),
        5);

    // 1b. The library's rows: the first 30 painted after their page came
    // (list made, page delivered, first frame grabbed), and a page appended
    // (ten pages of 30 already held).
    {
        auto page = [](int number, int limit) {
            PaginatedResponse<Document> reply;
            for (int i = 0; i < limit; ++i) {
                Document d;
                d.id = QString::number(number * 1000 + i);
                d.fileName = QStringLiteral("Quarterly report %1.pdf").arg(number * 1000 + i);
                d.fileType = QStringLiteral("pdf");
                d.size = 4096 * (i + 1);
                d.tags = QStringList { QStringLiteral("finance"), QStringLiteral("q3") };
                d.createdAt = QDateTime::currentDateTime().addSecs(-3600 * i);
                reply.items << d;
            }
            reply.pagination.page = number;
            reply.pagination.limit = limit;
            reply.pagination.hasNext = true;
            return reply;
        };
        QWidget window;
        window.resize(1280, 800);
        window.show();
        const std::optional<QString> owner = QStringLiteral("owner");
        PaginatedListSettings settings;
        settings.pageSize = 30;
        report("first 30 rows painted after their page",
            timedRuns(20,
                [&] {
                    auto* list = new PaginatedListView<Document>(
                        [&page](int number, int limit) -> QCoro::Task<PaginatedResponse<Document>> {
                            co_return page(number, limit);
                        },
                        [&window, owner](QPainter& p, const QRect& rect, const Document& d, int,
                            const PagedRowState& st) { document_row::paint(p, rect, d, owner, st, &window); },
                        [](const Document& d, int, int) { return document_row::height(d); }, settings,
                        &window);
                    list->resize(1280, 800);
                    list->show();
                    while (list->items().size() < 30)
                        QCoreApplication::processEvents();
                    list->grab();
                    delete list;
                }),
            100);

        // The tenth page appended: nine pages of 30 held, the list scrolled
        // to its end, the page's rows in and the frame painted.
        std::vector<PaginatedResponse<Document>> pages;
        for (int number = 1; number <= 10; ++number)
            pages.push_back(page(number, 30));
        const auto scrollToEnd = [](PaginatedListBase* list) {
            QScrollBar* bar = list->listView()->verticalScrollBar();
            bar->setValue(bar->maximum());
        };
        std::vector<double> appends;
        for (int run = 0; run < 20; ++run) {
            auto* list = new PaginatedListView<Document>(
                [&pages](int number, int) -> QCoro::Task<PaginatedResponse<Document>> {
                    PaginatedResponse<Document> reply = pages.at(std::clamp(number, 1, 10) - 1);
                    co_return reply;
                },
                [&window, owner](QPainter& p, const QRect& rect, const Document& d, int,
                    const PagedRowState& st) { document_row::paint(p, rect, d, owner, st, &window); },
                [](const Document& d, int, int) { return document_row::height(d); }, settings, &window);
            list->resize(1280, 800);
            list->show();
            bool held = waitFor([&] { return list->items().size() >= 30; });
            while (held && list->items().size() < 270) {
                const qsizetype before = list->items().size();
                scrollToEnd(list);
                held = waitFor([&] { return list->items().size() > before; });
                settle();
            }
            if (!held) {
                std::printf("tenth page appended: the list stopped loading at %lld rows\n",
                    static_cast<long long>(list->items().size()));
                delete list;
                break;
            }
            list->grab();
            QElapsedTimer timer;
            timer.start();
            scrollToEnd(list);
            waitFor([&] { return list->items().size() >= 300; });
            list->grab();
            appends.push_back(double(timer.nsecsElapsed()) / 1e6);
            delete list;
        }
        if (!appends.empty())
            report("tenth page appended", bench::Samples { appends }, 16);
    }

    // 2. A search keystroke in the library (the debounce restarts).
    {
        DocumentsServices services;
        DocumentsLibraryViewModel::Hooks hooks;
        hooks.ownerId = [] { return std::optional<QString>(QStringLiteral("owner")); };
        hooks.leaderName = [] { return std::optional<QString>(); };
        DocumentsLibraryViewModel model(false, services, hooks);
        QString typed;
        report("search keystroke",
            timedRuns(200,
                [&] {
                    typed += u'a';
                    model.setSearchText(typed);
                }),
            16);
    }

    // 3. A keystroke in a 50,000-word manuscript, its studio frame included.
    {
        QString text;
        for (int i = 0; i < 50000; ++i)
            text += (i % 12 == 0 ? QStringLiteral("\n\n## Chapter %1\n\n").arg(i / 12) : QString())
                + QStringLiteral("word ");
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes(text.toUtf8()));
        ManuscriptEditorSession session(buffer.get(), nullptr);
        StudioDialogs dialogs;
        StudioScaffold frame(QStringLiteral("Manuscript"), &session, dialogs);
        frame.resize(1280, 800);
        frame.show();
        settle();
        QString current = text;
        report("manuscript keystroke with frame",
            timedRuns(100,
                [&] {
                    current += u'x';
                    buffer->setText(current);
                    settle();
                }),
            16);
    }

    // 4. A camera poll reply repainting the page.
    {
        CameraEnvironmentViewModel::Hooks hooks;
        hooks.personaLayoutId = [] { return std::optional<QString>(QStringLiteral("dashboard.restaurant")); };
        hooks.fetch
            = [](QString) -> QCoro::Task<std::optional<CameraLiveMetrics>> { co_return std::nullopt; };
        CameraEnvironmentPage page(std::nullopt, std::move(hooks));
        page.resize(1280, 800);
        settle();
        report("camera poll reply repaint",
            timedRuns(100,
                [&] {
                    page.render();
                    settle();
                }),
            8);
    }
    std::printf("(%d)\n", supported > 0 ? 1 : 0);
    return 0;
}
