#include "claimed_size_jpeg.h"
#include "platform/image_decode.h"
#include "test_environment.h"

#include <QBuffer>
#include <QTest>

namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TstImageDecode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The size a picture declares decides before any decoding: past the
    // budget nothing is decoded, whatever few bytes carry the claim; within
    // it the picture is decoded at about the size asked for, never enlarged.
    void declaredSizeIsCheckedFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("fitIn");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QSize>("size");
        const QSize tile(112, 112);
        const int none = int(image_decode::Failure::none);
        const int tooLarge = int(image_decode::Failure::tooLarge);
        QTest::newRow("progressive, claims 5780 x 5780")
            << claimedSizeJpeg(QSize(5780, 5780), true) << tile << tooLarge << QSize(0, 0);
        QTest::newRow("baseline, one row past the budget")
            << claimedSizeJpeg(QSize(6000, 4001), false) << tile << tooLarge << QSize(0, 0);
        QTest::newRow("baseline, at the budget, decoded scaled")
            << claimedSizeJpeg(QSize(6000, 4000), false) << tile << none << QSize(112, 74);
        QTest::newRow("picture, fitted") << png(QSize(400, 200)) << QSize(100, 100) << none << QSize(100, 50);
        QTest::newRow("picture, not enlarged") << png(QSize(40, 20)) << tile << none << QSize(40, 20);
        QTest::newRow("picture, no box") << png(QSize(400, 200)) << QSize() << none << QSize(400, 200);
        QTest::newRow("not a picture") << QByteArray("<html>502</html>") << tile
                                       << int(image_decode::Failure::notAPicture) << QSize(0, 0);
        QTest::newRow("nothing") << QByteArray() << tile << int(image_decode::Failure::notAPicture)
                                 << QSize(0, 0);
    }
    void declaredSizeIsCheckedFirst()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, fitIn);
        QFETCH(int, failure);
        QFETCH(QSize, size);
        QVERIFY(!bytes.isNull() || failure != int(image_decode::Failure::none));
        const image_decode::Decoded decoded = image_decode::fromData(bytes, fitIn);
        QCOMPARE(int(decoded.failure), failure);
        QCOMPARE(decoded.image.size(), size);
        if (decoded.failure == image_decode::Failure::tooLarge) {
            const QString sentence = image_decode::tooLargeText(decoded.declared);
            QVERIFY2(sentence.contains(QStringLiteral("24 megapixels")), qPrintable(sentence));
        }
    }
};

VESK_TEST_MAIN(TstImageDecode)
#include "tst_image_decode.moc"
