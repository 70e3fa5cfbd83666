#include "test_environment.h"

#include "base/debug_print.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/markdown/markdown_link_handler.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using Outcome = MarkdownLinkHandler::Outcome;
Q_DECLARE_METATYPE(MarkdownLinkHandler::Outcome)

namespace {

// Captures debug lines while alive.
class DebugCapture {
public:
    DebugCapture()
        : _previous(currentDebugPrint())
    {
        setDebugPrint([this](const QString& line) { lines.append(line); });
    }
    ~DebugCapture() { setDebugPrint(_previous); }
    QStringList lines;

private:
    DebugPrintFunction _previous;
};

} // namespace

class TestMarkdownLinkHandler : public QObject {
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("routeAccepts");
        QTest::addColumn<bool>("launcherSucceeds");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("launched");
        QTest::addColumn<QString>("routed");

        QTest::newRow("https") << "https://example.com/a" << 700 << true << true << Outcome::external
                               << "https://example.com/a"
                               << "";
        QTest::newRow("http") << "http://example.com" << 700 << true << true << Outcome::external
                              << "http://example.com"
                              << "";
        QTest::newRow("mailto") << "mailto:team@example.com" << 700 << true << true << Outcome::external
                                << "mailto:team@example.com"
                                << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << 1000 << true << true << Outcome::inert << ""
                                    << "";
        QTest::newRow("javascript named like a pdf")
            << "javascript:x.pdf" << 1000 << true << true << Outcome::inert << ""
            << "";
        QTest::newRow("file") << "file:///etc/passwd" << 700 << true << true << Outcome::inert << ""
                              << "";
        QTest::newRow("custom scheme")
            << "vesk-auth://callback?code=1" << 700 << true << true << Outcome::inert << ""
            << "";
        QTest::newRow("data") << "data:text/html,<script>x</script>" << 700 << true << true << Outcome::inert
                              << ""
                              << "";
        QTest::newRow("relative path") << "notes/today.md" << 1000 << true << true << Outcome::inert << ""
                                       << "";
        QTest::newRow("protocol-relative")
            << "//evil.example/x" << 700 << true << true << Outcome::inert << ""
            << "";
        QTest::newRow("blank") << "   " << 700 << true << true << Outcome::inert << ""
                               << "";
        QTest::newRow("in-app route accepted") << "/tasks/7" << 700 << true << true << Outcome::route << ""
                                               << "/tasks/7";
        QTest::newRow("in-app route refused") << "/nowhere" << 700 << false << true << Outcome::inert << ""
                                              << "";
        QTest::newRow("document on a wide window") << "https://files.example.com/q3/report.csv?sig=1" << 1000
                                                   << true << true << Outcome::document << ""
                                                   << "";
        QTest::newRow("document on a narrow window")
            << "https://files.example.com/q3/report.csv" << 700 << true << true << Outcome::external
            << "https://files.example.com/q3/report.csv"
            << "";
        QTest::newRow("launch refused by the platform")
            << "https://example.com" << 700 << true << false << Outcome::inert << "https://example.com"
            << "";
    }

    void rule()
    {
        QFETCH(QString, href);
        QFETCH(int, windowWidth);
        QFETCH(bool, routeAccepts);
        QFETCH(bool, launcherSucceeds);
        QFETCH(Outcome, outcome);
        QFETCH(QString, launched);
        QFETCH(QString, routed);

        MarkdownLinkHandler handler;
        QStringList checkedRoutes;
        handler.setRouteCheck([&](const QString& location) {
            checkedRoutes.append(location);
            return routeAccepts;
        });
        handler.setDocumentFormatCheck([](const QUrl& url) {
            return url.path().endsWith(QLatin1String(".csv")) ? QStringLiteral("csv") : QString();
        });
        QStringList launches;
        handler.setExternalLauncher([&](const QUrl& url) {
            launches.append(url.toString());
            return launcherSucceeds;
        });
        QSignalSpy routes(&handler, &MarkdownLinkHandler::routeRequested);
        QSignalSpy documents(&handler, &MarkdownLinkHandler::documentRequested);

        QWidget window;
        window.resize(windowWidth, 600);
        QWidget source(&window);
        DebugCapture debug;
        QCOMPARE(handler.handle(href, &source), outcome);

        QCOMPARE(launches, launched.isEmpty() ? QStringList {} : QStringList { launched });
        QCOMPARE(routes.size(), routed.isEmpty() ? 0 : 1);
        if (!routed.isEmpty())
            QCOMPARE(routes.first().first().toString(), routed);
        if (href.trimmed().startsWith(QLatin1Char('/')) && !href.trimmed().startsWith(QLatin1String("//")))
            QCOMPARE(checkedRoutes, QStringList { href.trimmed() });
        else
            QVERIFY(checkedRoutes.isEmpty());
        QCOMPARE(documents.size(), outcome == Outcome::document ? 1 : 0);
        if (outcome == Outcome::inert && !href.trimmed().isEmpty())
            QVERIFY(!debug.lines.isEmpty());
    }

    void routeWithoutCheckIsInert()
    {
        MarkdownLinkHandler handler;
        QSignalSpy routes(&handler, &MarkdownLinkHandler::routeRequested);
        DebugCapture debug;
        QCOMPARE(handler.handle(QStringLiteral("/tasks/7"), nullptr), Outcome::inert);
        QCOMPARE(routes.size(), 0);
        QCOMPARE(debug.lines,
            QStringList { QStringLiteral(
                "[MarkdownLink] in-app push failed for /tasks/7: not a page a link can open") });
    }

    // An in-app link drawn as a link always answers its tap: one the route
    // check refuses says so over the view it was tapped in (no query or
    // fragment in the log); one it accepts opens its page without a word.
    void refusedInAppLinkSaysWhy_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("refused") << false
                                 << QStringList { QString::fromLatin1(MarkdownLinkHandler::refusedLinkTitle)
                                        + QLatin1Char('|')
                                        + QString::fromLatin1(MarkdownLinkHandler::refusedLinkMessage) };
        QTest::newRow("accepted") << true << QStringList {};
    }
    void refusedInAppLinkSaysWhy()
    {
        QFETCH(bool, accepted);
        QFETCH(QStringList, toasts);
        QWidget window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayHost* host = OverlayHost::install(&window);
        auto* source = new QWidget(&window);
        source->show();
        MarkdownLinkHandler handler;
        handler.setRouteCheck([accepted](const QString&) { return accepted; });
        DebugCapture debug;
        handler.handle(QStringLiteral("/settings/privacy?token=SECRET#x"), source);
        QStringList shown;
        if (host->hasToastStack()) {
            QList<ToastItem> items;
            for (AnimatedToast* toast : host->toastStack()->toasts())
                items << toast->item();
            items << host->toastStack()->waiting();
            for (const ToastItem& item : items)
                shown << item.title + QLatin1Char('|') + item.message;
        }
        QCOMPARE(shown, toasts);
        QVERIFY(!debug.lines.join(u' ').contains(QStringLiteral("SECRET")));
    }

    void documentRequestCarriesTitleAndSource()
    {
        MarkdownLinkHandler handler;
        handler.setDocumentFormatCheck([](const QUrl&) { return QStringLiteral("pdf"); });
        QSignalSpy documents(&handler, &MarkdownLinkHandler::documentRequested);
        QWidget window;
        window.resize(1200, 800);
        QWidget source(&window);
        QCOMPARE(
            handler.handle(QStringLiteral("https://cdn.test/files/9/pdf?sig=x"), &source), Outcome::document);
        QCOMPARE(documents.size(), 1);
        const auto request = documents.first().first().value<MarkdownDocumentRequest>();
        QCOMPARE(request.title, QStringLiteral("PDF document"));
        QCOMPARE(request.format, QStringLiteral("pdf"));
        QCOMPARE(request.source.data(), &source);
    }

    void failedLaunchLogsWithoutSecrets()
    {
        MarkdownLinkHandler handler;
        handler.setExternalLauncher([](const QUrl&) { return false; });
        DebugCapture debug;
        handler.handle(QStringLiteral("https://cdn.test/file?token=SECRET#frag"), nullptr);
        QCOMPARE(debug.lines, QStringList { QStringLiteral("Could not launch URL: https://cdn.test/file") });
    }

    void filenameFromUri_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::newRow("last segment") << "https://x.test/a/report.docx?x=1"
                                      << "report.docx";
        QTest::newRow("trailing slash") << "https://x.test/a/deck/"
                                        << "deck";
        QTest::newRow("pdf segment") << "https://x.test/files/1/PDF"
                                     << "PDF document";
        QTest::newRow("no path") << "https://x.test"
                                 << "";
    }

    void filenameFromUri()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QCOMPARE(MarkdownLinkHandler::filenameFromUri(QUrl(url)), title);
    }

    void documentFailureToastsOnlyWhileTheViewIsShown_data()
    {
        QTest::addColumn<bool>("sourceShown");
        QTest::newRow("shown") << true;
        QTest::newRow("gone") << false;
    }

    void documentFailureToastsOnlyWhileTheViewIsShown()
    {
        QFETCH(bool, sourceShown);
        QWidget window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayHost* host = OverlayHost::install(&window);
        auto* source = new QWidget(&window);
        source->show();
        MarkdownDocumentRequest request { QUrl(QStringLiteral("https://cdn.test/a.pdf?sig=SECRET")), {}, {},
            source };
        if (!sourceShown)
            delete source;
        DebugCapture debug;
        MarkdownLinkHandler::reportDocumentOpenFailure(request, QStringLiteral("TimeoutError"),
            QStringLiteral("timed out"), QStringLiteral("Try again."));
        QCOMPARE(debug.lines.size(), 1);
        QVERIFY(debug.lines.first().startsWith(QStringLiteral(
            "[DocPanel] openFromUrl failed for https://cdn.test/a.pdf: TimeoutError: timed out")));
        QVERIFY(!debug.lines.first().contains(QStringLiteral("SECRET")));
        QCOMPARE(host->hasToastStack() && host->toastStack()->count() > 0, sourceShown);
    }
};

VESK_TEST_MAIN(TestMarkdownLinkHandler)
#include "tst_markdown_link_handler.moc"
