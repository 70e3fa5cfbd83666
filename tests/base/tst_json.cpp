#include "base/json.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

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

    void malformedTextGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("html error page") << QByteArray("<html><body>502</body></html>");
        QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("empty") << QByteArray();
    }
    void malformedTextGivesNothing()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!json::parse(text));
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
};

VESK_TEST_MAIN(TstJson)
#include "tst_json.moc"
