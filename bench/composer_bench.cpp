// The composer's two speed figures: a key press in a bar that holds a long
// draft, and pasting a 12-megapixel picture (staged with its preview while
// the event loop stays free).

#include "base/async.h"
#include "bench_report.h"
#include "data/attachments/attachment_staging_controller.h"
#include "ui/composer/attachment_strip.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

QCoro::Task<Attachment> noUpload(Attachment a, FileUploadService::ProgressCallback)
{
    co_return a.copyWith({ .url = QStringLiteral("https://files.example/") + a.fileName,
        .uploadStatus = UploadStatus::success });
}

QString longDraft()
{
    QString text;
    const QString sentence = QStringLiteral("The quarterly plan covers outreach, budgets and the launch. ");
    while (text.size() < 5000)
        text += sentence;
    return text.left(5000);
}

// A photo-like 4000 × 3000 picture (smooth colour with a little grain).
QImage photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(0.6, QColor(230, 200, 150));
    sky.setColorAt(1, QColor(60, 120, 40));
    painter.fillRect(image.rect(), sky);
    painter.end();
    quint32 seed = 7;
    for (int y = 0; y < image.height(); y += 3) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); x += 5) {
            seed = seed * 1664525u + 1013904223u;
            line[x] ^= (seed >> 24) & 0x0F0F0F;
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with

    // 1. Key press with a 5,000-character draft: the key handled and the bar
    //    repainted, measured per key.
    {
        Composer composer;
        ComposerInputs inputs;
        inputs.wide = true;
        composer.setInputs(inputs);
        composer.resize(720, 220);
        composer.show();
        QApplication::processEvents();
        InputBar* bar = composer.bar();
        bar->setText(longDraft());
        QApplication::processEvents();
        bar->field()->setFocus();
        std::vector<double> times;
        QElapsedTimer timer;
        for (int i = 0; i < 120; ++i) {
            timer.start();
            QTest::keyClick(bar->field(), Qt::Key_A);
            composer.repaint();
            QApplication::processEvents();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("key press with a %d-character draft: median %.2f ms, worst %.2f ms over %zu keys\n",
            int(bar->text().size()), times[times.size() / 2], times.back(), times.size());
        bench::report("key press repaint, 95th percentile", times[times.size() * 95 / 100], "ms",
            bench::targets::frameMs);
    }

    // 2. Pasting a 12-megapixel picture: the longest stretch the event loop
    //    is blocked until the staged tile shows its preview.
    {
        InputBar bar;
        bar.setUploader(&noUpload);
        bar.resize(720, 200);
        bar.show();
        QApplication::processEvents();
        const QImage picture = photo();
        auto* mime = new QMimeData;
        mime->setImageData(picture);
        QGuiApplication::clipboard()->setMimeData(mime);
        QApplication::processEvents();

        double longest = 0;
        QElapsedTimer gap;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);
            gap.start();
        });
        QElapsedTimer total;
        total.start();
        gap.start();
        ticker.start();
        runDetached(bar.handlePaste());
        bool previewShown = false;
        while (total.elapsed() < 20'000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const QList<Attachment> staged = bar.staging()->attachments();
            if (!staged.isEmpty() && staged.first().localPath) {
                const QString path = *staged.first().localPath;
                if (!AttachmentThumbnails::instance().thumbnail(path, 64).isNull()) {
                    previewShown = true;
                    break;
                }
            }
        }
        ticker.stop();
        std::printf("12-megapixel paste: %s after %lld ms\n", previewShown ? "preview staged" : "NO preview",
            static_cast<long long>(total.elapsed()));
        bench::report("12-megapixel paste, longest block of the event loop", longest, "ms", 16.0);
    }
    return 0;
}
