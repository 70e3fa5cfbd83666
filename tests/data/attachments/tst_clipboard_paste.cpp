#include "attachment_test_util.h"
#include "data/attachments/clipboard_paste_service.h"
#include "test_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

class TstClipboardPaste : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    static void setClipboard(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }

    static QList<QUrl> urlsOf(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        return urls;
    }

private Q_SLOTS:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QDir(ClipboardPasteService::pasteFolder()).removeRecursively();
        QGuiApplication::clipboard()->clear();
    }

    void mimeFromExtension_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("mime");
        QTest::newRow("pdf") << "pdf"
                             << "application/pdf";
        QTest::newRow("upper case") << "JPG"
                                    << "image/jpeg";
        QTest::newRow("jpeg") << "jpeg"
                              << "image/jpeg";
        QTest::newRow("docx") << "docx"
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        QTest::newRow("pptx") << "pptx"
                              << "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        QTest::newRow("heic") << "heic"
                              << "image/heic";
        QTest::newRow("mov") << "mov"
                             << "video/quicktime";
        QTest::newRow("csv") << "csv"
                             << "text/csv";
        QTest::newRow("unknown") << "xyz"
                                 << "application/octet-stream";
        QTest::newRow("empty") << ""
                               << "application/octet-stream";
    }
    void mimeFromExtension()
    {
        QFETCH(QString, ext);
        QFETCH(QString, mime);
        QCOMPARE(ClipboardPasteService::mimeFromExtension(ext), mime);
    }

    void copiedFilesComeFirst()
    {
        const QString a = writeFile(*_dir, QStringLiteral("a.PDF"), QByteArray("12345"));
        const QString b = writeFile(*_dir, QStringLiteral("notes"), QByteArray("xy"));
        const QString c = writeFile(*_dir, QStringLiteral("c.csv"), QByteArray("1,2"));
        auto* data = new QMimeData;
        data->setUrls(urlsOf({ a, _dir->filePath(QStringLiteral("missing.txt")), _dir->path(), b, c }));
        data->setImageData(noiseImage(20, 20));
        setClipboard(data);

        const QList<PastedFile> files = runTask(ClipboardPasteService::read(2));
        // Only existing files count toward the two wanted; the image is ignored.
        QCOMPARE(files.size(), 2);
        QCOMPARE(
            files.at(0), (PastedFile { a, QStringLiteral("a.PDF"), QStringLiteral("application/pdf"), 5 }));
        QCOMPARE(files.at(1), (PastedFile { b, QStringLiteral("notes"), std::nullopt, 2 }));
        QVERIFY(!QFileInfo::exists(ClipboardPasteService::pasteFolder()));
    }

    void copiedImageBecomesAPngFile()
    {
        const QImage image = noiseImage(64, 48);
        auto* data = new QMimeData;
        data->setImageData(image);
        setClipboard(data);

        const QList<PastedFile> files = runTask(ClipboardPasteService::read(5));
        QCOMPARE(files.size(), 1);
        const PastedFile f = files.first();
        QVERIFY2(QRegularExpression(QStringLiteral("^pasted-image-\\d{13}\\.png$")).match(f.name).hasMatch(),
            qPrintable(f.name));
        QCOMPARE(QFileInfo(f.path).absolutePath(), QDir(ClipboardPasteService::pasteFolder()).absolutePath());
        QCOMPARE(f.mimeType, std::optional<QString>(QStringLiteral("image/png")));
        QCOMPARE(f.size, QFileInfo(f.path).size());
        QImage back(f.path, "PNG");
        QCOMPARE(back.size(), image.size());
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
    }

    void pngBytesOnTheClipboardAreKeptAsTheyAre()
    {
        const QByteArray png = encoded(noiseImage(16, 16), "PNG");
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        setClipboard(data);
        const QList<PastedFile> files = runTask(ClipboardPasteService::read(1));
        QCOMPARE(files.size(), 1);
        QFile written(files.first().path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), png);
    }

    void oldPastesArePrunedAtTheNextImagePaste()
    {
        const QString folder = ClipboardPasteService::pasteFolder();
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir holder;
        auto aged = [&](const QString& name, int hoursAgo) {
            const QString path = QDir(folder).filePath(name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("old");
            f.flush();
            f.setFileTime(
                QDateTime::currentDateTimeUtc().addSecs(-hoursAgo * 3600), QFileDevice::FileModificationTime);
            f.close();
            return path;
        };
        const QString twoDays = aged(QStringLiteral("pasted-image-1.png"), 48);
        const QString anyName = aged(QStringLiteral("other.bin"), 30);
        const QString recent = aged(QStringLiteral("pasted-image-2.png"), 2);

        // A paste of files leaves the folder alone.
        auto* files = new QMimeData;
        files->setUrls(urlsOf({ writeFile(*_dir, QStringLiteral("x.txt"), "x") }));
        setClipboard(files);
        runTask(ClipboardPasteService::read(1));
        QVERIFY(QFileInfo::exists(twoDays));

        auto* image = new QMimeData;
        image->setImageData(noiseImage(8, 8));
        setClipboard(image);
        QCOMPARE(runTask(ClipboardPasteService::read(1)).size(), 1);
        QVERIFY(!QFileInfo::exists(twoDays));
        QVERIFY(!QFileInfo::exists(anyName));
        QVERIFY(QFileInfo::exists(recent));
    }

    void nothingUsable_data()
    {
        QTest::addColumn<int>("maxFiles");
        QTest::addColumn<bool>("withText");
        QTest::newRow("text only") << 5 << true;
        QTest::newRow("empty clipboard") << 5 << false;
        QTest::newRow("no files wanted") << 0 << true;
    }
    void nothingUsable()
    {
        QFETCH(int, maxFiles);
        QFETCH(bool, withText);
        auto* data = new QMimeData;
        if (withText)
            data->setText(QStringLiteral("just words"));
        if (maxFiles == 0)
            data->setImageData(noiseImage(8, 8));
        setClipboard(data);
        QVERIFY(runTask(ClipboardPasteService::read(maxFiles)).isEmpty());
        QVERIFY(!QFileInfo::exists(ClipboardPasteService::pasteFolder()));
    }

    void remoteUrlsAreNotFiles()
    {
        auto* data = new QMimeData;
        data->setUrls({ QUrl(QStringLiteral("https://example.com/a.pdf")) });
        setClipboard(data);
        QVERIFY(runTask(ClipboardPasteService::read(3)).isEmpty());
    }
};

VESK_TEST_MAIN(TstClipboardPaste)
#include "tst_clipboard_paste.moc"
