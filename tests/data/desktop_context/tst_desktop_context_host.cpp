// The engine's host on this desktop: the lazy channel over a fake host, and
// the Linux host module itself on an X server of the test's own (Xvfb) and a
// private session bus (dbus-daemon), never the developer's desktop.
#include "base/debug_print.h"
#include "data/desktop_context/desktop_context_native_channel.h"
#include "fake_wait.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <stdexcept>

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstring>

namespace {

using desktop_context_host_module::DesktopHost;

// A host that answers what the test sets and says what it was asked.
class ScriptedDesktopHost : public DesktopHost {
public:
    QCoro::Task<std::optional<Json>> captureNow(bool, bool includeText, int maxChars) override
    {
        asked << QStringLiteral("capture %1 %2").arg(includeText).arg(maxChars);
        if (failing)
            throw std::runtime_error("display gone");
        co_return capture;
    }
    QCoro::Task<std::optional<Json>> foregroundWindow() override
    {
        asked << QStringLiteral("window");
        if (failing)
            throw std::runtime_error("display gone");
        co_return window;
    }
    bool startObserving(Report r) override
    {
        asked << QStringLiteral("start");
        if (failing)
            throw std::runtime_error("display gone");
        report = std::move(r);
        return observing;
    }
    void stopObserving() override
    {
        asked << QStringLiteral("stop");
        if (failing)
            throw std::runtime_error("display gone");
        report = {};
    }

    QStringList asked;
    std::optional<Json> capture;
    std::optional<Json> window;
    bool observing = true;
    // Every call throws, as a host whose display went away might.
    bool failing = false;
    Report report;
};

// A client of the test's X server that plays the window manager's part:
// windows with a title, a class and a process id, and the root window's
// _NET_ACTIVE_WINDOW naming the one in front.
class X11Client {
public:
    explicit X11Client(const QByteArray& display)
    {
        int screenNumber = 0;
        _c = xcb_connect(display.constData(), &screenNumber);
        if (xcb_connection_has_error(_c))
            return;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
    }
    ~X11Client() { xcb_disconnect(_c); }
    bool ok() const { return !xcb_connection_has_error(_c); }

    xcb_window_t window(
        const QString& title, const QByteArray& instance, const QByteArray& windowClass, quint32 pid)
    {
        const xcb_window_t w = xcb_generate_id(_c);
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, w, _root, 0, 0, 100, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        setTitle(w, title);
        const QByteArray wmClass = instance + '\0' + windowClass + '\0';
        xcb_change_property(_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            wmClass.size(), wmClass.constData());
        xcb_change_property(
            _c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_flush(_c);
        return w;
    }

    void setTitle(xcb_window_t w, const QString& title)
    {
        const QByteArray utf8 = title.toUtf8();
        xcb_change_property(_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
            utf8.size(), utf8.constData());
        xcb_flush(_c);
    }

    // Returns once the server has carried out every request sent before.
    void sync() { std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr)); }

