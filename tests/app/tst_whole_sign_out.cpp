// A sign-out as the application runs it (the application's account-scope
// parts and dashboard modules registered, the box store open in the data
// folder, preferences on disk) leaves none of the account's data in any file
// the application keeps, the box files' write-ahead logs included.

#include "../auth/auth_fixture.h"
#include "app/app_modules.h"
#include "app/app_registration.h"
#include "data/dashboard/widget_cache_service.h"
#include "logging/file_logger.h"
#include "platform/box_store.h"
#include "platform/hive_bootstrap.h"
#include "platform/settings_preferences_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

// What the signed-in account left on disk, each a text no other part of the
// run writes.
const QByteArray accountEmail = "first-account@x.test";
const QByteArray moduleData = "first-account-revenue";
const QByteArray dismissedWidget = "first-account-dismissed";

} // namespace

class TstWholeSignOut : public QObject {
    Q_OBJECT

    // Every file under the test's home that holds one of the account's texts.
    static QStringList filesHoldingAccountData()
    {
        QStringList found;
        const QString log = QFileInfo(FileLogger::logFilePath()).canonicalFilePath();
        QDirIterator files(
            TestEnvironment::current()->home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The diagnostics log is not the account's store.
            if (QFileInfo(path).canonicalFilePath() == log)
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray& text : { accountEmail, moduleData, dismissedWidget })
                if (bytes.contains(text))
                    found << path + QStringLiteral(" holds ") + QString::fromUtf8(text);
        }
        return found;
    }

private Q_SLOTS:
    void signOutLeavesNoAccountDataOnDisk()
    {
        AuthFixture f;
        QVERIFY(f.start());
        auto prefs = std::make_shared<SettingsPreferencesStore>();
        QVERIFY(prefs->isPersistent());
        PreferencesStore::setInstance(prefs);
        prefs->setBool(AuthService::resetMarkerKey, true);
        run(HiveBootstrap::ensureInitialized());
        registerAccountScopeParts();
        run(AppModules::initialize());

        // Signed in, with the user stored and the dashboard's module data and
        // dismissals in their boxes.
        f.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        const Json user = AuthFixture::user(QStringLiteral("u1"), QString::fromUtf8(accountEmail));
        f.serveProfile(user);
        f.serveSession(Json { { "memberships", Json::array() } });
        QVERIFY(run(f.service->tryAutoLogin()));
        prefs->setString(AuthService::userDataKey, QString::fromUtf8(json::dump(user)));
        BoxStore& boxes = BoxStore::instance();
        std::shared_ptr<Box> cache = boxes.openBox(QString::fromLatin1(WidgetCacheService::cacheBoxName));
        std::shared_ptr<Box> dismissed
            = boxes.openBox(QString::fromLatin1(WidgetCacheService::dismissedBoxName));
        QVERIFY(cache->isPersistent() && dismissed->isPersistent());
        for (int i = 0; i < 200; ++i) {
            cache->put(QStringLiteral("module-%1").arg(i),
                Json(json::toStd(QString::fromUtf8(moduleData) + QString(200, u'x'))));
            dismissed->put(QStringLiteral("widget-%1").arg(i),
                Json(json::toStd(QString::fromUtf8(dismissedWidget) + QString::number(i))));
        }
        // The test sees what is there.
        QVERIFY(!filesHoldingAccountData().isEmpty());

        f.auth.onJson("POST", "/auth/logout", 200, Json::object());
        run(f.service->signOut(QStringLiteral("user_manual_drawer")));

        // The preferences reach their file on the store's writer thread: once
        // the writes made so far are in, nothing of the account is left.
        QVERIFY(prefs->isReliable());
        const QStringList left = filesHoldingAccountData();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("; "))));
        QCOMPARE(cache->count(), 0);
        QCOMPARE(dismissed->count(), 0);
        QVERIFY(!f.service->currentUser());
    }
};

VESK_TEST_MAIN(TstWholeSignOut)
#include "tst_whole_sign_out.moc"
