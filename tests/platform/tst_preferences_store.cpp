#include "base/debug_print.h"
#include "platform/memory_preferences_store.h"
#include "platform/settings_preferences_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>

namespace {
enum class Kind { Bool, Int, Double, String, List };

void write(PreferencesStore& store, const QString& key, Kind kind, const QVariant& value)
{
    switch (kind) {
    case Kind::Bool:
        store.setBool(key, value.toBool());
        break;
    case Kind::Int:
        store.setInt(key, value.toLongLong());
        break;
    case Kind::Double:
        store.setDouble(key, value.toDouble());
        break;
    case Kind::String:
        store.setString(key, value.toString());
        break;
    case Kind::List:
        store.setStringList(key, value.toStringList());
        break;
    }
}

// The value read back as `kind`, or an invalid QVariant when the store gives
// nothing for that type.
QVariant read(const PreferencesStore& store, const QString& key, Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        if (auto v = store.getBool(key))
            return *v;
        break;
    case Kind::Int:
        if (auto v = store.getInt(key))
            return QVariant::fromValue<qlonglong>(*v);
        break;
    case Kind::Double:
        if (auto v = store.getDouble(key))
            return *v;
        break;
    case Kind::String:
        if (auto v = store.getString(key))
            return *v;
        break;
    case Kind::List:
        if (auto v = store.getStringList(key))
            return *v;
        break;
    }
    return {};
}

struct LogCapture {
    LogCapture()
        : previous(currentDebugPrint())
    {
        setDebugPrint([this](const QString& line) { lines.append(line); });
    }
    ~LogCapture() { setDebugPrint(previous); }
    QStringList matching(const QString& prefix) const { return lines.filter(prefix); }

    DebugPrintFunction previous;
    QStringList lines;
};
} // namespace

Q_DECLARE_METATYPE(Kind)

class TstPreferencesStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir _dir;
    QString path(const QString& name) const { return _dir.filePath(name); }

