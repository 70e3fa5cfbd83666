// Corners of pages a signed-in person meets, in the real window against the
// stand-in: what a page's bar says after the page did something.

#include "config/env_config.h"
#include "features/settings/settings_parts.h"
#include "navigation/page_chrome.h"
#include "navigation/router.h"
#include "support/signed_in_window.h"
#include "test_environment.h"
#include "ui/kit/elegant_card.h"

#include <QApplication>
#include <QTest>

class TstPageCorners : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    QString here() const { return _app.router() ? _app.router()->currentLocation() : QString(); }
    QString barTitle() const { return PageChromeRegistry::instance().current().title.value_or(QString()); }

    void visit(const QString& location)
    {
        _app.router()->go(location);
        QTRY_COMPARE(here(), location);
        for (int i = 0; i < 3; ++i)
            QTest::qWait(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        EnvConfig::useEnvironment(Environment::local);
        QVERIFY(_app.open(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _app.close(); }

    // A copy on Copy IDs keeps the page's own title in the bar: the
    // Diagnostics page built under it (never shown yet) stays out of the bar
    // when the copy's toast lays the window out.
    void copyIdsKeepsItsTitleAfterACopy()
    {
        visit(QStringLiteral("/settings/diagnostics/copy"));
        QTRY_COMPARE(barTitle(), QStringLiteral("Copy IDs"));
        int tapped = 0;
        for (settings_parts::SettingsRow* row : _app.window->findChildren<settings_parts::SettingsRow*>()) {
            if (!row->isVisible())
                continue;
            row->tap();
            ++tapped;
            QTest::qWait(400);
            QCOMPARE(barTitle(), QStringLiteral("Copy IDs"));
        }
        QVERIFY(tapped > 0);
    }
};

QTEST_MAIN(TstPageCorners)
#include "tst_page_corners.moc"
