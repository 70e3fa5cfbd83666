#include "base/debug_print.h"
#include "config/build_config.h"
#include "platform/memory_preferences_store.h"
#include "platform/platform_folders.h"
#include "platform/process_terminator.h"
#include "system/ai_consent_display_marker.h"
#include "system/app_version.h"
#include "system/windows_auth_webview_reset.h"
#include "system/windows_hard_exit.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

class FailingPreferencesStore : public MemoryPreferencesStore {
public:
    std::optional<bool> getBool(const QString&) const override
    {
        throw std::runtime_error("store unreadable");
    }
    void setBool(const QString&, bool) override { throw std::runtime_error("disk full"); }
};

} // namespace

class TstPlatformUtilities : public QObject {
    Q_OBJECT

    QStringList _debugLines;
    std::unique_ptr<QTemporaryDir> _temp;

    QString browserFolder() const
    {
        return _temp->path() + QStringLiteral("/vesk/sign-in-browser/EBWebView");
    }

    void makeBrowserFolder()
    {
        WindowsAuthWebviewReset::dataFolder();
        QVERIFY(QDir().mkpath(browserFolder() + QStringLiteral("/Default/Network")));
        QFile cookies(browserFolder() + QStringLiteral("/Default/Network/Cookies"));
        QVERIFY(cookies.open(QIODevice::WriteOnly));
        cookies.write("session=1");
    }

private Q_SLOTS:
    void init()
    {
        _debugLines.clear();
        setDebugPrint([this](const QString& line) { _debugLines << line; });
        _temp = std::make_unique<QTemporaryDir>();
        QVERIFY(_temp->isValid());
        PlatformFolders::overrideForTesting(_temp->path(), _temp->path(), _temp->path());
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        AppVersion::resetForTesting();
        AiConsentDisplayMarker::resetForTesting();
        WindowsAuthWebviewReset::setFolderRemoverForTesting({});
    }
    void cleanup()
    {
        setDebugPrint(nullptr);
        PlatformFolders::overrideForTesting({}, {}, {});
        WindowsAuthWebviewReset::setFolderRemoverForTesting({});
        QCoreApplication::setApplicationVersion(QString());
    }

    // --- application version ---

    void versionIsReadOnce()
    {
        QCOMPARE(AppVersion::displayString(), QString());
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3.0"));
        AppVersion::initialize();
        QVERIFY(AppVersion::isInitialized());
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.0"));
        QCOMPARE(AppVersion::buildNumber(), QStringLiteral(VESK_BUILD_NUMBER));
        QCOMPARE(AppVersion::displayString(),
            QStringLiteral("v2.3.0 (") + QStringLiteral(VESK_BUILD_NUMBER) + QStringLiteral(")"));

        QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
        AppVersion::initialize();
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.0"));
    }