    void activate(xcb_window_t w)
    {
        xcb_change_property(
            _c, XCB_PROP_MODE_REPLACE, _root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(_c);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(_c, xcb_intern_atom(_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    xcb_connection_t* _c = nullptr;
    xcb_window_t _root = XCB_WINDOW_NONE;
};

// A child process that prints one line (the display number, the bus
// address) and runs until the test ends.
class Helper {
public:
    bool start(const QString& program, const QStringList& arguments)
    {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
        _process.start(program, arguments);
        if (!_process.waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!_process.canReadLine() && clock.elapsed() < 10000)
            _process.waitForReadyRead(200);
        line = QString::fromLocal8Bit(_process.readLine()).trimmed();
        return !line.isEmpty();
    }
    ~Helper()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.terminate();
            if (!_process.waitForFinished(3000))
                _process.kill();
            _process.waitForFinished(3000);
        }
    }
    QString line;

private:
    QProcess _process;
};

// One element reference of AT-SPI: the bus name and the object path.
struct AtspiRef {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiRef& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(AtspiRef)

namespace {

// The accessibility bus of a desktop, played on the private bus: the
// registry's root lists one application (this process), whose tree has an
// inactive window and an active one with a heading, a hidden label and a
// text field.
class FakeAccessibility : public QDBusVirtualObject {
public:
    struct Node {
        QStringList children;
        QList<uint> state; // the states' bit numbers
        std::optional<QString> text;
    };

    explicit FakeAccessibility(QString appService)
        : app(std::move(appService))
    {
        const uint active = 1, showing = 25;
        nodes[u"/app"_qs] = { { u"/app/inactive"_qs, u"/app/front"_qs }, {}, std::nullopt };
        nodes[u"/app/inactive"_qs] = { { u"/app/inactive/label"_qs }, { showing }, std::nullopt };
        nodes[u"/app/inactive/label"_qs] = { {}, { showing }, u"from the window behind"_qs };
        nodes[u"/app/front"_qs]
            = { { u"/app/front/heading"_qs, u"/app/front/hidden"_qs, u"/app/front/field"_qs },
                  { active, showing }, std::nullopt };
        nodes[u"/app/front/heading"_qs] = { {}, { showing }, u"Quarterly plan"_qs };
        nodes[u"/app/front/hidden"_qs] = { {}, {}, u"not on the screen"_qs };
        nodes[u"/app/front/field"_qs] = { {}, { showing }, u"revenue up 12 %"_qs };
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString path = message.path();
        const QString member = message.member();
        QDBusMessage reply;
        if (member == u"GetAddress"_qs) {
            reply = message.createReply(address);
        } else if (member == u"GetChildren"_qs) {
            QList<AtspiRef> refs;
            if (path == u"/org/a11y/atspi/accessible/root"_qs)
                refs << AtspiRef { u"org.example.other"_qs, QDBusObjectPath(u"/other"_qs) }
                     << AtspiRef { app, QDBusObjectPath(u"/app"_qs) };
            else
                for (const QString& child : nodes.value(path).children)
                    refs << AtspiRef { app, QDBusObjectPath(child) };
            reply = message.createReply(QVariant::fromValue(refs));
        } else if (member == u"GetState"_qs) {
            QList<uint> words { 0, 0 };
            for (const uint bit : nodes.value(path).state)
                words[int(bit / 32)] |= 1u << (bit % 32);
            reply = message.createReply(QVariant::fromValue(words));
        } else if (member == u"GetText"_qs && nodes.value(path).text) {
            reply = message.createReply(*nodes.value(path).text);
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, member);
        }
        ++calls;
        return connection.send(reply);
    }

    QString app;
    QString address;
    QHash<QString, Node> nodes;
    int calls = 0;
};

} // namespace

class TstDesktopContextHost : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Helper> _xvfb;
    std::unique_ptr<Helper> _bus;
    QByteArray _display;
    QString _busAddress;

    std::unique_ptr<DesktopHost> moduleHost()
    {
        const auto* api = desktop_context_host_module::api();
        return api ? api->create(nullptr) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The test's own X server (not reset when its last client leaves)
        // and session bus; the system bus is the
        // private one too, so no real login session is asked.
        _xvfb = std::make_unique<Helper>();
        if (_xvfb->start(QStringLiteral("Xvfb"),
                { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("640x480x24") }))
            _display = ":" + _xvfb->line.toLatin1();
        _bus = std::make_unique<Helper>();
        const QString config = QFINDTESTDATA("../../platform/bus_without_services.conf");
        if (_bus->start(QStringLiteral("dbus-daemon"),
                { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1") }))
            _busAddress = _bus->line;
        qputenv("DBUS_SESSION_BUS_ADDRESS",
            _busAddress.isEmpty() ? QByteArray("unix:path=/nonexistent") : _busAddress.toLocal8Bit());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            _busAddress.isEmpty() ? QByteArray("unix:path=/nonexistent") : _busAddress.toLocal8Bit());
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
    }

    void cleanupTestCase()
    {
        _bus.reset();
        _xvfb.reset();
    }

    void x11SessionOnly_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<bool>("x11");
        QTest::newRow("X11") << QByteArray(":5") << QByteArray() << QByteArray("x11") << true;
        QTest::newRow("X11, session type unset") << QByteArray(":5") << QByteArray() << QByteArray() << true;
        QTest::newRow("no display") << QByteArray() << QByteArray() << QByteArray("x11") << false;
        QTest::newRow("Wayland with XWayland")
            << QByteArray(":5") << QByteArray("wayland-0") << QByteArray("wayland") << false;
        QTest::newRow("Wayland session type")
            << QByteArray(":5") << QByteArray() << QByteArray("Wayland") << false;
    }

    void x11SessionOnly()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, sessionType);
        QFETCH(bool, x11);
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        auto set = [](const char* name, const QByteArray& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);
        set("XDG_SESSION_TYPE", sessionType);
        QCOMPARE(NativeDesktopContextChannel::isX11Session(), x11);
        if (!x11) {
            // Off X11 the channel answers as the null host, loading nothing.
            NativeDesktopContextChannel channel;
            QVERIFY(!runTask(channel.startObserving()));
            QCOMPARE(runTask(channel.captureNow(false, true, 12000)).error,
                std::optional<QString>(u"missing_plugin"_qs));
            QVERIFY(!runTask(channel.getForegroundWindow()));
        }
        set("DISPLAY", savedDisplay);
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
    }

