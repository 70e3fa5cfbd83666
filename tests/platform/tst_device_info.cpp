#include "platform/device_info.h"
#include "platform/fake_connectivity_source.h"
#include "platform/network_connectivity_source.h"
#include "platform/platform_folders.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TstDeviceInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        DeviceInfo::resetForTesting();
        PlatformFolders::overrideForTesting({}, {}, {});
    }

    void deviceIdIsStableAndHidesTheMachineId()
    {
        DeviceInfo::resetForTesting(QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
        const QString id = DeviceInfo::deviceId();
        QVERIFY(!QUuid::fromString(id).isNull());
        QVERIFY(!QString(id).remove(QLatin1Char('-')).contains(QLatin1String("0123456789abcdef")));
        DeviceInfo::resetForTesting(QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(DeviceInfo::deviceId(), DeviceInfo::deviceId());
        const QString again = DeviceInfo::deviceId();
        DeviceInfo::resetForTesting(QByteArrayLiteral("fedcba9876543210fedcba9876543210"));
        QVERIFY(DeviceInfo::deviceId() != again);
    }

    void withoutMachineIdARandomIdIsKept()
    {
        QTemporaryDir local;
        PlatformFolders::overrideForTesting(
            local.filePath(QStringLiteral("docs")), local.filePath(QStringLiteral("tmp")), local.path());
        DeviceInfo::resetForTesting(QByteArray());
        const QString id = DeviceInfo::deviceId();
        QVERIFY(!QUuid::fromString(id).isNull());
        QVERIFY(QFile::exists(local.filePath(QStringLiteral("vesk/device_id"))));
        // A later run reads the same identifier back.
        DeviceInfo::resetForTesting(QByteArray());
        QCOMPARE(DeviceInfo::deviceId(), id);
    }

    void describesTheSystem()
    {
        QVERIFY(!DeviceInfo::osVersion().isEmpty());
        QVERIFY(DeviceInfo::osVersion().contains(QSysInfo::kernelVersion()));
        const QString locale = DeviceInfo::localeName();
        QVERIFY2(locale.contains(QLatin1Char('_')) || locale == QLatin1String("C"), qPrintable(locale));
    }

    void connectivityReportsKnownKinds()
    {
        NetworkConnectivitySource source;
        const QStringList kinds = source.currentKinds();
        QCOMPARE(kinds.size(), 1);
        const QStringList known = { QStringLiteral("wifi"), QStringLiteral("ethernet"),
            QStringLiteral("mobile"), QStringLiteral("bluetooth"), QStringLiteral("other"),
            QStringLiteral("none"), QStringLiteral("unknown") };
        QVERIFY2(known.contains(kinds.first()), qPrintable(kinds.first()));
        if (!source.hasBackend())
            QCOMPARE(kinds.first(), QStringLiteral("unknown"));
    }
};

VESK_TEST_MAIN(TstDeviceInfo)
#include "tst_device_info.moc"
