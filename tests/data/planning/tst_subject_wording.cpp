#include "data/planning/subject_wording.h"
#include "test_environment.h"

#include <QTest>

using namespace subject_wording;

namespace {
Subject subject(const QString& name, const QString& category = QStringLiteral("PERSON"))
{
    Subject s;
    s.id = name;
    s.name = name;
    s.category = category;
    return s;
}
} // namespace

// The subjects page's words: categories, other names, details, order.
class TstSubjectWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categories_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::newRow("lower-case outlet") << "media_outlet"
                                           << "Publication" << int(Tone::neutral);
        QTest::newRow("unknown") << "GALAXY"
                                 << "Other" << int(Tone::neutral);
        QTest::newRow("situation") << "PHENOMENON"
                                   << "Ongoing situation" << int(Tone::info);
        QTest::newRow("event") << "EVENT"
                               << "Event" << int(Tone::info);
        QTest::newRow("self") << "SELF"
                              << "You / your org" << int(Tone::success);
        QTest::newRow("area") << "AREA"
                              << "Business area" << int(Tone::neutral);
    }
    void categories()
    {
        QFETCH(QString, category);
        QFETCH(QString, label);
        QFETCH(int, tone);
        const Subject s = subject(QStringLiteral("x"), category);
        QCOMPARE(categoryLabel(s), label);
        QCOMPARE(int(categoryTone(s)), tone);
    }

    void aliasesAreCutPast80()
    {
        Subject s = subject(QStringLiteral("x"));
        QCOMPARE(aliasLine(s), QString());
        s.aliases = QStringList { QString(40, u'a'), QString(39, u'b') }; // 40 + 2 + 39 = 81
        const QString line = aliasLine(s);
        QCOMPARE(line,
            QStringLiteral("Also known as ") + QString(40, u'a') + QStringLiteral(", ") + QString(35, u'b')
                + QStringLiteral("…"));
        s.aliases = QStringList { QString(80, u'c') };
        QCOMPARE(aliasLine(s), QStringLiteral("Also known as ") + QString(80, u'c'));
    }

    void detailsAndExpansion()
    {
        Subject s = subject(QStringLiteral("x"));
        QVERIFY(!canExpand(s));
        s.metadata = Json { { "note", "  " } };
        QVERIFY(canExpand(s));
        QVERIFY(detailRows(s).isEmpty());
        s.canonicalId = QStringLiteral("wiki:Q1");
        s.metadata = Json { { "city", "Leeds" }, { "gone", nullptr }, { "founded", 1998 } };
        QStringList rows;
        for (const auto& [label, value] : detailRows(s))
            rows << label + u'=' + value;
        QCOMPARE(rows, (QStringList { "Matched=wiki:Q1", "city=Leeds", "founded=1998" }));
    }

    void orderAndSummary()
    {
        const QList<Subject> list = sorted({ subject(QStringLiteral("beta")),
            subject(QStringLiteral("Alpha")), subject(QStringLiteral("alpha2")) });
        QCOMPARE(list[0].name, QStringLiteral("Alpha"));
        QCOMPARE(list[1].name, QStringLiteral("alpha2"));
        QCOMPARE(list[2].name, QStringLiteral("beta"));
        QCOMPARE(summary(1), QStringLiteral("1 subject"));
        QCOMPARE(summary(3), QStringLiteral("3 subjects"));
    }
};

VESK_TEST_MAIN(TstSubjectWording)
#include "tst_subject_wording.moc"