    void channelMakesItsHostOnFirstUseAndReadsItsReplies()
    {
        ScriptedDesktopHost* host = nullptr;
        int made = 0;
        NativeDesktopContextChannel channel([&] {
            ++made;
            auto h = std::make_unique<ScriptedDesktopHost>();
            host = h.get();
            h->window = Json { { "application", "Editor" }, { "applicationId", "gedit" },
                { "windowTitle", "notes" }, { "pid", 42 } };
            return h;
        });
        QVERIFY(!channel.hostMade());
        QCOMPARE(made, 0);

        std::vector<DesktopContextChannelEvent> events;
        channel.setEventHandler([&](const DesktopContextChannelEvent& e) { events.push_back(e); });
        QVERIFY(runTask(channel.startObserving()));
        QCOMPARE(made, 1);
        host->report(Json { { "type", "sessionLocked" } });
        host->report(Json { { "type", "foregroundChanged" },
            { "foreground",
                { { "application", "Files" }, { "applicationId", "nautilus" },
                    { "windowTitle", "Home" } } } });
        host->report(
            Json { { "type", "foregroundChanged" }, { "foreground", { { "pid", "not a number" } } } });
        host->report(Json("noise"));
        QCOMPARE(events.size(), size_t(2));
        QVERIFY(std::holds_alternative<SessionLockedEvent>(events.at(0)));
        QCOMPARE(std::get<ForegroundChangedEvent>(events.at(1)).foreground.applicationId, u"nautilus"_qs);

        const std::optional<DesktopContextForegroundInfo> window = runTask(channel.getForegroundWindow());
        QVERIFY(window);
        QCOMPARE(window->windowTitle, u"notes"_qs);
        QCOMPARE(window->pid, qint64(42));

        // Replies as a host process's: none, a good map, a map that does not read.
        struct Case {
            std::optional<Json> reply;
            std::optional<QString> error;
            QString text;
        };
        const QList<Case> cases {
            { std::nullopt, u"empty_response"_qs, QString() },
            { Json { { "text", "hello" }, { "captureMethod", "accessibility" }, { "durationMs", 3 } },
                std::nullopt, u"hello"_qs },
            { Json { { "text", 12 } }, u"exception: "_qs, QString() },
        };
        for (const Case& c : cases) {
            host->capture = c.reply;
            const CaptureResult result = runTask(channel.captureNow(false, true, 12000));
            if (c.error) {
                QVERIFY(result.error);
                QVERIFY2(result.error->startsWith(*c.error), qPrintable(*result.error));
            } else {
                QVERIFY(!result.failed());
                QCOMPARE(result.text, c.text);
            }
        }
        channel.stopObserving();
        QCOMPARE(made, 1);
        QCOMPARE(host->asked,
            (QStringList { u"start"_qs, u"window"_qs, u"capture 1 12000"_qs, u"capture 1 12000"_qs,
                u"capture 1 12000"_qs, u"stop"_qs }));
    }

    // A host that throws never takes the channel's caller with it: each call
    // gives its failed answer and writes its line.
    void channelTurnsAHostsFailureIntoItsFailedAnswer()
    {
        ScriptedDesktopHost* host = nullptr;
        NativeDesktopContextChannel channel([&] {
            auto h = std::make_unique<ScriptedDesktopHost>();
            h->failing = true;
            host = h.get();
            return h;
        });
        QVERIFY(!runTask(channel.startObserving()));
        QVERIFY(!runTask(channel.getForegroundWindow()));
        const CaptureResult result = runTask(channel.captureNow(true, true, 12000));
        QCOMPARE(result.error, std::optional<QString>(u"exception: display gone"_qs));
        channel.stopObserving();
        QCOMPARE(host->asked, (QStringList { u"start"_qs, u"window"_qs, u"capture 1 12000"_qs, u"stop"_qs }));
        host->failing = false; // the channel's end stops it once more
    }

