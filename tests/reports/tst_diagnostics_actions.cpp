#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "data/account/session_team_membership.h"
#include "logging/file_logger.h"
#include "platform/memory_preferences_store.h"
#include "reports/actions/diagnostics_actions.h"
#include "system/app_version.h"
#include "test_environment.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

class TstDiagnosticsActions : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _window;
    QWidget* _page = nullptr;
    int _uploads = 0;
    std::function<QCoro::Task<int>(MultipartUpload)> _answer;

    OverlayHost* host() const { return OverlayHost::of(_page); }
    QStringList toasts() const
    {
        QStringList out;
        if (!host() || !host()->hasToastStack())
            return out;
        for (AnimatedToast* toast : host()->toastStack()->toasts())
            out << toast->item().title + QLatin1Char('|') + toast->item().message;
        return out;
    }
    void writeLog(const QByteArray& text)
    {
        QFile file(FileLogger::logFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        FileLogger::setUploadPoster([this](MultipartUpload upload) -> QCoro::Task<int> {
            ++_uploads;
            return _answer(std::move(upload));
        });
    }

    void init()
    {
        _window = std::make_unique<QWidget>();
        _window->resize(900, 700);
        _page = new QWidget(_window.get());
        OverlayHost::install(_window.get());
        _window->show();
        _uploads = 0;
        _answer = [](MultipartUpload) -> QCoro::Task<int> { co_return 200; };
        DiagnosticsActions::setUploadTimeLimitForTesting(std::nullopt);
        FileLogger::resetForTesting();
    }

    void cleanup()
    {
        // Closing overlays finish before their window goes.
        if (host())
            QTRY_VERIFY(host()->findChildren<OverlayEntry*>().isEmpty());
        _window.reset();
        TeamContextViewModel::instance().clearAndNavigateToPersonal();
    }

    void uploadOutcomeToasts_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");

        QTest::newRow("uploaded") << QByteArray("[t] line\n") << 200 << "Logs uploaded|";
        QTest::newRow("empty log") << QByteArray() << 200
                                   << "Failed to upload logs|Exception: No log file found or file is empty";
        QTest::newRow("server refuses") << QByteArray(
            "[t] line\n") << 500 << "Failed to upload logs|Exception: Upload failed with status code: 500";
    }

    void uploadOutcomeToasts()
    {
        QFETCH(QByteArray, log);
        QFETCH(int, status);
        QFETCH(QString, toast);
        writeLog(log);
        _answer = [status](MultipartUpload) -> QCoro::Task<int> { co_return status; };

        bool done = false;
        auto run = [](QWidget* page, bool* done) -> QCoro::Task<> {
            co_await DiagnosticsActions::handleUploadLogs(page);
            *done = true;
        };
        runDetached(run(_page, &done));
        QTRY_VERIFY(done);
        QCOMPARE(toasts(), QStringList { toast });
        QVERIFY(host()->entries().isEmpty());
        if (status == 200 && !log.isEmpty()) {
            QFile file(FileLogger::logFilePath());
            QVERIFY(!file.exists() || file.size() == 0);
        }
    }

    void progressDialogShowsWhileUploading()
    {
        writeLog("[t] line\n");
        bool release = false;
        _answer = [&release](MultipartUpload) -> QCoro::Task<int> {
            while (!release)
                co_await QCoro::sleepFor(5ms);
            co_return 200;
        };
        bool done = false;
        auto run = [](QWidget* page, bool* done) -> QCoro::Task<> {
            co_await DiagnosticsActions::handleUploadLogs(page);
            *done = true;
        };
        runDetached(run(_page, &done));
        QTRY_COMPARE(host()->entries().size(), 1);
        // Closed by hand: the upload goes on and its toast still shows.
        QVERIFY(host()->handleBack());
        QTRY_VERIFY(host()->entries().isEmpty());
        QVERIFY(!done);
        release = true;
        QTRY_VERIFY(done);
        QCOMPARE(toasts(), QStringList { QStringLiteral("Logs uploaded|") });
    }

    void slowUploadTimesOut()
    {
        writeLog("[t] line\n");
        bool release = false;
        _answer = [&release](MultipartUpload) -> QCoro::Task<int> {
            while (!release)
                co_await QCoro::sleepFor(5ms);
            co_return 200;
        };
        DiagnosticsActions::setUploadTimeLimitForTesting(50ms);
        bool done = false;
        auto run = [](QWidget* page, bool* done) -> QCoro::Task<> {
            co_await DiagnosticsActions::handleUploadLogs(page);
            *done = true;
        };
        runDetached(run(_page, &done));
        QTRY_VERIFY(done);
        QCOMPARE(toasts(),
            QStringList {
                QStringLiteral("Failed to upload logs|Exception: Upload timed out after 30 seconds") });
        QVERIFY(host()->entries().isEmpty());
        // The upload still finishes in the background and empties the log.
        release = true;
        QTRY_VERIFY(
            !QFile::exists(FileLogger::logFilePath()) || QFile(FileLogger::logFilePath()).size() == 0);
    }

    void goneContextShowsNothing()
    {
        writeLog("[t] line\n");
        bool done = false;
        auto run = [](QWidget* page, bool* done) -> QCoro::Task<> {
            co_await DiagnosticsActions::handleUploadLogs(page);
            *done = true;
        };
        QWidget* page = new QWidget(_window.get());
        bool release = false;
        _answer = [&release](MultipartUpload) -> QCoro::Task<int> {
            while (!release)
                co_await QCoro::sleepFor(5ms);
            co_return 200;
        };
        runDetached(run(page, &done));
        QTRY_COMPARE(host()->entries().size(), 1);
        delete page;
        release = true;
        QTRY_VERIFY(done);
        QVERIFY(toasts().isEmpty());
        // The progress dialog does not outlive the action.
        QTRY_VERIFY(host()->entries().isEmpty());
    }

    void copyTarget_data()
    {
        QTest::addColumn<QString>("leaderId");
        QTest::addColumn<QString>("leaderName");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QString>("expectedName");

        QTest::newRow("leader with a name") << "L1"
                                            << "Dana"
                                            << "L1"
                                            << "Dana";
        QTest::newRow("leader without a name") << "L2"
                                               << ""
                                               << "L2"
                                               << "Leader";
        QTest::newRow("nobody") << ""
                                << ""
                                << ""
                                << "You";
    }

    void copyTarget()
    {
        QFETCH(QString, leaderId);
        QFETCH(QString, leaderName);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedName);
        if (!leaderId.isEmpty()) {
            SessionTeamMembership membership;
            membership.leaderName = leaderName;
            TeamContextViewModel::instance().setCurrentTeam(leaderId, membership);
        }
        const DiagnosticsActions::CopyTarget target = DiagnosticsActions::copyTarget();
        QCOMPARE(target.id.value_or(QString()), expectedId);
        QCOMPARE(target.id.has_value(), !expectedId.isEmpty());
        QCOMPARE(target.ownerName, expectedName);
    }

    void copyRowsCopyAndSay()
    {
        AppVersion::initialize();
        SessionTeamMembership membership;
        TeamContextViewModel::instance().setCurrentTeam(QStringLiteral("L9"), membership);

        DiagnosticsActions::showCopyOptionsSheet(_page);
        QTRY_COMPARE(host()->entries().size(), 1);
        QWidget* idRow = host()->findChild<QWidget*>(QStringLiteral("copyUserIdRow"));
        QVERIFY(idRow && idRow->isEnabled());
        QTRY_VERIFY(idRow->isVisible());
        QTRY_VERIFY(host()->entries().first()->isSettled()); // the sheet's entrance
        // The heading's first letter stands 20 pixels in from the sheet's side.
        auto* heading = host()->findChild<QWidget*>(QStringLiteral("copySheetHeading"));
        QVERIFY(heading);
        const QImage text = heading->grab().toImage();
        int firstInk = text.width();
        const QColor ground = text.pixelColor(text.width() - 1, 0);
        for (int x = 0; x < text.width() && firstInk == text.width(); ++x) {
            for (int y = 0; y < text.height(); ++y) {
                if (std::abs(text.pixelColor(x, y).lightness() - ground.lightness()) > 60) {
                    firstInk = x;
                    break;
                }
            }
        }
        const int inset = heading->mapTo(idRow->parentWidget(), QPoint(0, 0)).x()
            + int(firstInk / text.devicePixelRatio());
        QVERIFY2(inset >= 20, qPrintable(QString::number(inset)));
        QTest::mouseClick(idRow, Qt::LeftButton, {}, idRow->rect().center());
        QTRY_VERIFY(host()->entries().isEmpty());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("L9"));
        QTRY_COMPARE(toasts(), QStringList { QStringLiteral("Copied Leader's User ID|") });
        QTRY_VERIFY(host()->findChildren<OverlayEntry*>().isEmpty());

        DiagnosticsActions::showCopyOptionsSheet(_page);
        QTRY_COMPARE(host()->entries().size(), 1);
        QWidget* versionRow = host()->findChild<QWidget*>(QStringLiteral("copyVersionRow"));
        QVERIFY(versionRow);
        QTRY_VERIFY(versionRow->isVisible());
        QTRY_VERIFY(host()->entries().first()->isSettled());
        QTest::mouseClick(versionRow, Qt::LeftButton, {}, versionRow->rect().center());
        QTRY_VERIFY(host()->entries().isEmpty());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), AppVersion::displayString());
        QTRY_COMPARE(toasts().last(), QStringLiteral("Copied ") + AppVersion::displayString() + '|');
    }

    void userIdRowIsDisabledWithoutAnId()
    {
        DiagnosticsActions::showCopyOptionsSheet(_page);
        QTRY_COMPARE(host()->entries().size(), 1);
        QWidget* idRow = host()->findChild<QWidget*>(QStringLiteral("copyUserIdRow"));
        QVERIFY(idRow);
        QVERIFY(!idRow->isEnabled());
        QVERIFY(host()->handleBack());
        QTRY_VERIFY(host()->entries().isEmpty());
        QVERIFY(toasts().isEmpty());
    }
};

VESK_TEST_MAIN(TstDiagnosticsActions)
#include "tst_diagnostics_actions.moc"