private Q_SLOTS:
    void valuesAndKeysRoundTripThroughTheFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("bool true") << QStringLiteral("aiConsentScreenShown") << Kind::Bool << QVariant(true);
        QTest::newRow("bool false") << QStringLiteral("flag") << Kind::Bool << QVariant(false);
        QTest::newRow("int zero") << QStringLiteral("n") << Kind::Int << QVariant::fromValue<qlonglong>(0);
        QTest::newRow("int negative")
            << QStringLiteral("n") << Kind::Int << QVariant::fromValue<qlonglong>(-42);
        QTest::newRow("int max") << QStringLiteral("n") << Kind::Int
                                 << QVariant::fromValue<qlonglong>(std::numeric_limits<qint64>::max());
        QTest::newRow("double fraction")
            << QStringLiteral("desktop_zoom_v1") << Kind::Double << QVariant(1.1);
        QTest::newRow("double whole") << QStringLiteral("d") << Kind::Double << QVariant(2.0);
        QTest::newRow("double tiny") << QStringLiteral("d") << Kind::Double << QVariant(1e-300);
        QTest::newRow("string plain")
            << QStringLiteral("theme_mode") << Kind::String << QVariant(QStringLiteral("dark"));
        QTest::newRow("string empty") << QStringLiteral("s") << Kind::String << QVariant(QString());
        QTest::newRow("string with comma")
            << QStringLiteral("s") << Kind::String << QVariant(QStringLiteral("a, b"));
        QTest::newRow("string json") << QStringLiteral("user_data") << Kind::String
                                     << QVariant(QStringLiteral(
                                            "{\"id\":\"u1\",\"name\":\"A \\\"B\\\"\",\"tags\":[1,2]}"));
        QTest::newRow("string padded")
            << QStringLiteral("s") << Kind::String << QVariant(QStringLiteral("  x  "));
        QTest::newRow("string multiline")
            << QStringLiteral("s") << Kind::String << QVariant(QStringLiteral("line1\nline2\ttab\r\n"));
        QTest::newRow("string like variant")
            << QStringLiteral("s") << Kind::String << QVariant(QStringLiteral("@Variant(\\0\\0\\0)"));
        QTest::newRow("string unicode")
            << QStringLiteral("s") << Kind::String << QVariant(QStringLiteral("ünï — 🚀"));
        QTest::newRow("list empty") << QStringLiteral("failed_notifications") << Kind::List
                                    << QVariant(QStringList());
        QTest::newRow("list single") << QStringLiteral("l") << Kind::List
                                     << QVariant(QStringList { QStringLiteral("a") });
        QTest::newRow("list tricky items") << QStringLiteral("l") << Kind::List
                                           << QVariant(QStringList { QStringLiteral("a,b"), QString(),
                                                  QStringLiteral("{\"k\":\"v\"}"), QStringLiteral("x\ny") });
        QTest::newRow("key with dots")
            << QStringLiteral("pageIntroCard.dismissed.dashboard") << Kind::Bool << QVariant(true);
        QTest::newRow("key with slash")
            << QStringLiteral("a/b") << Kind::String << QVariant(QStringLiteral("v"));
        QTest::newRow("key with leading and double slash")
            << QStringLiteral("/a//b/") << Kind::Int << QVariant::fromValue<qlonglong>(7);
        QTest::newRow("key with backslash")
            << QStringLiteral("a\\b") << Kind::Int << QVariant::fromValue<qlonglong>(1);
        QTest::newRow("key with percent")
            << QStringLiteral("100%25") << Kind::Int << QVariant::fromValue<qlonglong>(2);
        QTest::newRow("key with ini syntax")
            << QStringLiteral("[k]=v;#c") << Kind::String << QVariant(QStringLiteral("v"));
        QTest::newRow("key General") << QStringLiteral("General") << Kind::String
                                     << QVariant(QStringLiteral("g"));
        QTest::newRow("key unicode") << QStringLiteral("ключ.é") << Kind::Double << QVariant(0.5);
        QTest::newRow("key case") << QStringLiteral("Theme_Mode") << Kind::String
                                  << QVariant(QStringLiteral("light"));
    }
    void valuesAndKeysRoundTripThroughTheFile()
    {
        QFETCH(QString, key);
        QFETCH(Kind, kind);
        QFETCH(QVariant, value);
        const QString file
            = path(QStringLiteral("roundtrip-") + QString::fromLatin1(QTest::currentDataTag()) + ".ini");
        {
            SettingsPreferencesStore store(file);
            QVERIFY(store.isPersistent());
            write(store, key, kind, value);
            QCOMPARE(read(store, key, kind), value);
        }
        SettingsPreferencesStore reopened(file);
        QCOMPARE(reopened.keys(), QStringList { key });
        QVERIFY(reopened.contains(key));
        QCOMPARE(read(reopened, key, kind), value);
        for (const Kind other : { Kind::Bool, Kind::Int, Kind::Double, Kind::String, Kind::List }) {
            if (other != kind)
                QVERIFY2(
                    !read(reopened, key, other).isValid(), "a value read as another type must give nothing");
        }
    }

    void theFileIsTheUsersAlone()
    {
        const mode_t previous = ::umask(022);
        const QString file = path(QStringLiteral("private/vesk/preferences.ini"));
        {
            SettingsPreferencesStore store(file);
            store.setString(QStringLiteral("user"), QStringLiteral("{\"email\":\"a@example.com\"}"));
            store.setBool(QStringLiteral("second"), true);
        }
        QCOMPARE(QFileInfo(file).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(file).absolutePath()).permissions() & 0x0077, QFile::Permissions());
        // A file an earlier version left readable is tightened on open.
        QFile::setPermissions(file, QFile::Permissions(0x6644));
        SettingsPreferencesStore reopened(file);
        QCOMPARE(QFileInfo(file).permissions() & 0x0077, QFile::Permissions());
        ::umask(previous);
    }

    void keysThatQSettingsWouldMergeStayApart()
    {
        const QString file = path(QStringLiteral("apart.ini"));
        const QStringList keys = { QStringLiteral("a/b"), QStringLiteral("a//b"), QStringLiteral("/a/b"),
            QStringLiteral("a.b"), QStringLiteral("a%2Fb"), QStringLiteral("A/B") };
        {
            SettingsPreferencesStore store(file);
            for (int i = 0; i < keys.size(); ++i)
                store.setInt(keys[i], i);
        }
        SettingsPreferencesStore reopened(file);
        QStringList got = reopened.keys();
        got.sort();
        QStringList expected = keys;
        expected.sort();
        QCOMPARE(got, expected);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(reopened.getInt(keys[i]), std::optional<qint64>(i));
    }

    void overwriteWithAnotherTypeAndRemovePersist()
    {
        const QString file = path(QStringLiteral("overwrite.ini"));
        {
            SettingsPreferencesStore store(file);
            store.setString(QStringLiteral("k"), QStringLiteral("text"));
            store.setInt(QStringLiteral("k"), 5);
            store.setBool(QStringLiteral("gone"), true);
            store.remove(QStringLiteral("gone"));
            store.remove(QStringLiteral("never-there"));
        }
        SettingsPreferencesStore reopened(file);
        QCOMPARE(reopened.getInt(QStringLiteral("k")), std::optional<qint64>(5));
        QVERIFY(!reopened.getString(QStringLiteral("k")));
        QVERIFY(!reopened.contains(QStringLiteral("gone")));
        QCOMPARE(reopened.keys(), QStringList { QStringLiteral("k") });
    }

    // Changes go to the files behind the callers' backs; a store opened while
    // the writing ones still live reads every change of theirs, in order.
    void changesOfLiveStoresReachTheFilesInTheirOrder()
    {
        const QString first = path(QStringLiteral("live/first.ini"));
        const QString second = path(QStringLiteral("live/second.ini"));
        SettingsPreferencesStore a(first);
        SettingsPreferencesStore b(second);
        for (int i = 0; i < 300; ++i) {
            a.setInt(QStringLiteral("count"), i);
            b.setString(QStringLiteral("k%1").arg(i % 7), QString::number(i));
            if (i % 3 == 0)
                a.remove(QStringLiteral("count"));
            if (i % 50 == 0)
                a.setStringList(QStringLiteral("list"), { QString::number(i) });
        }
        b.remove(QStringLiteral("k0"));

        const SettingsPreferencesStore readA(first);
        QCOMPARE(readA.getInt(QStringLiteral("count")), std::optional<qint64>(299));
        QCOMPARE(readA.getStringList(QStringLiteral("list")),
            std::optional<QStringList>(QStringList { QStringLiteral("250") }));
        const SettingsPreferencesStore readB(second);
        QVERIFY(!readB.contains(QStringLiteral("k0")));
        for (int k = 1; k < 7; ++k) {
            const int last = 299 - ((299 - k) % 7);
            QCOMPARE(
                readB.getString(QStringLiteral("k%1").arg(k)), std::optional<QString>(QString::number(last)));
        }
        QVERIFY(a.isReliable());
        QCOMPARE(QFileInfo(first).permissions() & 0x0077, QFile::Permissions());
    }

    // A write that succeeds after a failed one makes the store reliable
    // again, and the next failure is logged anew.
    void aWriteAfterAFailureCountsAgain()
    {
        const QString folder = path(QStringLiteral("flip"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/prefs.ini");
        LogCapture log;
        SettingsPreferencesStore store(file);
        store.setBool(QStringLiteral("a"), true);
        QVERIFY(store.isReliable());

        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        store.setBool(QStringLiteral("b"), true);
        QVERIFY(!store.isReliable());

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        store.setBool(QStringLiteral("c"), true);
        QVERIFY(store.isReliable());
        QCOMPARE(SettingsPreferencesStore(file).getBool(QStringLiteral("c")), std::optional<bool>(true));

        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        store.setBool(QStringLiteral("d"), true);
        QVERIFY(!store.isReliable());
        QCOMPARE(log.matching(QStringLiteral("[Preferences] Could not write")).size(), 2);
        QVERIFY(QFile::remove(folder));
    }

    void memoryStoreKeepsTypesApart()
    {
        MemoryPreferencesStore store;
        store.setInt(QStringLiteral("n"), 3);
        store.setDouble(QStringLiteral("d"), 3.0);
        QCOMPARE(store.getInt(QStringLiteral("n")), std::optional<qint64>(3));
        QVERIFY(!store.getDouble(QStringLiteral("n")));
        QVERIFY(!store.getInt(QStringLiteral("d")));
        QVERIFY(!store.getString(QStringLiteral("missing")));
    }

    void unreadableEntriesAreSkippedAndTheRestLoads()
    {
        const QString file = path(QStringLiteral("mixed.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "[General]\ngood=s:kept\nlegacy=plain text\nbadint=i:12x\nbadlist=\"l:[1,2]\"\nbadbool=b:yes\n");
        f.close();
        LogCapture log;
        SettingsPreferencesStore store(file);
        QVERIFY(store.isPersistent());
        // Some of it could not be read: a one-time marker among it may be lost.
        QVERIFY(!store.isReliable());
        QCOMPARE(store.keys(), QStringList { QStringLiteral("good") });
        QCOMPARE(store.getString(QStringLiteral("good")), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(log.matching(QStringLiteral("[Preferences] ")).size(), 1);
    }

    void corruptFileIsLoggedAndStoreWorksInMemory_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("unparsable file") << false;
        QTest::newRow("folder in its place") << true;
    }
    void corruptFileIsLoggedAndStoreWorksInMemory()
    {
        QFETCH(bool, asFolder);
        const QString file
            = path(QStringLiteral("corrupt-") + QString::fromLatin1(QTest::currentDataTag()) + ".ini");
        const QByteArray content("[General\ntheme_mode=s:dark\n");
        if (asFolder) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        LogCapture log;
        SettingsPreferencesStore store(file);
        QVERIFY(!store.isPersistent());
        QVERIFY(!store.isReliable());
        const QStringList lines = log.matching(QStringLiteral("[Preferences] "));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(file));

        store.setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
        QCOMPARE(
            store.getString(QStringLiteral("theme_mode")), std::optional<QString>(QStringLiteral("light")));

        // The damaged file is left as it was for inspection.
        if (!asFolder) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void failedWriteKeepsValueInMemoryAndLogsOnce()
    {
        // The file's folder cannot exist: its parent is a regular file.
        const QString blocker = path(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        LogCapture log;
        SettingsPreferencesStore store(blocker + QStringLiteral("/prefs.ini"));
        store.setBool(QStringLiteral("a"), true);
        QVERIFY(!store.isReliable());
        store.setBool(QStringLiteral("b"), false);
        QCOMPARE(store.getBool(QStringLiteral("a")), std::optional<bool>(true));
        QCOMPARE(store.getBool(QStringLiteral("b")), std::optional<bool>(false));
        QCOMPARE(log.matching(QStringLiteral("[Preferences] Could not write")).size(), 1);
    }

    void valuesNeverReachTheLog()
    {
        const QString file = path(QStringLiteral("quiet.ini"));
        LogCapture log;
        {
            SettingsPreferencesStore store(file);
            store.setString(QStringLiteral("user_data"), QStringLiteral("secret-profile-text"));
        }
        SettingsPreferencesStore reopened(file);
        QVERIFY(log.lines.filter(QStringLiteral("secret-profile-text")).isEmpty());
    }

    void defaultFileLiesUnderTheConfigFolderPerBrand()
    {
        const QString file = SettingsPreferencesStore::defaultFilePath();
        QVERIFY(file.endsWith(QStringLiteral("/vesk-tarvenix/preferences.ini")));
        QVERIFY2(file.startsWith(TestEnvironment::current()->home()), qPrintable(file));
    }
};

VESK_TEST_MAIN(TstPreferencesStore)
#include "tst_preferences_store.moc"
