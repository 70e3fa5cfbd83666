#include "data/onboarding/persona_catalog.h"
#include "test_environment.h"

#include <QSet>
#include <QTest>

class TestPersonaCatalog : public QObject {
    Q_OBJECT

private slots:
    void lookupsMatchExactly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expectedId"); // empty: none
        QTest::addColumn<QString>("expectedLabel");
        QTest::newRow("freestyle id") << "id"
                                      << "freestyle"
                                      << "freestyle"
                                      << "Something else";
        QTest::newRow("OTHER type") << "type"
                                    << "OTHER"
                                    << "freestyle"
                                    << "Something else";
        QTest::newRow("id founder") << "id"
                                    << "founder"
                                    << "founder"
                                    << "Founder";
        QTest::newRow("id is not a type") << "id"
                                          << "FOUNDER"
                                          << ""
                                          << "";
        QTest::newRow("empty id") << "id"
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("type is case-sensitive") << "type"
                                                << "founder"
                                                << ""
                                                << "";
        QTest::newRow("MERCHANT") << "type"
                                  << "MERCHANT"
                                  << "store"
                                  << "Retail chain";
        QTest::newRow("INFLUENCER") << "type"
                                    << "INFLUENCER"
                                    << "celebrity"
                                    << "Celebrity";
        QTest::newRow("other lower case") << "type"
                                          << "other"
                                          << ""
                                          << "";
        QTest::newRow("last role") << "id"
                                   << "fan-page"
                                   << "fan-page"
                                   << "Fan or community page";
    }

    void lookupsMatchExactly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, argument);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedLabel);
        const std::optional<PersonaRole> role
            = kind == QLatin1String("id") ? findRoleById(argument) : findRoleByProfessionType(argument);
        if (expectedId.isEmpty()) {
            QVERIFY(!role);
            return;
        }
        QVERIFY(role);
        QCOMPARE(role->id, expectedId);
        QCOMPARE(role->label, expectedLabel);
    }

    void accountTypesFilterInListOrder()
    {
        auto ids = [](const QString& type) {
            QStringList out;
            for (const PersonaRole& role : persona_catalog::rolesFor(type))
                out << role.id;
            return out;
        };
        QCOMPARE(ids(QStringLiteral("business")),
            QStringList({ "store", "restaurant-chain", "brand", "digital-brand", "publisher", "vc-fund",
                "poultry-farm", "consultant", "activist", "think-tank", "political-party", "ngo",
                "fan-page" }));
        QCOMPARE(ids(QStringLiteral("self")),
            QStringList({ "founder", "business-leader", "politician", "celebrity", "content-creator",
                "consultant", "executive", "investor", "academic", "writer", "actor", "director", "activist",
                "fan-page" }));
        QVERIFY(!ids(QStringLiteral("self")).contains(QStringLiteral("freestyle")));
        QVERIFY(persona_catalog::freestyle().listedFor(QStringLiteral("self")));
        QVERIFY(persona_catalog::freestyle().isBusiness());
    }

    void everyRoleIsComplete()
    {
        QList<PersonaRole> all = persona_catalog::roles();
        QCOMPARE(all.size(), 24);
        all.append(persona_catalog::freestyle());
        QSet<QString> ids;
        QSet<QString> types;
        for (const PersonaRole& role : all) {
            QCOMPARE(role.promises.size(), 4);
            QCOMPARE(role.flavorLines.size(), 6);
            for (const QString& line : role.flavorLines)
                QVERIFY2(line.endsWith(QLatin1Char('.')), qPrintable(line));
            QVERIFY(role.icon != 0);
            QVERIFY(!role.accountTypes.isEmpty());
            QCOMPARE(role.contextPrompt.has_value(), role.nameHint.has_value());
            if (role.contextPrompt)
                QVERIFY(role.contextPrompt->endsWith(QLatin1String("(optional)")));
            ids.insert(role.id);
            types.insert(role.professionType);
        }
        QCOMPARE(ids.size(), 25);
        QCOMPARE(types.size(), 25);
        QCOMPARE(findRoleById(QStringLiteral("fan-page"))->asksBusinessDetails, true);
        QCOMPARE(findRoleById(QStringLiteral("publisher"))->asksBusinessDetails, false);
        QCOMPARE(findRoleById(QStringLiteral("consultant"))->icon,
            findRoleById(QStringLiteral("business-leader"))->icon);
    }
};

VESK_TEST_MAIN(TestPersonaCatalog)
#include "tst_persona_catalog.moc"
