#include "net/strict_http_reader.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

struct Reading {
    bool whole = false;
    QByteArray body;
    QString error;
};

// Reads `reply` cut into pieces at `cuts` (ascending offsets), then closes.
Reading readCut(const QByteArray& reply, bool headRequest, const QList<qsizetype>& cuts)
{
    StrictHttpReader reader(headRequest);
    Reading result;
    qsizetype from = 0;
    bool fed = true;
    for (qsizetype at : cuts + QList<qsizetype> { reply.size() }) {
        fed = reader.feed(QByteArrayView(reply).sliced(from, at - from));
        result.body += reader.takeBody();
        from = at;
        if (!fed)
            break;
    }
    result.whole = fed && reader.closed();
    result.body += reader.takeBody();
    result.error = reader.error();
    return result;
}

QString describe(const Reading& r)
{
    return (r.whole ? QStringLiteral("whole: ")
                    : QStringLiteral("broken (") + r.error + QStringLiteral("): "))
        + QString::fromLatin1(r.body.left(80));
}

const QByteArray ok = "HTTP/1.1 200 OK\r\n";
const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

// A chunk size line of `size` bytes (without its line end) for a 5-byte chunk.
QByteArray sizeLine(qsizetype size)
{
    return "5;pad=" + QByteArray(size - 6, 'x');
}

} // namespace

// The strict reader's framings on bytes alone: each reply gives one body or
// one error, the same whether its bytes arrive at once, a byte at a time or
// cut in two anywhere.
class TstStrictHttpReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framings_data()
    {
        QTest::addColumn<QByteArray>("reply"); // every byte the server sends before its close
        QTest::addColumn<bool>("headRequest");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("body"); // when whole

        const auto whole = [](const char* name, const QByteArray& reply, const QByteArray& body,
                               bool head = false) { QTest::newRow(name) << reply << head << true << body; };
        const auto broken = [](const char* name, const QByteArray& reply, bool head = false) {
            QTest::newRow(name) << reply << head << false << QByteArray();
        };

        whole("chunks", chunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world");
        whole("chunk extension, trailer, upper-case size",
            chunked + "5;n=1\r\nhello\r\n1A\r\n" + QByteArray(26, 'z') + "\r\n0\r\nX-Sum: 1\r\n\r\n",
            "hello" + QByteArray(26, 'z'));
        whole("length", ok + "Content-Length: 5\r\n\r\nhello", "hello");
        whole("HTTP/1.0 with a length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello");
        whole("ended by the close", ok + "\r\nhello", "hello");
        whole("interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nhi",
            "hi");
        whole("HEAD with a length", ok + "Content-Length: 5\r\n\r\n", "", true);
        whole("no content", "HTTP/1.1 204 No Content\r\n\r\n", "");

        // Surplus: the exchange is one answer and then the close.
        broken("length, then more bytes", ok + "Content-Length: 5\r\n\r\nhello, and 28 bytes more here");
        broken("length, then a line end", ok + "Content-Length: 5\r\n\r\nhello\r\n");
        broken("last chunk, then more bytes", chunked + "5\r\nhello\r\n0\r\n\r\nextra");
        broken("HEAD, then a body", ok + "Content-Length: 5\r\n\r\nhello", true);
        broken("no content, then a body", "HTTP/1.1 204 No Content\r\n\r\nhello");

        // Transfer-Encoding is a list whose empty elements are no codings;
        // beside a length or in an HTTP/1.0 answer it is a conflict.
        whole("chunked, then an empty element",
            ok + "Transfer-Encoding: chunked,\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello");
        whole("empty elements around chunked",
            ok + "Transfer-Encoding: , chunked , ,\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello");
        whole("chunked in a second field",
            ok + "Transfer-Encoding: ,\r\nTransfer-Encoding: chunked,\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
            "hello");
        // The request asks for no coding: chunked, once, is the only one an
        // answer may use, in one field or spread over several.
        broken("gzip", ok + "Transfer-Encoding: gzip\r\n\r\n\x1f\x8b\x08\x00hello");
        broken("chunked, then gzip", ok + "Transfer-Encoding: chunked, gzip\r\n\r\n5\r\nhello");
        broken("gzip, then chunked in a second field",
            ok + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        broken("chunked twice",
            ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        broken("an unknown coding", ok + "Transfer-Encoding: identity-x\r\n\r\nhello");
        broken("no coding named", ok + "Transfer-Encoding: ,\r\n\r\nhello");
        broken("chunked beside a length",
            ok + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        broken("a length beside chunked",
            ok + "Content-Length: 13\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        broken("chunked in HTTP/1.0",
            "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");

        // A chunk size line may be exactly as long as the limit, never longer.
        whole("size line at the limit",
            chunked + sizeLine(StrictHttpReader::maxChunkLineBytes) + "\r\nhello\r\n0\r\n\r\n", "hello");
        whole("size line at the limit, bare line feed",
            chunked + sizeLine(StrictHttpReader::maxChunkLineBytes) + "\nhello\r\n0\r\n\r\n", "hello");
        broken("size line one past the limit",
            chunked + sizeLine(StrictHttpReader::maxChunkLineBytes + 1) + "\r\nhello\r\n0\r\n\r\n");
        broken("size line at the limit with a stray CR",
            chunked + sizeLine(StrictHttpReader::maxChunkLineBytes) + "\r\r\nhello\r\n0\r\n\r\n");

        // Broken framing is never a shorter body.
        broken("size one more than the chunk", chunked + "6\r\nhello\r\n0\r\n\r\n");
        broken("size smaller than the data", chunked + "3\r\nhello\r\n0\r\n\r\n");
        broken("size line not a size", chunked + "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n");
        broken("close after a whole chunk", chunked + "5\r\nhello\r\n");
        broken("close before the end of the trailer", chunked + "5\r\nhello\r\n0\r\n");
        broken("length, short", ok + "Content-Length: 10\r\n\r\nhello");
        broken("length not a number", ok + "Content-Length: 5x\r\n\r\nhello");
        broken("lengths that differ", ok + "Content-Length: 5, 6\r\n\r\nhello");
        broken("head cut short", ok + "Content-Type: te");
        broken("not HTTP", "SSH-2.0-OpenSSH\r\n\r\n");
    }
    void framings()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, headRequest);
        QFETCH(bool, whole);
        QFETCH(QByteArray, body);

        const Reading once = readCut(reply, headRequest, {});
        QVERIFY2(once.whole == whole, qPrintable(describe(once)));
        if (whole)
            QCOMPARE(once.body, body);
        else
            QVERIFY(!once.error.isEmpty());

        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at < reply.size(); ++at)
            everyByte << at;
        const Reading dripped = readCut(reply, headRequest, everyByte);
        QVERIFY2(dripped.whole == whole && dripped.body == once.body, qPrintable(describe(dripped)));

        for (qsizetype at = 1; at < reply.size(); ++at) {
            const Reading cut = readCut(reply, headRequest, { at });
            QVERIFY2(cut.whole == whole && cut.body == once.body,
                qPrintable(QStringLiteral("cut at %1: ").arg(at) + describe(cut)));
        }
    }
};

VESK_TEST_MAIN(TstStrictHttpReader)
#include "tst_strict_http_reader.moc"
