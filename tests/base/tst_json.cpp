#include "base/json.h"
#include "base/json_object_builder.h"
#include "base/json_text_writer.h"
#include "test_environment.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <limits>

class TstJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsKeyOrderAndIntegerKind()
    {
        auto v = json::parse(QByteArray(R"({"z":60,"a":60.0,"m":[1,2]})"));
        QVERIFY(v);
        QCOMPARE(json::dump(*v), QByteArray(R"({"z":60,"a":60.0,"m":[1,2]})"));
        QVERIFY((*v)["z"].is_number_integer());
        QVERIFY((*v)["a"].is_number_float());
    }

    // The writer is the JSON library's compact form byte for byte, including
    // the escapes, numbers of every kind and text that is not UTF-8.
    void dumpWritesWhatTheLibraryWrites_data()
    {
        QTest::addColumn<QByteArray>("text"); // a string value's raw bytes, or a document
        QTest::addColumn<bool>("isDocument");
        QTest::newRow("plain") << QByteArray("plain words") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("quotes and backslashes") << QByteArray("say \"hi\" \\ C:\\path\\") << false;
        QTest::newRow("short escapes") << QByteArray("a\bb\tc\nd\fe\rf") << false;
        QTest::newRow("other control characters")
            << QByteArray("\x01\x1f\x7f", 3) + QByteArray(1, '\0') << false;
        QTest::newRow("two, three and four bytes")
            << QByteArray("caf\xc3\xa9 \xe0\xa5\xa7 \xf0\x9f\x98\x80") << false;
        QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << false;
        QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("cut at the end") << QByteArray("ok \xe2\x82") << false;
        QTest::newRow("nested document")
            << QByteArray("{\"b\":[1,-2,3.5,1e300,-0.0,18446744073709551615,true,false,null,{}],"
                          "\"a\":{\"x\":[]},\"t\\n\":\"\\u00e9\\\"\",\"s\":\"\"}")
            << true;
        QTest::newRow("scalar number") << QByteArray("0.1") << true;
        // Texts whose escapes take far more room than the text itself.
        QTest::newRow("long run of control characters") << QByteArray(5000, '\x01') << false;
        QTest::newRow("long text, an escape every third byte") << QByteArray("ab\n").repeated(3000) << false;
        QTest::newRow("long text of escapes and multi-byte sequences")
            << QByteArray("caf\xc3\xa9\t\"\\").repeated(1500) << false;
        QTest::newRow("bad byte after many escapes") << QByteArray("\"").repeated(2000) + "\x80" << false;
    }
    void dumpWritesWhatTheLibraryWrites()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isDocument);
        const Json value = isDocument ? Json::parse(text.toStdString()) : Json(text.toStdString());
        const std::string expected = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        QCOMPARE(json::dump(value), QByteArray::fromStdString(expected));
        // The same inside an object and an array.
        const Json wrapped = Json { { "k", value }, { "list", Json::array({ value, value }) } };
        QCOMPARE(json::dump(wrapped),
            QByteArray::fromStdString(wrapped.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }

    // Long plain runs are passed over several bytes at a time: a byte that
    // needs escaping or checking is found wherever it falls among them.
    // Text written piece by piece is what the value the pieces make dumps
    // to: nesting, empty objects, keys and strings that need escapes or
    // replacements, the integer limits; a writer taken from starts again.
    void textWriterWritesWhatDumpWrites()
    {
        const std::string badUtf8("a\xC0\xAFz", 4);
        const QString loneSurrogate = QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y");
        json::TextWriter text;
        for (int round = 0; round < 2; ++round) {
            text.beginObject()
                .key("q\"k\\")
                .string(QStringLiteral("tab\t\u00e9 \U0001F600"))
                .key("inner")
                .beginObject()
                .key("empty")
                .beginObject()
                .endObject()
                .key("min")
                .integer(std::numeric_limits<qint64>::min())
                .key("max")
                .integer(std::numeric_limits<qint64>::max())
                .key("zero")
                .integer(0)
                .endObject()
                .key("yes")
                .boolean(true)
                .key("no")
                .boolean(false)
                .key(badUtf8)
                .string(badUtf8)
                .key("lone")
                .string(loneSurrogate)
                .endObject();
            Json value = Json::object();
            value["q\"k\\"] = json::toStd(QStringLiteral("tab\t\u00e9 \U0001F600"));
            value["inner"] = Json::object();
            value["inner"]["empty"] = Json::object();
            value["inner"]["min"] = std::numeric_limits<qint64>::min();
            value["inner"]["max"] = std::numeric_limits<qint64>::max();
            value["inner"]["zero"] = 0;
            value["yes"] = true;
            value["no"] = false;
            value[badUtf8] = badUtf8;
            value["lone"] = json::toStd(loneSurrogate);
            QCOMPARE(text.take(), json::dump(value));
        }
    }

    // Text given as UTF-16 is converted as it is written: each kind of unit
    // at each place of the sixteen-unit steps and after them, long runs that outgrow the room
    // made at first, and text that is not valid UTF-16 (written as toStd()
    // writes it, and said so).
    void textWriterConvertsUtf16AsToStdDoes_data()
    {
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char*, QString>> units { { "quote", QStringLiteral("\"") },
            { "backslash", QStringLiteral("\\") }, { "newline", QStringLiteral("\n") },
            { "NUL", QString(QChar(0)) }, { "unit separator", QString(QChar(0x1F)) },
            { "DEL", QString(QChar(0x7F)) }, { "U+0080", QString(QChar(0x80)) },
            { "U+00FF", QString(QChar(0xFF)) }, { "U+0100", QString(QChar(0x100)) },
            { "U+07FF", QString(QChar(0x7FF)) }, { "U+0800", QString(QChar(0x800)) },
            { "U+FFFF", QString(QChar(0xFFFF)) }, { "pair", QStringLiteral("\U0001F600") },
            { "lone high", QString(QChar(0xD83D)) }, { "lone low", QString(QChar(0xDE00)) },
            { "reversed pair", QString(QChar(0xDE00)) + QChar(0xD83D) } };
        for (const int at : { 0, 7, 8, 15, 16, 31, 32, 39 }) {
            for (const auto& [name, unit] : units) {
                QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM");
                text.insert(at, unit);
                QTest::addRow("%s at %d", name, at) << text;
            }
        }
        QTest::newRow("pair cut at the end") << QStringLiteral("abcdefgh") + QChar(0xD83D);
        QTest::newRow("all escapes") << QString(3000, QChar(0x01));
        QTest::newRow("three bytes a unit") << QString(3000, QChar(0x65E5));
        QTest::newRow("pairs") << QStringLiteral("\U0001F600").repeated(1500);
        QTest::newRow("mixed") << QStringLiteral("tab\tnl\n日本 é \U0001F600 \"q\" \\ ").repeated(300);
        QTest::newRow("bad after a long run") << QString(5000, QChar(0x0A)) + QChar(0xDC00);
        QTest::newRow("empty") << QString();
    }
    void textWriterConvertsUtf16AsToStdDoes()
    {
        QFETCH(QString, text);
        json::TextWriter writer;
        writer.beginObject().key("k").string(text).endObject();
        QCOMPARE(writer.replacedAny(), !text.isValidUtf16());
        Json value = Json::object();
        value["k"] = json::toStd(text);
        QCOMPARE(writer.take(), json::dump(value));
        QVERIFY(!writer.replacedAny());
    }

    void dumpFindsEverySpecialByteInALongRun()
    {
        const QList<QByteArray> specials { "\"", "\\", "\n", QByteArray(1, '\0'), "\x1f", "\x7f", "\xc3\xa9",
            "\xf0\x9f\x98\x80", "\x80", "\xed\xa0\x80", " ", "~" };
        for (const QByteArray& special : specials) {
            for (int at = 0; at < 24; ++at) {
                for (const int tail : { 0, 3, 9 }) {
                    const std::string text
                        = QByteArray(QByteArray(at, 'a') + special + QByteArray(tail, 'z')).toStdString();
                    const Json value(text);
                    QCOMPARE(json::dump(value),
                        QByteArray::fromStdString(
                            value.dump(-1, ' ', false, Json::error_handler_t::replace)));
                }
            }
        }
    }

    void malformedTextGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("html error page") << QByteArray("<html><body>502</body></html>");
        QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("empty") << QByteArray();
        // The library's reader stops at a NUL; what follows is still text.
        QTest::newRow("NUL, then another object") << QByteArray("{\"a\":1}\0{\"b\":2}", 15);
        QTest::newRow("NUL, then garbage") << QByteArray("{\"a\":1}\0garbage", 15);
        QTest::newRow("NUL at the end") << QByteArray("{\"a\":1}\0", 8);
        QTest::newRow("NUL inside a string") << QByteArray("{\"a\":\"x\0y\"}", 11);
        QTest::newRow("NUL alone") << QByteArray(1, '\0');
    }
    void malformedTextGivesNothing()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!json::parse(text));
        QVERIFY(!json::parse(QString::fromUtf8(text)));
        QVERIFY_THROWS_EXCEPTION(json::ParseError, json::parseOrThrow(text));
    }

    // Documents nested deeper than the limit are refused before parsing,
    // with a typed error; brackets inside strings do not count.
    void nestingDepthIsLimited_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        const int limit = json::maxDepth;
        QTest::newRow("at the limit") << (QByteArray(limit, '[') + QByteArray(limit, ']')) << true;
        QTest::newRow("one past") << (QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']')) << false;
        QTest::newRow("objects past")
            << (QByteArray(limit + 1, '{').replace("{", "{\"a\":") + "1" + QByteArray(limit + 1, '}'))
            << false;
        QByteArray siblings = "[";
        for (int i = 0; i < 2 * limit; ++i)
            siblings += i ? ",{}" : "{}";
        QTest::newRow("many shallow siblings") << (siblings + "]") << true;
        QTest::newRow("200000 deep") << (QByteArray(200000, '[') + QByteArray(200000, ']')) << false;
        QTest::newRow("brackets in a string")
            << (QByteArray("[\"") + QByteArray(1000, '[') + "\\\"" + QByteArray(1000, '{') + "\"]") << true;
    }
    void nestingDepthIsLimited()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QCOMPARE(json::parse(text).has_value(), accepted);
        try {
            const Json value = json::parseOrThrow(text);
            QVERIFY(accepted);
            const Json copy = value; // a copy of an accepted value is safe
            QVERIFY(copy == value);
        } catch (const json::ParseError& e) {
            QVERIFY(!accepted);
            QVERIFY(e.kind() == json::ParseError::Kind::tooDeep);
        }
    }

    // Taking the older elements of long arrays out of a text: the rest parses
    // as the whole document with those elements removed, and the elements
    // taken out parse back to them, in order; strings that hold brackets,
    // commas and escaped quotes do not confuse it. A text it cannot vouch
    // for gives nothing.
    void olderElementsAreTakenOut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QList<int>>("olderCounts"); // per path (messages, data.messages); -1: none
        QTest::newRow("top level") << QByteArray(R"({"id":"c","messages":[{"a":1},{"a":2},{"a":3}],"n":3})")
                                   << 1 << QList<int> { 2, -1 };
        QTest::newRow("wrapped, blanks")
            << QByteArray("{ \"data\" : { \"messages\" : [ 1 ,\n 2 , 3 , 4 ] } }") << 2
            << QList<int> { -1, 2 };
        QTest::newRow("keep none") << QByteArray(R"({"messages":[1,2,3]})") << 0 << QList<int> { 3, -1 };
        QTest::newRow("both paths") << QByteArray(R"({"messages":[1,2],"data":{"messages":[[3],[4],[5]]}})")
                                    << 1 << QList<int> { 1, 2 };
        QTest::newRow("tricky strings")
            << QByteArray("{\"messages\":[{\"t\":\"],[{\\\"x\\\":\\\\\"},{\"t\":\"\\\\\\\\\"},{\"t\":\"}"
                          "\\u005d\"},\"last\"],\"z\":\"[,]\"}")
            << 1 << QList<int> { 3, -1 };
        QTest::newRow("nested arrays count once")
            << QByteArray(R"({"messages":[[1,2,3],[4,[5,6]],{"k":[7,8]}]})") << 1 << QList<int> { 2, -1 };
        QTest::newRow("same key deeper is another path")
            << QByteArray(R"({"x":{"messages":[1,2,3]},"messages":[4,5,6]})") << 1 << QList<int> { 2, -1 };
        QTest::newRow("short enough") << QByteArray(R"({"messages":[1,2]})") << 2 << QList<int>();
        QTest::newRow("key twice") << QByteArray(R"({"messages":[1,2,3],"messages":[4,5,6]})") << 1
                                   << QList<int>();
        QTest::newRow("not an array") << QByteArray(R"({"messages":{"a":1,"b":2}})") << 0 << QList<int>();
        QTest::newRow("unclosed") << QByteArray(R"({"messages":[1,2,3])") << 1 << QList<int>();
        QTest::newRow("unclosed string") << QByteArray("{\"messages\":[1,2,\"3])") << 1 << QList<int>();
        QTest::newRow("mismatched") << QByteArray(R"({"messages":[1,2,3}})") << 1 << QList<int>();
        QTest::newRow("two documents") << QByteArray(R"({"messages":[1,2,3]} {})") << 1 << QList<int>();
        QTest::newRow("too deep") << (QByteArray(R"({"messages":[1,2,)") + QByteArray(json::maxDepth, '[')
            + QByteArray(json::maxDepth, ']') + "]}")
                                  << 1 << QList<int>();
        QTest::newRow("no JSON") << QByteArray("<html>[1,2,3]</html>") << 1 << QList<int>();
    }
    void olderElementsAreTakenOut()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, keep);
        QFETCH(QList<int>, olderCounts);
        const std::vector<std::vector<std::string_view>> paths { { "messages" }, { "data", "messages" } };
        const std::optional<json::ArrayTails> tails = json::takeOlderElements(text, paths, keep);
        QCOMPARE(tails.has_value(), !olderCounts.isEmpty());
        if (!tails)
            return;
        Json expected = json::parseOrThrow(text);
        const std::optional<Json> rest = json::parse(tails->text);
        QVERIFY2(rest, tails->text.constData());
        QCOMPARE(tails->older.size(), paths.size());
        for (size_t p = 0; p < paths.size(); ++p) {
            const auto& older = tails->older[p];
            QCOMPARE(older ? int(older->count) : -1, olderCounts.at(qsizetype(p)));
            if (!older)
                continue;
            Json* list = &expected;
            for (std::string_view key : paths[p])
                list = &(*list)[std::string(key)];
            const QByteArray taken = "[" + text.mid(older->begin, older->end - older->begin) + "]";
            const std::optional<Json> elements = json::parse(taken);
            QVERIFY2(elements, taken.constData());
            QCOMPARE(qsizetype(elements->size()), older->count);
            for (qsizetype i = 0; i < older->count; ++i)
                QVERIFY(elements->at(size_t(i)) == list->at(size_t(i)));
            list->erase(list->begin(), list->begin() + older->count);
        }
        QCOMPARE(QString::fromUtf8(json::dump(*rest)), QString::fromUtf8(json::dump(expected)));
    }

    // The project's reader gives what the library's own reader gives, value
    // for value and key order for key order, or refuses what it refuses: a
    // repeated key keeps its first place and takes its last value, before and
    // after an object has keys enough to be indexed.
    void readsWhatTheLibraryReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QByteArray twenty = "{";
        for (int i = 0; i < 20; ++i)
            twenty += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":3})");
        QTest::newRow("repeated key, a container replaced")
            << QByteArray(R"({"a":{"x":[1,{"y":2}]},"b":0,"a":"now text","b":{"z":null}})");
        QTest::newRow("repeated keys past the index")
            << (twenty + R"("k3":"again","k19":[],"k0":{"k0":1,"k0":2},"new":true})");
        QTest::newRow("a key that differs in its last byte") << (twenty + R"("k1 ":1,"k1\u0000":2,"k":3})");
        QTest::newRow("nested") << QByteArray(
            R"([{"a":[[],{},[{}]],"b":{"c":{"d":[1,2,{"e":"f"}]}}},[],{}])");
        QTest::newRow("numbers") << QByteArray(
            R"([0,-0,1,-1,18446744073709551615,-9223372036854775808,1.5,-2e-3,1E2,60.0])");
        QTest::newRow("texts") << QByteArray(
            "{\"\\u00e9\\ud83d\\ude00\":\"a\\\"b\\\\c\\/\\n\\t\",\"\":\"\"}");
        QTest::newRow("a text alone") << QByteArray(R"("x")");
        QTest::newRow("a number alone") << QByteArray(" 42 ");
        QTest::newRow("null alone") << QByteArray("null");
        QTest::newRow("a number too large") << QByteArray("[1e400]");
        QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})");
        QTest::newRow("two values") << QByteArray(R"({"a":1}{"b":2})");
        QTest::newRow("key without a value") << QByteArray(R"({"a"})");
        QTest::newRow("a key that is no text") << QByteArray("{1:2}");
        QTest::newRow("unclosed deep in") << QByteArray(R"({"a":[{"b":{"c":[1,)");
        QTest::newRow("bad UTF-8 in a key") << QByteArray("{\"\xff\":1}");
    }
    void readsWhatTheLibraryReads()
    {
        QFETCH(QByteArray, text);
        const Json expected = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        const std::optional<Json> parsed = json::parse(text);
        QCOMPARE(parsed.has_value(), !expected.is_discarded());
        if (!parsed) {
            QVERIFY_THROWS_EXCEPTION(json::ParseError, json::parseOrThrow(text));
            return;
        }
        QCOMPARE(json::dump(*parsed), json::dump(expected));
        QVERIFY(*parsed == expected);
        QVERIFY(json::parseOrThrow(text) == expected);
    }

    // Made-up texts with keys from a small set, so that objects repeat keys
    // before and after they are large enough to be indexed: the same value
    // as the library's reader, key order included.
    void agreesWithTheLibraryOnMadeUpTexts()
    {
        QRandomGenerator random(139);
        const std::function<void(QByteArray&, int)> value = [&](QByteArray& out, int depth) {
            const int kind = int(random.bounded(depth > 3 ? 4 : 6));
            if (kind == 0) {
                out += QByteArray::number(qint64(random.bounded(2000)) - 1000);
            } else if (kind == 1) {
                out += "\"v" + QByteArray::number(random.bounded(50)) + "\"";
            } else if (kind == 2) {
                out += random.bounded(2) ? "true" : "null";
            } else if (kind == 3) {
                out += QByteArray::number(random.bounded(100.0), 'g', 6);
            } else if (kind == 4) {
                out += '[';
                const int n = int(random.bounded(5));
                for (int i = 0; i < n; ++i) {
                    if (i)
                        out += ',';
                    value(out, depth + 1);
                }
                out += ']';
            } else {
                out += '{';
                const int n = int(random.bounded(40));
                for (int i = 0; i < n; ++i) {
                    if (i)
                        out += ',';
                    out += "\"k" + QByteArray::number(random.bounded(24)) + "\":";
                    value(out, depth + 1);
                }
                out += '}';
            }
        };
        for (int round = 0; round < 300; ++round) {
            QByteArray text;
            value(text, 0);
            const Json expected = Json::parse(text.constData(), text.constData() + text.size());
            const std::optional<Json> parsed = json::parse(text);
            QVERIFY2(parsed, text.constData());
            QCOMPARE(json::dump(*parsed), json::dump(expected));
        }
    }

    // An object of many keys reads in time linear in its text, in order, a
    // key repeated far from its first place still in that place. (The
    // library's reader looks up every earlier key on each one: minutes for
    // this text.)
    void manyKeysReadInOrder()
    {
        constexpr int keys = 400000;
        QByteArray text = "{";
        text.reserve(keys * 14);
        for (int i = 0; i < keys; ++i)
            text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        text += R"("k7":"last","k399999":{"in":[1]}})";
        const std::optional<Json> value = json::parse(text);
        QVERIFY(value && value->is_object());
        QCOMPARE(value->size(), size_t(keys));
        const Json::object_t& entries = value->get_ref<const Json::object_t&>();
        QCOMPARE(QString::fromStdString(entries.begin()->first), QStringLiteral("k0"));
        QVERIFY(entries.begin()->second == Json(0));
        QCOMPARE(QString::fromStdString((entries.begin() + 7)->first), QStringLiteral("k7"));
        QVERIFY((entries.begin() + 7)->second == Json("last"));
        QCOMPARE(QString::fromStdString(entries.back().first), QStringLiteral("k399999"));
        QVERIFY(entries.back().second == Json::parse(R"({"in":[1]})"));
        QCOMPARE(json::Reader(*value).integer("k123456"), qint64(123456));
    }

    // Laying one object over another gives what assigning its keys one by
    // one gives (new keys at the end, known ones in their place), in time
    // linear in both: for objects of many keys too.
    void overlaidAssignsKeyByKey_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("over");
        QTest::newRow("new and known keys")
            << QByteArray(R"({"a":1,"b":2,"c":3})") << QByteArray(R"({"d":4,"b":{"x":[]},"e":5})");
        QTest::newRow("over empty") << QByteArray(R"({"a":1})") << QByteArray("{}");
        QTest::newRow("base empty") << QByteArray("{}") << QByteArray(R"({"a":1,"b":null})");
        QTest::newRow("base no object") << QByteArray("[1]") << QByteArray(R"({"a":1})");
        QTest::newRow("over no object") << QByteArray(R"({"a":1})") << QByteArray("7");
        QByteArray many = "{";
        for (int i = 0; i < 30; ++i)
            many += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
        QTest::newRow("past the index") << (many + "}") << QByteArray(R"({"k29":"x","new":1,"k0":"y"})");
    }
    void overlaidAssignsKeyByKey()
    {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, over);
        const Json b = *json::parse(base);
        const Json o = *json::parse(over);
        Json expected = b.is_object() ? b : Json::object();
        if (o.is_object()) {
            for (auto it = o.begin(); it != o.end(); ++it)
                expected[it.key()] = it.value();
        }
        QCOMPARE(json::dump(json::overlaid(b, o)), json::dump(expected));
    }

    void overlaidKeepsManyKeysInOrder()
    {
        constexpr int keys = 400000;
        Json base = Json::object();
        Json over = Json::object();
        auto& baseEntries = base.get_ref<Json::object_t&>();
        auto& overEntries = over.get_ref<Json::object_t&>();
        for (int i = 0; i < keys; ++i) {
            baseEntries.emplace_back("k" + std::to_string(i), i);
            overEntries.emplace_back("k" + std::to_string(keys - 1 - i), -i);
        }
        overEntries.emplace_back("extra", true);
        const Json out = json::overlaid(base, over);
        const Json::object_t& entries = out.get_ref<const Json::object_t&>();
        QCOMPARE(entries.size(), size_t(keys + 1));
        QCOMPARE(QString::fromStdString(entries.begin()->first), QStringLiteral("k0"));
        QVERIFY(entries.begin()->second == Json(-(keys - 1)));
        QCOMPARE(QString::fromStdString(entries.back().first), QStringLiteral("extra"));
    }

    void malformedTextIsATypedError()
    {
        try {
            json::parseOrThrow(QByteArray("{\"a\":"));
            QFAIL("no ParseError");
        } catch (const json::ParseError& e) {
            QVERIFY(e.kind() == json::ParseError::Kind::malformed);
        }
    }

    void readerFallsBackForMissingAndNull()
    {
        const Json o = Json::parse(R"({"n":null})");
        json::Reader r(o);
        QCOMPARE(r.string("n", QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(r.string("missing"), QString());
        QCOMPARE(r.integer("missing", 7), 7);
        QCOMPARE(r.boolean("missing"), false);
        QVERIFY(r.stringList("missing").isEmpty());
        QVERIFY(r.object("missing").is_object());
        QVERIFY(!r.optNumber("n"));
    }

    void readerThrowsOnWrongType_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("which");
        QTest::newRow("number as string") << QByteArray(R"({"k":5})") << 0;
        QTest::newRow("string as bool") << QByteArray(R"({"k":"true"})") << 1;
        QTest::newRow("fraction as int") << QByteArray(R"({"k":1.5})") << 2;
        QTest::newRow("object as list") << QByteArray(R"({"k":{}})") << 3;
        // Beyond the 64-bit range: refused, never wrapped.
        QTest::newRow("integer past int64") << QByteArray(R"({"k":19000000000000000000})") << 2;
        QTest::newRow("huge double as int") << QByteArray(R"({"k":1e300})") << 2;
        QTest::newRow("2^63 as int") << QByteArray(R"({"k":9223372036854775808.0})") << 2;
        QTest::newRow("mixed list") << QByteArray(R"({"k":["a",1]})") << 3;
    }
    void readerThrowsOnWrongType()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, which);
        const Json o = *json::parse(doc);
        json::Reader r(o);
        try {
            switch (which) {
            case 0:
                r.string("k");
                break;
            case 1:
                r.boolean("k");
                break;
            case 2:
                r.integer("k");
                break;
            case 3:
                r.stringList("k");
                break;
            }
            QFAIL("no TypeError");
        } catch (const json::TypeError& e) {
            QCOMPARE(e.key(), std::string("k"));
        }
    }

    void integralDoubleReadsAsInteger()
    {
        const Json o = Json::parse(R"({"k":60.0})");
        QCOMPARE(json::Reader(o).integer("k"), 60);
    }

    void nonObjectReadsAsEmpty()
    {
        const Json list = Json::array({ 1, 2 });
        json::Reader r(list);
        QVERIFY(!r.has("0"));
        QCOMPARE(r.string("x", QStringLiteral("f")), QStringLiteral("f"));
    }
    // --- Dates ------------------------------------------------------------------------

    void dateTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty: does not read
        QTest::addColumn<bool>("local"); // read as a local time (no zone designator)
        QTest::newRow("utc with ms") << "2024-05-06T07:08:09.123Z"
                                     << "2024-05-06T07:08:09.123Z" << false;
        QTest::newRow("utc without fraction") << "2024-05-06T07:08:09Z"
                                              << "2024-05-06T07:08:09.000Z" << false;
        QTest::newRow("lower-case zone") << "2024-05-06t07:08:09z"
                                         << "2024-05-06T07:08:09.000Z" << false;
        QTest::newRow("+02:00 offset") << "2024-05-06T09:08:09+02:00"
                                       << "2024-05-06T07:08:09.000Z" << false;
        QTest::newRow("-0530 offset") << "2024-05-06T01:38:09-0530"
                                      << "2024-05-06T07:08:09.000Z" << false;
        QTest::newRow("offset across midnight") << "2024-05-06T00:30:00+01"
                                                << "2024-05-05T23:30:00.000Z" << false;
        QTest::newRow("microseconds cut to ms") << "2024-05-06T07:08:09.123456Z"
                                                << "2024-05-06T07:08:09.123Z" << false;
        QTest::newRow("one fraction digit") << "2024-05-06T07:08:09.5Z"
                                            << "2024-05-06T07:08:09.500Z" << false;
        QTest::newRow("comma fraction") << "2024-05-06T07:08:09,25Z"
                                        << "2024-05-06T07:08:09.250Z" << false;
        QTest::newRow("blank separator") << "2024-05-06 07:08:09Z"
                                         << "2024-05-06T07:08:09.000Z" << false;
        QTest::newRow("minutes only") << "2024-05-06T07:08Z"
                                      << "2024-05-06T07:08:00.000Z" << false;
        QTest::newRow("end of day") << "2024-05-06T24:00:00Z"
                                    << "2024-05-07T00:00:00.000Z" << false;
        QTest::newRow("no designator") << "2024-05-06T07:08:09.010"
                                       << "2024-05-06T07:08:09.010" << true;
        QTest::newRow("date only") << "2024-05-06"
                                   << "2024-05-06T00:00:00.000" << true;
        QTest::newRow("words") << "yesterday" << QString() << false;
        QTest::newRow("empty") << "" << QString() << false;
        QTest::newRow("month 13") << "2024-13-06T07:08:09Z" << QString() << false;
        QTest::newRow("30 February") << "2024-02-30" << QString() << false;
        QTest::newRow("hour 25") << "2024-05-06T25:00:00Z" << QString() << false;
        QTest::newRow("offset hour 24") << "2024-05-06T07:08:09+24:00" << QString() << false;
        QTest::newRow("trailing text") << "2024-05-06T07:08:09Z later" << QString() << false;
        QTest::newRow("slashes") << "06/05/2024" << QString() << false;
        // The form written with an offset, read field by field, and the
        // texts next to it that the field reader must leave to the pattern.
        QTest::newRow("written with its offset") << "2026-03-05T09:30:05.007+05:30"
                                                 << "2026-03-05T04:00:05.007Z" << false;
        QTest::newRow("written in UTC") << "2026-03-05T09:30:05.007Z"
                                        << "2026-03-05T09:30:05.007Z" << false;
        QTest::newRow("written behind, the day after") << "2026-01-01T20:30:00.999-03:30"
                                                       << "2026-01-02T00:00:00.999Z" << false;
        QTest::newRow("written minus zero") << "2026-03-05T09:30:05.007-00:00"
                                            << "2026-03-05T09:30:05.007Z" << false;
        QTest::newRow("written end of day") << "2026-03-05T24:00:00.000Z"
                                            << "2026-03-06T00:00:00.000Z" << false;
        QTest::newRow("written 30 February") << "2026-02-30T09:30:05.007Z" << QString() << false;
        QTest::newRow("written minute 60") << "2026-03-05T09:60:05.007Z" << QString() << false;
        QTest::newRow("written offset hour 24") << "2026-03-05T09:30:05.007+24:00" << QString() << false;
        QTest::newRow("written offset minute 60") << "2026-03-05T09:30:05.007+05:60" << QString() << false;
        QTest::newRow("same length, blank separator") << "2026-03-05 09:30:05.007Z"
                                                      << "2026-03-05T09:30:05.007Z" << false;
        QTest::newRow("same length, lower case") << "2026-03-05t09:30:05.007z"
                                                 << "2026-03-05T09:30:05.007Z" << false;
        QTest::newRow("same length, year 999") << "0999-03-05T09:30:05.007Z"
                                               << "0999-03-05T09:30:05.007Z" << false;
        QTest::newRow("same length, four fraction digits") << "2026-03-05T09:30:05.0071Z"
                                                           << "2026-03-05T09:30:05.007Z" << false;
        QTest::newRow("same length, no designator") << "2026-03-05T09:30:05.007 "
                                                    << "2026-03-05T09:30:05.007" << true;
        QTest::newRow("same length, blank before the offset") << "2026-03-05T09:30:05.007 +05:30"
                                                              << "2026-03-05T04:00:05.007Z" << false;
        QTest::newRow("offset without colon") << "2026-03-05T09:30:05.007+0530"
                                              << "2026-03-05T04:00:05.007Z" << false;
        QTest::newRow("same length, letter in the month") << "2026-0a-05T09:30:05.007Z" << QString() << false;
        QTest::newRow("same length, words") << "yesterday at noon, somew" << QString() << false;
    }
    void dateTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(bool, local);
        const std::optional<QDateTime> parsed = json::parseDateTime(text);
        QCOMPARE(parsed.has_value(), !written.isEmpty());
        if (!parsed)
            return;
        QCOMPARE(parsed->timeSpec(), local ? Qt::LocalTime : Qt::UTC);
        QCOMPARE(json::dateTimeText(*parsed), written);
        // What is written reads back as the same instant and the same kind.
        const std::optional<QDateTime> again = json::parseDateTime(written);
        QVERIFY(again);
        QCOMPARE(*again, *parsed);
        QCOMPARE(again->timeSpec(), parsed->timeSpec());
    }

    void dateWritingKeepsUtcAndLocalApart()
    {
        const QDateTime utc(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
        QCOMPARE(json::dateTimeText(utc), QStringLiteral("2024-01-02T03:04:05.006Z"));
        const QDateTime local(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime);
        QCOMPARE(json::dateTimeText(local), QStringLiteral("2024-01-02T03:04:05.006"));
        // A time held with an offset is written as its UTC instant.
        const QDateTime offset(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::OffsetFromUTC, 2 * 3600);
        QCOMPARE(json::dateTimeText(offset), QStringLiteral("2024-01-02T01:04:05.006Z"));
        QCOMPARE(json::dateTimeText(QDateTime()), QString());
        QVERIFY(json::orNull(std::optional<QDateTime>(utc)) == Json("2024-01-02T03:04:05.006Z"));
        QVERIFY(json::orNull(std::optional<QDateTime>()).is_null());
    }

    void readerDateRules()
    {
        const Json o = Json::parse(
            R"({"ok":"2024-05-06T07:08:09Z","bad":"soon","num":12,"nul":null,"flag":true,"obj":{},"list":[]})");
        const json::Reader r(o);
        QCOMPARE(r.optDateTime("ok"), json::parseDateTime(QStringLiteral("2024-05-06T07:08:09Z")));
        QVERIFY(!r.optDateTime("missing"));
        QVERIFY(!r.optDateTime("nul"));
        const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(r.dateTime("missing", fallback), fallback);
        QCOMPARE(r.dateTime("nul", fallback), fallback);

        // A text that is no date is a FormatError; a value that is no text is a
        // plain TypeError; both name the key.
        try {
            (void)r.optDateTime("bad");
            QFAIL("no FormatError");
        } catch (const json::FormatError& e) {
            QCOMPARE(e.key(), std::string("bad"));
            QVERIFY(QByteArray(e.what()).contains("soon"));
        }
        bool formatError = false;
        try {
            (void)r.optDateTime("num");
            QFAIL("no TypeError");
        } catch (const json::FormatError&) {
            formatError = true;
        } catch (const json::TypeError& e) {
            QCOMPARE(e.key(), std::string("num"));
        }
        QVERIFY(!formatError);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.requiredDateTime("missing"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.requiredDateTime("nul"));
        QVERIFY_THROWS_EXCEPTION(json::FormatError, (void)r.dateTime("bad", fallback));

        // The lenient form never throws.
        QVERIFY(r.lenientDateTime("ok"));
        QVERIFY(!r.lenientDateTime("bad"));
        QVERIFY(!r.lenientDateTime("num"));
        QVERIFY(!r.lenientDateTime("missing"));
    }

    void requiredAndOptionalForms()
    {
        const Json o = Json::parse(R"({"s":"x","n":null,"i":3,"b":false,"obj":{"a":1},"list":[1]})");
        const json::Reader r(o);
        QCOMPARE(r.requiredString("s"), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.requiredString("n"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.requiredString("missing"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.requiredString("i"));

        QCOMPARE(r.optBoolean("b"), std::optional<bool>(false));
        QVERIFY(!r.optBoolean("n"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.optBoolean("s"));

        QVERIFY(r.optObject("obj") == std::optional<Json>(Json { { "a", 1 } }));
        QVERIFY(!r.optObject("missing"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.optObject("list"));
        QVERIFY(r.optArray("list") == std::optional<Json>(Json::array({ 1 })));
        QVERIFY(!r.optArray("n"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, r.optArray("obj"));

        QCOMPARE(&json::requireObject(o, "record"), &o);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, json::requireObject(Json::array(), "record"));
    }

    void lenientLookupsNeverThrow()
    {
        const Json o = Json::parse(R"({"s":"x","i":3,"n":null})");
        QCOMPARE(json::lenientString(o, "s"), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!json::lenientString(o, "i"));
        QVERIFY(!json::lenientString(o, "n"));
        QVERIFY(!json::lenientString(Json::array(), "s"));
        QCOMPARE(json::printedAt(o, "i"), std::optional<QString>(QStringLiteral("3")));
        QVERIFY(!json::printedAt(o, "n"));
        const Json text("text");
        QVERIFY(!json::find(text, "s"));
    }
    // The kinds of the looser replies, each read from {"k": value} (no "k"
    // for an absent value). The result is written as JSON, or "TypeError".
    void looseReplyKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        const auto row = [](const char* name, const char* kind, const char* value, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QByteArray(value) << QByteArray(expected);
        };
        row("truncated: real cut toward zero", "truncated", "2.9", "2");
        row("truncated: negative real", "truncated", "-2.9", "-2");
        row("truncated: integer unchanged", "truncated", "7", "7");
        row("truncated: absent gives fallback", "truncated", "", "-1");
        row("truncated: null gives fallback", "truncated", "null", "-1");
        row("truncated: text fails", "truncated", "\"5\"", "TypeError");
        row("truncated: past the 64-bit range fails", "truncated", "1e300", "TypeError");
        row("exact true: true", "exactTrue", "true", "true");
        row("exact true: text true is false", "exactTrue", "\"true\"", "false");
        row("exact true: one is false", "exactTrue", "1", "false");
        row("exact true: absent is false", "exactTrue", "", "false");
        row("unit real: inside", "unitReal", "0.4", "0.4");
        row("unit real: above clamps", "unitReal", "1.7", "1.0");
        row("unit real: below clamps", "unitReal", "-0.2", "0.0");
        row("unit real: text gives zero", "unitReal", "\"0.4\"", "0.0");
        row("unit real: absent gives zero", "unitReal", "", "0.0");
        row("object list: others skipped, order kept", "objectList", R"([{"a":1},3,"x",{"b":2}])",
            R"([{"a":1},{"b":2}])");
        row("object list: absent is empty", "objectList", "", "[]");
        row("object list: an object fails", "objectList", R"({"a":1})", "TypeError");
        row("text list: others dropped", "textList", R"(["intro",3,"connect",null])",
            R"(["intro","connect"])");
        row("text list: a text fails", "textList", "\"intro\"", "TypeError");
        row("strict text list: a number fails", "stringList", R"(["a",1])", "TypeError");
        row("lenient object list: text is empty", "lenientObjectList", "\"x\"", "[]");
        row("lenient object list: objects kept", "lenientObjectList", R"([1,{"a":1}])", R"([{"a":1}])");
        row("lenient text list: object is empty", "lenientTextList", R"({"a":"b"})", "[]");
        row("lenient object: list is empty", "lenientObject", "[1]", "{}");
        row("lenient object: object kept", "lenientObject", R"({"a":1})", R"({"a":1})");
        row("object if map: list gives none", "objectIfMap", "[1]", "null");
        row("object if map: object kept", "objectIfMap", R"({"a":1})", R"({"a":1})");
    }
    void looseReplyKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const Json doc
            = value.isEmpty() ? Json::object() : Json { { "k", Json::parse(value.toStdString()) } };
        const json::Reader r(doc);
        const auto texts = [](const QStringList& list) {
            Json out = Json::array();
            for (const QString& t : list)
                out.push_back(t.toStdString());
            return out;
        };
        const auto objects = [](const QList<Json>& list) {
            Json out = Json::array();
            for (const Json& o : list)
                out.push_back(o);
            return out;
        };
        Json result;
        try {
            if (kind == u"truncated")
                result = r.truncatedInteger("k", -1);
            else if (kind == u"exactTrue")
                result = r.exactTrue("k");
            else if (kind == u"unitReal")
                result = r.unitReal("k");
            else if (kind == u"objectList")
                result = objects(r.objectList("k"));
            else if (kind == u"textList")
                result = texts(r.textList("k"));
            else if (kind == u"stringList")
                result = texts(r.stringList("k"));
            else if (kind == u"lenientObjectList")
                result = objects(r.lenientObjectList("k"));
            else if (kind == u"lenientTextList")
                result = texts(r.lenientTextList("k"));
            else if (kind == u"lenientObject")
                result = r.lenientObject("k");
            else if (kind == u"objectIfMap")
                result = r.objectIfMap("k").value_or(Json());
            else
                QFAIL("unknown kind");
        } catch (const json::TypeError& e) {
            QCOMPARE(e.key(), std::string("k"));
            QCOMPARE(QByteArray("TypeError"), expected);
            return;
        }
        QCOMPARE(json::dump(result), json::dump(Json::parse(expected.toStdString())));
    }

    // A failure deep in a reply names the whole path to the value.
    void typeErrorsNameTheirPath()
    {
        const Json doc = Json::parse(R"({"areas":[{"rows":[{"state":3}]}]})");
        try {
            json::within("areas[0]", [&] {
                const json::Reader card(doc["areas"][0]);
                return json::within("rows[0]", [&] {
                    const QList<Json> rows = card.objectList("rows");
                    const json::Reader row(rows.first());
                    return row.string("state");
                });
            });
            QFAIL("no TypeError");
        } catch (const json::TypeError& e) {
            QCOMPARE(e.key(), std::string("areas[0].rows[0].state"));
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral("key \"areas[0].rows[0].state\": expected string, found number"));
        }
    }
};

VESK_TEST_MAIN(TstJson)
#include "tst_json.moc"
