#include "connector_setup_fixture.h"
#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/connector_setup_module.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "test_environment.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

class TstConnectorSetupPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The connect flow's plain table opens each key page by provider key.
    void everyKeyPageIsRegistered()
    {
        registerConnectorSetupPages();
        const QStringList keys { "alohaa", "alohaa_stream", "gnani", "bolna", "heygen", "openai",
            "azure_openai" };
        const QStringList titles { "Connect Alohaa", "Connect Alohaa Live Calling", "Connect Gnani",
            "Connect Bolna", "Connect HeyGen", "Connect OpenAI", "Connect Azure OpenAI" };
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const SetupPageEntry* entry = SetupPageRegistry::instance().lookup(keys[i]);
            QVERIFY2(entry, qPrintable(keys[i]));
            QVERIFY(!entry->isTracked());
            std::unique_ptr<QWidget> made(entry->make());
            auto* page = qobject_cast<ApiKeyConnectorSetupPage*>(made.get());
            QVERIFY(page);
            QCOMPARE(page->viewModel()->spec().provider, keys[i]);
            QCOMPARE(page->viewModel()->spec().title, titles[i]);
            QCOMPARE(page->configField() != nullptr, keys[i] == QLatin1String("azure_openai"));
        }
    }

    void keyFieldIsMaskedAndDrivesTheBar()
    {
        ConnectorSetupFixture f;
        AzureOpenAiSetupPage page(f.services());
        page.resize(800, 700);
        page.show();
        SetupWizardFrame* frame = page.frame();
        QCOMPARE(frame->segments()->filled(), 1);
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Continue"));
        QVERIFY(frame->backButton()->isHidden());
        frame->primaryButton()->activated();
        QCOMPARE(frame->pager()->currentIndex(), 1);
        QCOMPARE(frame->segments()->filled(), 2);
        QVERIFY(!frame->backButton()->isHidden());
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Save credentials"));
        QVERIFY(!frame->primaryButton()->isEnabled());
        auto* keyLine = qobject_cast<QLineEdit*>(page.keyField()->editor());
        QVERIFY(keyLine);
        QCOMPARE(keyLine->echoMode(), QLineEdit::Password);
        QVERIFY(page.keyField()->editor()->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
        auto* configLine = qobject_cast<QLineEdit*>(page.configField()->editor());
        QCOMPARE(configLine->echoMode(), QLineEdit::Normal);
        QTest::keyClicks(keyLine, QStringLiteral("k1"));
        QVERIFY(!frame->primaryButton()->isEnabled());
        QTest::keyClicks(configLine, QStringLiteral("h"));
        QVERIFY(frame->primaryButton()->isEnabled());
        QTest::keyClick(configLine, Qt::Key_Backspace);
        QVERIFY(!frame->primaryButton()->isEnabled());
        frame->backButton()->activated();
        QCOMPARE(frame->pager()->currentIndex(), 0);
        QCOMPARE(page.keyField()->text(), QStringLiteral("k1"));
    }

    void saveShowsErrorThenDone()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onJson("POST", "/user-connections", 200, Json { { "status", "error" } });
        GnaniSetupPage page(f.services());
        page.resize(1280, 800);
        page.show();
        SetupWizardFrame* frame = page.frame();
        frame->primaryButton()->activated();
        page.keyField()->setText(QStringLiteral("g-1"));
        QVERIFY(page.errorBox()->isHidden());
        frame->primaryButton()->activated();
        QVERIFY(!page.busyBlock()->isHidden());
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Saving…"));
        QVERIFY(!frame->backButton()->isEnabled());
        QTRY_VERIFY(!page.errorBox()->isHidden());
        QCOMPARE(page.errorText()->text(), QStringLiteral("gnani_save_failed"));
        QVERIFY(page.busyBlock()->isHidden());
        f.net.api.onJson("POST", "/user-connections", 200, Json { { "status", "success" } });
        frame->primaryButton()->activated();
        QTRY_COMPARE(frame->pager()->currentIndex(), 2);
        QCOMPARE(frame->segments()->filled(), 3);
        QVERIFY(frame->bottomBar()->isHidden());
        QVERIFY(f.popped.isEmpty());
        page.doneButton()->activated();
        QCOMPARE(f.closedWithTrue(), 1);
    }
};

VESK_TEST_MAIN(TstConnectorSetupPages)
#include "tst_connector_setup_pages.moc"