    void versionFallsBackToTheBuildsOwn()
    {
        QCoreApplication::setApplicationVersion(QString());
        AppVersion::initialize();
        QCOMPARE(AppVersion::version(), QStringLiteral(VESK_APP_VERSION));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(VESK_APP_VERSION));
        QVERIFY(_debugLines.isEmpty());
    }

    // --- hard exit ---

    void refusedExitThrowsWithTheReason()
    {
        FakeProcessTerminator terminator;
        terminator.setFailure(QStringLiteral("Operation not permitted"));
        try {
            WindowsHardExit::terminate(terminator, std::chrono::milliseconds(0));
            QFAIL("terminate() returned");
        } catch (const HardExitError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral("TerminateProcess failed (Operation not permitted)."));
        }
        QCOMPARE(terminator.calls(), 1);
    }

    void exitThatDoesNotEndTheProcessThrowsAfterWaiting()
    {
        FakeProcessTerminator terminator;
        try {
            WindowsHardExit::terminate(terminator, std::chrono::milliseconds(1));
            QFAIL("terminate() returned");
        } catch (const HardExitError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral("TerminateProcess accepted the call but the process is still "
                               "alive after 30s."));
        }
        QCOMPARE(terminator.calls(), 1);
    }

    // --- embedded browser data reset ---

    void missingBrowserFolderEndsAtOnceSilently()
    {
        int attempts = 0;
        WindowsAuthWebviewReset::setFolderRemoverForTesting([&attempts](const QString&) {
            ++attempts;
            return std::optional<QString>();
        });
        QCOMPARE(WindowsAuthWebviewReset::dataFolder(), browserFolder());
        QCoro::waitFor(WindowsAuthWebviewReset::clear());
        QCOMPARE(attempts, 0);
        QVERIFY(_debugLines.isEmpty());
    }

    void browserFolderIsDeletedWithItsContents()
    {
        makeBrowserFolder();
        QCoro::waitFor(WindowsAuthWebviewReset::clear());
        QVERIFY(!QFileInfo::exists(browserFolder()));
        QVERIFY(QFileInfo::exists(_temp->path())); // only the browser folder goes
        QVERIFY(_debugLines.isEmpty());
    }

    void browserFolderIsPrivateToTheUserAndNotInTheTemporaryFolder()
    {
        const QString temporary = _temp->path() + QStringLiteral("/tmp");
        const QString local = _temp->path() + QStringLiteral("/local");
        QVERIFY(QDir().mkpath(temporary));
        // A parent left open by an earlier run is tightened.
        QVERIFY(QDir().mkpath(local + QStringLiteral("/vesk/sign-in-browser")));
        QVERIFY(QFile::setPermissions(local + QStringLiteral("/vesk/sign-in-browser"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        PlatformFolders::overrideForTesting(_temp->path(), temporary, local);

        const QString folder = WindowsAuthWebviewReset::dataFolder();
        QCOMPARE(folder, local + QStringLiteral("/vesk/sign-in-browser/EBWebView"));
        QVERIFY(!folder.startsWith(temporary));
        const QFileInfo parent(QFileInfo(folder).path());
        QVERIFY(parent.isDir());
        QCOMPARE(parent.permissions()
                & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A link planted as the browser folder, or inside it, goes as a link;
    // what it points to stays.
    void plantedLinkIsRemovedWithoutFollowingIt_data()
    {
        QTest::addColumn<bool>("linkIsTheFolder");
        QTest::newRow("the folder itself is a link") << true;
        QTest::newRow("a link inside the folder") << false;
    }
    void plantedLinkIsRemovedWithoutFollowingIt()
    {
        QFETCH(bool, linkIsTheFolder);
        const QString outside = _temp->path() + QStringLiteral("/precious");
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/inner")));
        QFile keep(outside + QStringLiteral("/inner/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("mine");
        keep.close();
        WindowsAuthWebviewReset::dataFolder();
        if (linkIsTheFolder) {
            QVERIFY(QFile::link(outside, browserFolder()));
        } else {
            makeBrowserFolder();
            QVERIFY(QFile::link(outside, browserFolder() + QStringLiteral("/Default/linked")));
        }

        QCoro::waitFor(WindowsAuthWebviewReset::clear());

        const QFileInfo left(browserFolder());
        QVERIFY(!left.exists() && !left.isSymLink());
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/inner/keep.txt")));
        QVERIFY(_debugLines.isEmpty());
    }

    void lockedFolderIsTriedThreeTimesWithoutBlocking()
    {
        makeBrowserFolder();
        QList<qint64> attemptTimes;
        bool timerRanBetweenAttempts = false;
        bool timerFired = false;
        QElapsedTimer clock;
        clock.start();
        WindowsAuthWebviewReset::setFolderRemoverForTesting(
            [&](const QString& path) -> std::optional<QString> {
                if (!attemptTimes.isEmpty() && timerFired)
                    timerRanBetweenAttempts = true;
                attemptTimes << clock.elapsed();
                return QStringLiteral("Device or resource busy: ") + path;
            });
        QTimer::singleShot(20, this, [&timerFired] { timerFired = true; });

        QCoro::waitFor(WindowsAuthWebviewReset::clear());

        QCOMPARE(attemptTimes.size(), 3);
        // Lower bounds only: a busy machine can make the waits longer, never shorter.
        QVERIFY(attemptTimes.at(1) - attemptTimes.at(0) >= 250);
        QVERIFY(attemptTimes.at(2) - attemptTimes.at(1) >= 250);
        QVERIFY(timerRanBetweenAttempts);
        QCOMPARE(_debugLines,
            QStringList { QStringLiteral("[WindowsAuthWebviewReset] clear failed (non-fatal): "
                                         "Device or resource busy: ")
                + browserFolder() });
        QVERIFY(QFileInfo::exists(browserFolder()));
    }

    void folderFreedBeforeTheLastAttemptIsDeleted()
    {
        makeBrowserFolder();
        int attempts = 0;
        WindowsAuthWebviewReset::setFolderRemoverForTesting(
            [&attempts](const QString& path) -> std::optional<QString> {
                if (++attempts < 2)
                    return QStringLiteral("busy");
                QDir(path).removeRecursively();
                return std::nullopt;
            });
        QCoro::waitFor(WindowsAuthWebviewReset::clear());
        QCOMPARE(attempts, 2);
        QVERIFY(!QFileInfo::exists(browserFolder()));
        QVERIFY(_debugLines.isEmpty());
    }

    void undeletableFolderOnDiskIsLeftAndLogged()
    {
        if (geteuid() == 0)
            QSKIP("permissions do not stop root from deleting; covered by the injected failure");
        makeBrowserFolder();
        const QString locked = browserFolder() + QStringLiteral("/Default");
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        QCoro::waitFor(WindowsAuthWebviewReset::clear());
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(_debugLines.size(), 1);
        QVERIFY(_debugLines.first().startsWith(
            QStringLiteral("[WindowsAuthWebviewReset] clear failed (non-fatal): ")));
        QVERIFY(QFileInfo::exists(browserFolder()));
    }

    // --- AI-consent marker ---

    void consentMarkerIsStoredAndRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing stored") << QVariant() << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("text of another type") << QVariant(QStringLiteral("true")) << false;
    }
    void consentMarkerIsStoredAndRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        auto store = std::make_shared<MemoryPreferencesStore>();
        if (stored.typeId() == QMetaType::Bool)
            store->setBool(QStringLiteral("aiConsentScreenShown"), stored.toBool());
        else if (stored.isValid())
            store->setString(QStringLiteral("aiConsentScreenShown"), stored.toString());
        PreferencesStore::setInstance(store);

        AiConsentDisplayMarker::warm();
        QCOMPARE(AiConsentDisplayMarker::wasShown(), shown);

        AiConsentDisplayMarker::markShown();
        QVERIFY(AiConsentDisplayMarker::wasShown());
        QCOMPARE(store->getBool(QStringLiteral("aiConsentScreenShown")), std::optional<bool>(true));
        QVERIFY(_debugLines.isEmpty());
    }

    void consentMarkerFailuresAreOnlyLogged()
    {
        PreferencesStore::setInstance(std::make_shared<FailingPreferencesStore>());
        AiConsentDisplayMarker::warm();
        QVERIFY(!AiConsentDisplayMarker::wasShown());
        AiConsentDisplayMarker::markShown();
        QCOMPARE(_debugLines,
            QStringList({ QStringLiteral("[AiConsentDisplayMarker] warm failed (failing closed): "
                                         "store unreadable"),
                QStringLiteral("[AiConsentDisplayMarker] persist failed (non-fatal): "
                               "disk full") }));
    }
};

VESK_TEST_MAIN(TstPlatformUtilities)
#include "tst_platform_utilities.moc"