    void linuxHostFollowsTheWindowInFront()
    {
        if (_display.isEmpty())
            QSKIP("Xvfb is not installed");
        qputenv("DISPLAY", _display);
        X11Client wm(_display);
        QVERIFY(wm.ok());
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const xcb_window_t editor = wm.window(u"Plan — draft"_qs, "gedit", "Gedit", quint32(::getpid()));
        const xcb_window_t vault = wm.window(u"Passwords.kdbx"_qs, "keepassxc", "KeePassXC", 0);
        wm.activate(editor);

        std::unique_ptr<DesktopHost> host = moduleHost();
        QVERIFY2(host, "the host module did not load");
        const std::optional<Json> window = runTask(host->foregroundWindow());
        QVERIFY(window);
        const DesktopContextForegroundInfo info = DesktopContextForegroundInfo::fromJson(*window);
        QCOMPARE(info.windowTitle, u"Plan — draft"_qs);
        QCOMPARE(info.pid, qint64(::getpid()));
        // The process's own name is the application id; the class is its name.
        QCOMPARE(info.applicationId, self);
        QCOMPARE(info.application, u"Gedit"_qs);
        QVERIFY(!info.isElevated);

        std::vector<Json> events;
        QVERIFY(host->startObserving([&](const Json& e) { events.push_back(e); }));
        // The window in front when observing starts.
        QTRY_COMPARE(events.size(), size_t(1));
        QCOMPARE(QString::fromStdString(events.at(0).at("foreground").at("windowTitle").get<std::string>()),
            QStringLiteral("Plan — draft"));

        // Another window comes to the front: no process id, so WM_CLASS names it.
        wm.activate(vault);
        QTRY_COMPARE(events.size(), size_t(2));
        QCOMPARE(QString::fromStdString(events.at(1).at("type").get<std::string>()),
            QStringLiteral("foregroundChanged"));
        QCOMPARE(QString::fromStdString(events.at(1).at("foreground").at("applicationId").get<std::string>()),
            QStringLiteral("keepassxc"));
        QCOMPARE(QString::fromStdString(events.at(1).at("foreground").at("application").get<std::string>()),
            QStringLiteral("KeePassXC"));

        // The front window's title changes; a background window's does not count.
        wm.setTitle(editor, u"Plan — final"_qs);
        wm.setTitle(vault, u"Bank.kdbx"_qs);
        QTRY_COMPARE(events.size(), size_t(3));
        QCOMPARE(QString::fromStdString(events.at(2).at("foreground").at("windowTitle").get<std::string>()),
            QStringLiteral("Bank.kdbx"));
        QVERIFY(fakeSettle());
        QCOMPARE(events.size(), size_t(3));

        // The front window changes before the host heard of it (so before
        // the engine could check it): that capture reads nothing.
        wm.activate(editor);
        wm.sync();
        const std::optional<Json> stale = runTask(host->captureNow(false, true, 12000));
        QVERIFY(stale);
        QCOMPARE(CaptureResult::fromJson(*stale).error, std::optional<QString>(u"foreground_changed"_qs));
        QTRY_COMPARE(events.size(), size_t(4));
        wm.activate(vault);
        QTRY_COMPARE(events.size(), size_t(5));

        // A capture: the window, and no text where no accessibility bus answers.
        const std::optional<Json> capture = runTask(host->captureNow(false, true, 12000));
        QVERIFY(capture);
        const CaptureResult result = CaptureResult::fromJson(*capture);
        QVERIFY(!result.failed());
        QCOMPARE(result.captureMethod, u"window_title"_qs);
        QCOMPARE(result.text, QString());
        QCOMPARE(QString::fromStdString(capture->at("foreground").at("applicationId").get<std::string>()),
            QStringLiteral("keepassxc"));

        // Stopped: no more events.
        host->stopObserving();
        wm.activate(editor);
        wm.sync(); // the server has sent the host whatever the change gave it
        QVERIFY(fakeSettle());
        QCOMPARE(events.size(), size_t(5));
    }

