#include "test_environment.h"
#include "ui/connections/setup_page_registry.h"

#include <QLabel>
#include <QTest>

#include <memory>

class TstSetupPageRegistry : public QObject {
    Q_OBJECT

    static SetupPageEntry entry(const char* key, const char* route, const char* text)
    {
        const QString label = QString::fromLatin1(text);
        return { QString::fromLatin1(key), QString::fromLatin1(route),
            [label] { return new QLabel(label); } };
    }

private Q_SLOTS:
    void cleanup()
    {
        for (const QString& key : SetupPageRegistry::instance().keys())
            SetupPageRegistry::instance().unregisterPage(key);
    }

    // A later registration of a key replaces the page and its route, so the
    // old route no longer finds anything.
    void registrationReplacesByKeyAndRouteFollows()
    {
        auto& registry = SetupPageRegistry::instance();
        registry.registerPage(entry("twilio", "wizard:twilio-setup", "old"));
        registry.registerPage(entry("twilio", "wizard:twilio-v2", "new"));
        registry.registerPage(entry("jira", "", "jira"));

        QCOMPARE(registry.keys(), QStringList({ "jira", "twilio" }));
        QVERIFY(!registry.lookupByRoute("wizard:twilio-setup"));
        const SetupPageEntry* twilio = registry.lookupByRoute("wizard:twilio-v2");
        QVERIFY(twilio && twilio->isTracked());
        std::unique_ptr<QWidget> page(twilio->make());
        QCOMPARE(qobject_cast<QLabel*>(page.get())->text(), QStringLiteral("new"));

        const SetupPageEntry* jira = registry.lookup("jira");
        QVERIFY(jira && !jira->isTracked());
        // Plain pages have no route name, and an empty name finds nothing.
        QVERIFY(!registry.lookupByRoute(""));
    }

    void entriesWithoutKeyOrFactoryAreIgnored()
    {
        auto& registry = SetupPageRegistry::instance();
        registry.registerPage(entry("", "wizard:x", "x"));
        registry.registerPage({ QStringLiteral("aws"), {}, {} });
        QVERIFY(registry.keys().isEmpty());
        QVERIFY(!registry.lookup("aws"));
    }
};

VESK_TEST_MAIN(TstSetupPageRegistry)
#include "tst_setup_page_registry.moc"
