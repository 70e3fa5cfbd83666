#include "fake_host.h"
#include "fake_wait.h"
#include "net/remote_image_loader.h"
#include "platform/image_decode.h"
#include "test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <array>

namespace {

QByteArray encoded(const char* format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray svg(const QByteArray& prolog, const QByteArray& text)
{
    return prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\"><text>" + text
        + "</text></svg>";
}

// `data` as a gzip stream (a compressed SVG file).
QByteArray gzipped(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    const QByteArray zlib = qCompress(data, 9);
    QByteArray out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += zlib.mid(6, zlib.size() - 10); // the raw deflate stream
    for (const quint32 v : { crc, quint32(data.size()) }) {
        for (int shift = 0; shift < 32; shift += 8)
            out += char((v >> shift) & 0xFF);
    }
    return out;
}

} // namespace

// Pictures from outside are read as raster images only: an SVG, whose XML
// reader expands the entities it declares, is never decoded.
class TstOutsideImage : public QObject {
    Q_OBJECT

    FakeHost _host;

private Q_SLOTS:
    void initTestCase() { QVERIFY(_host.start()); }

    void onlyRasterPicturesAreRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("vector");
        QTest::addColumn<QSize>("size"); // empty: not read
        const QByteArray entity = "<!DOCTYPE svg [<!ENTITY a \"" + QByteArray(4000, 'A') + "\">]>";
        QTest::newRow("an SVG using an entity")
            << svg(entity, QByteArray("&a;").repeated(10)) << true << QSize();
        QTest::newRow("a plain SVG") << svg({}, "hello") << true << QSize();
        QTest::newRow("an SVG with an XML declaration")
            << svg("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "hello") << true << QSize();
        QTest::newRow("a compressed SVG") << gzipped(svg(entity, "&a;")) << true << QSize();
        QTest::newRow("PNG") << encoded("PNG") << false << QSize(6, 4);
        QTest::newRow("JPEG") << encoded("JPEG") << false << QSize(6, 4);
        QTest::newRow("no picture") << QByteArray("plain text") << false << QSize();
    }
    void onlyRasterPicturesAreRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, vector);
        QFETCH(QSize, size);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QCOMPARE(image_decode::readsVectorDocument(reader), vector);
        const QImage image = image_decode::fromData(bytes).image;
        QCOMPARE(image.isNull(), size.isEmpty());
        if (!size.isEmpty())
            QCOMPARE(image.size(), size);
    }

    // The loader of pictures from outside addresses gives no picture for an
    // SVG, whatever type the server names.
    void remotePicturesAreNotReadAsSvg()
    {
        const QByteArray bytes = svg("<?xml version=\"1.0\"?>", "hello");
        _host.onReply("GET", "/a.svg", FakeReply::text(200, bytes, "image/svg+xml"));
        _host.onReply("GET", "/b.png", FakeReply::text(200, bytes, "image/png"));
        RemoteImageLoader loader;
        for (const char* path : { "/a.svg", "/b.png" }) {
            bool told = false;
            QImage image;
            loader.fetch(_host.url(QString::fromLatin1(path)), this, [&](const QImage& picture) {
                told = true;
                image = picture;
            });
            QVERIFY(fakeWaitFor([&] { return told; }));
            QVERIFY2(image.isNull(), path);
        }
        QCOMPARE(_host.count("GET", "/a.svg"), 1);
    }
};

VESK_TEST_MAIN(TstOutsideImage)

#include "tst_outside_image.moc"