    void linuxHostReadsTheAccessibleTextOfTheWindowInFront()
    {
        if (_display.isEmpty() || _busAddress.isEmpty())
            QSKIP("Xvfb or dbus-daemon is not installed");
        qputenv("DISPLAY", _display);
        qDBusRegisterMetaType<AtspiRef>();
        qDBusRegisterMetaType<QList<AtspiRef>>();
        // The application's side, the registry and the bus locator, each on a
        // connection of this process (so the application's process is this one).
        QDBusConnection appBus = QDBusConnection::connectToBus(_busAddress, u"fake_app"_qs);
        QDBusConnection registryBus = QDBusConnection::connectToBus(_busAddress, u"fake_registry"_qs);
        QVERIFY(appBus.isConnected() && registryBus.isConnected());
        FakeAccessibility accessibility(appBus.baseService());
        accessibility.address = _busAddress;
        QVERIFY(registryBus.registerService(u"org.a11y.Bus"_qs));
        QVERIFY(registryBus.registerService(u"org.a11y.atspi.Registry"_qs));
        QVERIFY(registryBus.registerVirtualObject(u"/org"_qs, &accessibility, QDBusConnection::SubPath));
        QVERIFY(appBus.registerVirtualObject(u"/app"_qs, &accessibility, QDBusConnection::SubPath));

        X11Client wm(_display);
        QVERIFY(wm.ok());
        wm.activate(wm.window(u"Plan"_qs, "editor", "Editor", quint32(::getpid())));

        std::unique_ptr<DesktopHost> host = moduleHost();
        QVERIFY(host);
        struct Case {
            bool includeText;
            int maxChars;
            QString method;
            QString text;
            bool truncated;
        };
        const QList<Case> cases {
            // The active window's showing elements, in order; not the window
            // behind, not the hidden label.
            { true, 12000, u"accessibility"_qs, u"Quarterly plan\nrevenue up 12 %"_qs, false },
            // Capped in UTF-16 units.
            { true, 9, u"accessibility"_qs, u"Quarterly"_qs, true },
            // Text not asked for: the window alone.
            { false, 12000, u"window_title"_qs, QString(), false },
        };
        for (const Case& c : cases) {
            const int callsBefore = accessibility.calls;
            std::optional<Json> reply;
            auto capture = [&]() -> QCoro::Task<> {
                reply = co_await host->captureNow(false, c.includeText, c.maxChars);
            };
            // The reading runs off the event loop's thread: the fake answers from here.
            capture();
            QTRY_VERIFY(reply.has_value());
            const CaptureResult result = CaptureResult::fromJson(*reply);
            QVERIFY(!result.failed());
            QCOMPARE(result.captureMethod, c.method);
            QCOMPARE(result.text, c.text);
            QCOMPARE(result.textTruncated, c.truncated);
            QCOMPARE(QString::fromStdString(reply->at("foreground").at("windowTitle").get<std::string>()),
                QStringLiteral("Plan"));
            if (!c.includeText)
                QCOMPARE(accessibility.calls, callsBefore);
        }
        registryBus.unregisterObject(u"/org"_qs, QDBusConnection::UnregisterTree);
        appBus.unregisterObject(u"/app"_qs, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(u"fake_app"_qs);
        QDBusConnection::disconnectFromBus(u"fake_registry"_qs);
    }

    void linuxHostReportsTheScreenLock()
    {
        if (_display.isEmpty() || _busAddress.isEmpty())
            QSKIP("Xvfb or dbus-daemon is not installed");
        qputenv("DISPLAY", _display);
        std::unique_ptr<DesktopHost> host = moduleHost();
        QVERIFY(host);
        QStringList kinds;
        QVERIFY(host->startObserving([&](const Json& e) {
            const QString type = QString::fromStdString(e.at("type").get<std::string>());
            if (type != u"foregroundChanged"_qs)
                kinds << type;
        }));
        QDBusConnection screenSaver = QDBusConnection::connectToBus(_busAddress, u"screen_saver"_qs);
        QVERIFY(screenSaver.isConnected());
        auto send = [&](bool active) {
            QDBusMessage signal = QDBusMessage::createSignal(
                u"/org/freedesktop/ScreenSaver"_qs, u"org.freedesktop.ScreenSaver"_qs, u"ActiveChanged"_qs);
            signal << active;
            QVERIFY(screenSaver.send(signal));
        };
        // The subscription reaches the bus before the first signal.
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_qs,
            u"/org/freedesktop/DBus"_qs, u"org.freedesktop.DBus"_qs, u"GetId"_qs));
        send(true);
        send(true); // said twice: reported once
        QTRY_COMPARE(kinds, QStringList { u"sessionLocked"_qs });
        send(false);
        QTRY_COMPARE(kinds, (QStringList { u"sessionLocked"_qs, u"sessionUnlocked"_qs }));
        host->stopObserving();
        send(true);
        // The bus answers each connection in turn: the signal, had it gone to
        // the host, is queued ahead of the second answer.
        const QDBusMessage getId = QDBusMessage::createMethodCall(
            u"org.freedesktop.DBus"_qs, u"/org/freedesktop/DBus"_qs, u"org.freedesktop.DBus"_qs, u"GetId"_qs);
        screenSaver.call(getId);
        QDBusConnection::sessionBus().call(getId);
        QVERIFY(fakeSettle());
        QCOMPARE(kinds.size(), 2);
        QDBusConnection::disconnectFromBus(u"screen_saver"_qs);
    }
};

VESK_TEST_MAIN(TstDesktopContextHost)
#include "tst_desktop_context_host.moc"
