#include "data/chat/chat_stream_reader.h"
#include "data/chat/stream_json_module_api.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

// The reader on its own: bytes in, events out, whatever the chunking.
class TstChatStreamReader : public QObject {
    Q_OBJECT

    struct Run {
        QStringList events; // compact JSON of each event, in order
        bool done = false;
        ChatStreamReader::Stats stats;
        QStringList log;
    };

    // Feeds `body` cut at the given positions, then ends the body cleanly
    // unless the end mark stopped it.
    static Run feed(const QByteArray& body, const QList<qsizetype>& cuts, bool cleanEnd = true)
    {
        Run run;
        ChatStreamReader reader(
            [&](const ChatStreamEvent& e) { run.events << QString::fromUtf8(json::dump(e.json())); },
            [&] { run.done = true; });
        reader.setLogger([&](const QString& line) { run.log << line; });
        qsizetype from = 0;
        for (qsizetype cut : cuts) {
            reader.feed(QByteArrayView(body).sliced(from, cut - from));
            from = cut;
        }
        reader.feed(QByteArrayView(body).sliced(from));
        if (cleanEnd)
            reader.finish();
        run.stats = reader.stats();
        return run;
    }

private Q_SLOTS:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("done");

        QTest::newRow("data lines and end mark")
            << QByteArray("data: {\"a\":1}\n\ndata: {\"b\":2}\n\ndata: [DONE]\n\n")
            << QStringList { "{\"a\":1}", "{\"b\":2}" } << true;
        QTest::newRow("crlf line endings")
            << QByteArray("data: {\"a\":1}\r\n\r\ndata: [DONE]\r\n") << QStringList { "{\"a\":1}" } << true;
        QTest::newRow("event line then data line")
            << QByteArray("event: token\ndata: {\"a\":1}\n\n") << QStringList { "{\"a\":1}" } << false;
        QTest::newRow("bare message line then object line")
            << QByteArray("message\n{\"a\":1}\n") << QStringList { "{\"a\":1}" } << false;
        QTest::newRow("message prefix glued to the object")
            << QByteArray("message{\"a\":1}\n") << QStringList { "{\"a\":1}" } << false;
        QTest::newRow("sse fields and comments are skipped")
            << QByteArray("id: 7\n: keep-alive\nretry: 10\ndata: {\"a\":1}\n") << QStringList { "{\"a\":1}" }
            << false;
        QTest::newRow("lines after the end mark are not handled")
            << QByteArray("data: {\"a\":1}\ndata: [DONE]\ndata: {\"b\":2}\n") << QStringList { "{\"a\":1}" }
            << true;
        QTest::newRow("end mark inside reply text is text")
            << QByteArray("data: {\"text\":\"say [DONE] now\"}\ndata: {\"text\":\"data: [DONE]\"}\n")
            << QStringList { "{\"text\":\"say [DONE] now\"}", "{\"text\":\"data: [DONE]\"}" } << false;
        QTest::newRow("multi-byte text survives any cut")
            << QByteArray("data: {\"text\":\"h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80\"}\n")
            << QStringList { QString::fromUtf8("{\"text\":\"h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80\"}") }
            << false;
        QTest::newRow("last line without newline at a clean end")
            << QByteArray("data: {\"a\":1}\ndata: {\"b\":2}") << QStringList { "{\"a\":1}", "{\"b\":2}" }
            << false;
        QTest::newRow("data lines are never joined")
            << QByteArray("data: {\"a\":\ndata: 1}\ndata: {\"c\":3}\n") << QStringList { "{\"c\":3}" }
            << false;
    }

    // Every chunking of the same bytes gives the same events: cut at every
    // single position, and cut into one-byte pieces.
    void framing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, events);
        QFETCH(bool, done);

        const Run whole = feed(body, {});
        QCOMPARE(whole.events, events);
        QCOMPARE(whole.done, done);

        for (qsizetype cut = 1; cut < body.size(); ++cut) {
            const Run split = feed(body, { cut });
            QVERIFY2(split.events == events, qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QCOMPARE(split.done, done);
        }
        QList<qsizetype> everyByte;
        for (qsizetype i = 1; i < body.size(); ++i)
            everyByte << i;
        const Run bytewise = feed(body, everyByte);
        QCOMPARE(bytewise.events, events);
        QCOMPARE(bytewise.done, done);
    }

    void badLinesAreLoggedOnceAndSkipped_data()
    {
        QTest::addColumn<QByteArray>("badLine");
        QTest::addColumn<QString>("counter");
        QTest::newRow("invalid utf-8 in a string")
            << QByteArray("data: {\"text\":\"a\xff\xfe\"}") << "invalidUtf8";
        QTest::newRow("overlong utf-8") << QByteArray("data: {\"text\":\"\xc0\xaf\"}") << "invalidUtf8";
        QTest::newRow("cut json") << QByteArray("data: {\"text\":\"unfinished") << "malformed";
        QTest::newRow("trailing garbage") << QByteArray("data: {\"a\":1} x") << "malformed";
        QTest::newRow("NUL, then another object")
            << QByteArray("data: {\"a\":1}\0{\"b\":2}", 21) << "malformed";
        QTest::newRow("NUL, then garbage") << QByteArray("data: {\"a\":1}\0garbage", 21) << "malformed";
        QTest::newRow("nested past the limit") << QByteArray(
            "data: {\"a\":" + QByteArray(json::maxDepth, '[') + QByteArray(json::maxDepth, ']') + "}")
                                               << "malformed";
        QTest::newRow("nested 200000 deep")
            << QByteArray("data: {\"a\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}")
            << "malformed";
    }
    void badLinesAreLoggedOnceAndSkipped()
    {
        QFETCH(QByteArray, badLine);
        QFETCH(QString, counter);
        const QByteArray body = "data: {\"a\":1}\n" + badLine + "\ndata: {\"b\":2}\n";
        const Run run = feed(body, { body.indexOf('\n') + 5 });
        QCOMPARE(run.events, (QStringList { "{\"a\":1}", "{\"b\":2}" }));
        QCOMPARE(run.log.size(), 1);
        QVERIFY(run.log.first().startsWith(QStringLiteral("[ChatService] Error parsing JSON: ")));
        QCOMPARE(
            counter == QLatin1String("invalidUtf8") ? run.stats.invalidUtf8 : run.stats.malformed, qint64(1));
    }

    // The unfinished line never grows past its cap, however the bytes come:
    // the reader stops and says so once.
    void overlongLineStopsTheReader_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("one piece") << int(ChatStreamReader::maxLineBytes + 10);
        QTest::newRow("many pieces") << 1024 * 1024;
    }
    void overlongLineStopsTheReader()
    {
        QFETCH(int, pieceSize);
        QStringList events;
        QStringList log;
        ChatStreamReader reader(
            [&](const ChatStreamEvent& e) { events << QString::fromUtf8(json::dump(e.json())); }, [] {});
        reader.setLogger([&](const QString& line) { log << line; });
        reader.feed("data: {\"a\":1}\n");
        const QByteArray piece(pieceSize, 'x');
        qint64 fed = 0;
        while (!reader.isStopped() && fed < 3 * ChatStreamReader::maxLineBytes) {
            reader.feed(piece);
            fed += piece.size();
            QVERIFY(reader.bufferedBytes() <= ChatStreamReader::maxLineBytes);
        }
        QVERIFY(reader.overflowed());
        QVERIFY(reader.isStopped());
        QCOMPARE(reader.bufferedBytes(), qsizetype(0));
        reader.feed("\ndata: {\"b\":2}\n");
        QCOMPARE(events, QStringList { QStringLiteral("{\"a\":1}") });
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QStringLiteral("longer than")));
        reader.reset();
        QVERIFY(!reader.overflowed());
    }

    void handlerFailureSkipsOnlyThatEvent()
    {
        QStringList seen;
        QStringList log;
        ChatStreamReader reader(
            [&](const ChatStreamEvent& event) {
                const Json& e = event.json();
                if (e.contains("bad"))
                    throw json::TypeError("bad", "string", e["bad"]);
                seen << QString::fromUtf8(json::dump(e));
            },
            {});
        reader.setLogger([&](const QString& line) { log << line; });
        reader.feed("data: {\"a\":1}\ndata: {\"bad\":3}\ndata: {\"c\":1}\n");
        QCOMPARE(seen, (QStringList { "{\"a\":1}", "{\"c\":1}" }));
        QCOMPARE(reader.stats().rejected, qint64(1));
        QCOMPARE(log.size(), 1);
    }

    void cancelStopsTheRestOfThePiece()
    {
        QStringList seen;
        ChatStreamReader* self = nullptr;
        ChatStreamReader reader(
            [&](const ChatStreamEvent& event) {
                const Json& e = event.json();
                seen << QString::fromUtf8(json::dump(e));
                if (e.contains("stop"))
                    self->cancel();
            },
            {});
        self = &reader;
        reader.feed("data: {\"stop\":1}\ndata: {\"after\":1}\ndata: {\"par");
        reader.feed("tial\":1}\n");
        reader.finish();
        QCOMPARE(seen, QStringList { "{\"stop\":1}" });
        QCOMPARE(reader.bufferedBytes(), qsizetype(0));
    }

    // Token events are read without building the document; anything that is
    // not plainly a token (or has a field of the wrong type) is not.
    void tokenFastPath_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text"); // empty: no token
        QTest::addColumn<bool>("synthesis");
        QTest::addColumn<int>("round"); // -1: none
        QTest::newRow("synthesis") << QByteArray(
            R"({"text":"a\u00e9b","metadata":{"type":"llm_token","isSynthesis":true}})")
                                   << QString::fromUtf8("a\xc3\xa9"
                                                        "b")
                                   << true << -1;
        QTest::newRow("reasoning with round")
            << QByteArray(R"({"text":"r","metadata":{"type":"reasoning_token","roundIndex":2.6}})") << "r"
            << false << 3;
        QTest::newRow("unknown top-level kind")
            << QByteArray(R"({"type":"x","text":"t","metadata":{"type":"llm_token"}})") << "t" << false << -1;
        QTest::newRow("routed by its kind")
            << QByteArray(R"({"type":"message","text":"t","metadata":{"type":"llm_token"}})") << QString()
            << false << -1;
        QTest::newRow("flag of the wrong type")
            << QByteArray(R"({"text":"t","metadata":{"type":"llm_token","isSynthesis":"yes"}})") << QString()
            << false << -1;
        QTest::newRow("empty text") << QByteArray(R"({"text":"","metadata":{"type":"llm_token"}})")
                                    << QString() << false << -1;
        QTest::newRow("another kind")
            << QByteArray(R"({"text":"t","metadata":{"type":"thinking"}})") << QString() << false << -1;
        QTest::newRow("fields in any order, a null round") << QByteArray(
            R"({"metadata":{"roundIndex":null,"isSynthesis":false,"type":"llm_token"},"type":null,"text":"z"})")
                                                           << "z" << false << -1;
        QTest::newRow("metadata not an object")
            << QByteArray(R"({"text":"t","metadata":["type","llm_token"]})") << QString() << false << -1;
        QTest::newRow("text not a string")
            << QByteArray(R"({"text":7,"metadata":{"type":"llm_token"}})") << QString() << false << -1;
    }
    void tokenFastPath()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QFETCH(bool, synthesis);
        QFETCH(int, round);
        // The line alone in its piece, and followed by a long one (then it is
        // read where it lies, with the next line's bytes after it).
        const QByteArray next = "data: {\"pad\":\"" + QByteArray(200, 'x') + "\"}\n";
        for (const QByteArray& piece :
            { QByteArray("data: " + line + "\n"), QByteArray("data: " + line + "\n" + next) }) {
            std::optional<ChatStreamToken> seen;
            QString seenText;
            int events = 0;
            ChatStreamReader reader(
                [&](const ChatStreamEvent& e) {
                    if (events++ > 0)
                        return;
                    seen = e.token();
                    if (seen)
                        seenText = QString::fromUtf8(seen->text.data(), qsizetype(seen->text.size()));
                    QVERIFY(e.json().is_object());
                },
                {});
            reader.feed(piece);
            QCOMPARE(seen.has_value(), !text.isEmpty());
            if (!seen)
                continue;
            QCOMPARE(seenText, text);
            QCOMPARE(seen->isSynthesis, synthesis);
            QCOMPARE(seen->roundIndex.value_or(-1), qint64(round));
        }
    }

    // The fast parser and the reference give the same document for the same
    // bytes, or the fast one refuses and leaves it to the reference.
    void fastParserAgreesWithTheReference_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("object") << QByteArray(R"({"a":1,"b":[true,null]})");
        QTest::newRow("NUL, then another object") << QByteArray("{\"a\":1}\0{\"b\":2}", 15);
        QTest::newRow("NUL, then garbage") << QByteArray("{\"a\":1}\0garbage", 15);
        QTest::newRow("NUL at the end") << QByteArray("{\"a\":1}\0", 8);
        QTest::newRow("NUL inside a string") << QByteArray("{\"a\":\"x\0y\"}", 11);
        QTest::newRow("trailing garbage") << QByteArray(R"({"a":1} x)");
        QTest::newRow("trailing blanks") << QByteArray("{\"a\":1} \t ");
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":{"c":2,"c":3},"a":[4]})");
        // Many keys, one repeated far from its first place: read in time
        // linear in the line by both.
        QByteArray many = "{";
        for (int i = 0; i < 400000; ++i)
            many += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        QTest::newRow("many keys") << (many + R"("k5":"again"})");
    }
    void fastParserAgreesWithTheReference()
    {
        QFETCH(QByteArray, line);
        const stream_json_module::Api* api = stream_json_module::api();
        if (!api)
            QSKIP("the stream JSON module is not built here");
        const std::unique_ptr<stream_json_module::LineParser> fast = api->create();
        const std::optional<Json> reference = json::parse(line);
        const auto result = fast->parse(line.constData(), size_t(line.size()), size_t(line.size()));
        if (result == stream_json_module::LineParser::Result::parsed) {
            QVERIFY2(reference, "the fast parser read what the reference refuses");
            QCOMPARE(json::dump(fast->toJson()), json::dump(*reference));
        }
        // Both sides refuse a NUL, whatever follows it.
        if (line.contains('\0')) {
            QVERIFY(result != stream_json_module::LineParser::Result::parsed);
            QVERIFY(!reference);
        }
    }

    void unfinishedLineIsDroppedWhenTheBodyBreaks()
    {
        const Run run = feed("data: {\"a\":1}\ndata: {\"b\":", {}, false);
        QCOMPARE(run.events, QStringList { "{\"a\":1}" });
        QCOMPARE(run.log.size(), 0);
    }
};

VESK_TEST_MAIN(TstChatStreamReader)
#include "tst_chat_stream_reader.moc"
