#include "attachment_test_util.h"
#include "data/attachments/image_compression.h"
#include "test_environment.h"

#include <QApplication>
#include <QImageReader>
#include <QTest>

namespace {

// The image a JPEG or PNG byte string decodes to, with its stored
// orientation applied.
QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

QByteArray formatOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

// A smooth picture: small when encoded, whatever its size.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, 128);
    }
    return image;
}

// A JPEG with an Exif block whose orientation tag says "rotate 90° clockwise
// to display" (value 6).
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto u16 = [&](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            tiff.append(char((v >> (8 * i)) & 0xff));
    };
    u16(1); // one entry
    u16(0x0112); // Orientation
    u16(3); // SHORT
    u32(1);
    u16(orientation);
    u16(0);
    u32(0); // no next directory
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    const int length = app1.size() + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff));
    segment += app1;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

class TstImageCompression : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
    void leavesImagesWithinBothLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("full-HD PNG") << encoded(gradient(1920, 1080), "PNG");
        QTest::newRow("exactly 2600 wide") << encoded(gradient(2600, 400), "PNG");
        QTest::newRow("small JPEG") << encoded(gradient(800, 600), "JPEG", 90);
        QTest::newRow("not an image") << QByteArray(5000, 'z');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated header") << encoded(gradient(4000, 3000), "PNG").left(40);
    }
    void leavesImagesWithinBothLimits()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!image_compression::compressImageForChatAttachment(bytes).has_value());
    }

    void shrinksAndReencodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("4000 x 3000 photo") << encoded(gradient(4000, 3000), "JPEG", 95) << QSize(2600, 1950);
        QTest::newRow("wide image under the byte limit")
            << encoded(gradient(3000, 1000), "PNG") << QSize(2600, 867);
        QTest::newRow("tall image") << encoded(gradient(1000, 3000), "PNG") << QSize(867, 2600);
        QTest::newRow("one pixel high stays one pixel")
            << encoded(gradient(6000, 1), "PNG") << QSize(2600, 1);
        // Over 3.5 MB but small enough: re-encoded at the same size.
        QTest::newRow("heavy PNG within 2600 px")
            << encoded(noiseImage(1400, 1000), "PNG") << QSize(1400, 1000);
        // The stored orientation is applied before the size is taken.
        QTest::newRow("rotated by its metadata")
            << withExifOrientation(encoded(gradient(3000, 1000), "JPEG", 90), 6) << QSize(867, 2600);
    }
    void shrinksAndReencodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const auto result = image_compression::compressImageForChatAttachment(bytes);
        QVERIFY(result.has_value());
        QCOMPARE(formatOf(*result), QByteArray("jpeg"));
        QVERIFY(result->size() <= image_compression::maxBytes);
        QCOMPARE(decode(*result).size(), size);
    }

    void transparentAreasBecomeWhite()
    {
        QImage image(3000, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const auto result = image_compression::compressImageForChatAttachment(encoded(image, "PNG"));
        QVERIFY(result.has_value());
        const QColor c = decode(*result).pixelColor(10, 10);
        QVERIFY2(c.red() > 240 && c.green() > 240 && c.blue() > 240, qPrintable(c.name()));
    }

    void lowersQualityUntilItFits_data()
    {
        // Noise hardly compresses, so its JPEG size grows with the pixel
        // count: these sizes need 82, 70 and 60 to fit in 3.5 MB.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("quality");
        QTest::newRow("fits at 82") << QSize(2000, 1500) << 82;
        QTest::newRow("fits at 70") << QSize(2600, 2200) << 70;
        QTest::newRow("fits at 60") << QSize(2600, 2600) << 60;
    }
    void lowersQualityUntilItFits()
    {
        QFETCH(QSize, size);
        QFETCH(int, quality);
        const QImage noise = noiseImage(size.width(), size.height());
        const QByteArray png = encoded(noise, "PNG");
        QVERIFY(png.size() > image_compression::maxBytes);
        const auto result = image_compression::compressImageForChatAttachment(png);
        QVERIFY(result.has_value());
        QVERIFY(result->size() <= image_compression::maxBytes);
        QCOMPARE(*result, encoded(noise, "JPEG", quality));
    }

    void jpegName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("jpeg");
        QTest::newRow("png") << "photo.png"
                             << "photo.jpg";
        QTest::newRow("no extension") << "notes"
                                      << "notes.jpg";
        QTest::newRow("two dots") << "a.b.heic"
                                  << "a.b.jpg";
        QTest::newRow("leading dot kept") << ".hidden"
                                          << ".hidden.jpg";
    }
    void jpegName()
    {
        QFETCH(QString, name);
        QFETCH(QString, jpeg);
        QCOMPARE(image_compression::jpegNameFor(name), jpeg);
    }

    void attachmentGetsCompressedCopyOffTheEventLoop()
    {
        const QString path
            = writeFile(_dir, QStringLiteral("wide.png"), encoded(gradient(3000, 1000), "PNG"));
        const Attachment original = Attachment::fromLocalFile(QStringLiteral("wide.png"),
            QStringLiteral("id-7"), path, QStringLiteral("image/png"), QFileInfo(path).size());

        std::optional<Attachment> result;
        auto run = [](Attachment a, std::optional<Attachment>* out) -> QCoro::Task<> {
            *out = co_await compressAttachmentIfImage(std::move(a));
        };
        run(original, &result);
        // The pixel work is elsewhere: the call returned before it ended.
        QVERIFY(!result.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);

        QCOMPARE(result->id, QStringLiteral("id-7"));
        QCOMPARE(result->fileType, AttachmentFileType::IMAGE);
        QCOMPARE(result->fileName, QStringLiteral("wide.jpg"));
        QCOMPARE(result->mimeType, QStringLiteral("image/jpeg"));
        QVERIFY(result->localPath && *result->localPath != path);
        QVERIFY(result->localPath->startsWith(QDir(PlatformFolders::temporary()).absolutePath()));
        QFile written(*result->localPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QCOMPARE(result->size, qint64(bytes.size()));
        QCOMPARE(decode(bytes).size(), QSize(2600, 867));
        // The original stays where it was.
        QVERIFY(QFileInfo::exists(path));
    }

    void attachmentLeftAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("withPath");
        QTest::newRow("not an image") << "doc.pdf"
                                      << "application/pdf" << true << true;
        QTest::newRow("small image") << "small.png"
                                     << "image/png" << true << true;
        QTest::newRow("no local path") << "p.png"
                                       << "image/png" << true << false;
        QTest::newRow("file gone") << "gone.png"
                                   << "image/png" << false << true;
    }
    void attachmentLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(bool, withFile);
        QFETCH(bool, withPath);
        QString path = _dir.filePath(name);
        if (withFile) {
            // A large picture in a file whose type says it is no image must
            // not be touched either.
            const QImage image
                = mime == QLatin1String("application/pdf") ? gradient(4000, 3000) : gradient(200, 100);
            path = writeFile(_dir, name, encoded(image, "PNG"));
        }
        Attachment a = Attachment::fromLocalFile(name, QStringLiteral("id"), path, mime, 1);
        if (!withPath)
            a.localPath.reset();
        QStringList lines;
        setDebugPrint([&](const QString& line) { lines << line; });
        const Attachment result = runTask(compressAttachmentIfImage(a));
        setDebugPrint({});
        QCOMPARE(result, a);
        const bool logged
            = !lines.filter(QStringLiteral("[ImageCompression] compression failed, using original: "))
                   .isEmpty();
        QCOMPARE(logged, !withFile);
    }
};

VESK_TEST_MAIN(TstImageCompression)
#include "tst_image_compression.moc"
