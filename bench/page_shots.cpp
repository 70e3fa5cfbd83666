// A picture of every page the rail leads to, as the real window shows it
// against the local stand-in backend started in this process: each rail
// icon's page and every entry of the middle column's menus, at 1280×800 and
// 800×700, in the light and the dark theme, saved as PNG files in the folder
// given. Two runs, before and after a change that should keep every pixel,
// are compared file by file (`cmp`, or an image diff where they differ).
//
//   build/bench/page_shots OUT_DIR
//
// Offscreen unless a display is set.

#include "app/app_window.h"
#include "base/debug_print.h"
#include "bench_loop.h"
#include "navigation/router.h"
#include "rail_pages.h"
#include "signed_in_shell.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"

#include <QApplication>
#include <QDir>
#include <QSize>
#include <QWidget>

#include <cstdio>

namespace {

QString fileName(const QString& route)
{
    QString name = route.mid(1);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("root") : name;
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: page_shots OUT_DIR\n");
        return 2;
    }
    const QDir out(app.arguments().at(1));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    StandInSession session;
    if (!bench::startStandIn(session))
        return 1;
    setDebugPrint([](const QString&) {});
    bench::SignedInShell shell = bench::openSignedInShell(session);
    if (!shell.router)
        return 1;
    const QStringList pages = test_pages::railPages();
    int saved = 0;
    for (const ThemeMode theme : { ThemeMode::light, ThemeMode::dark }) {
        ThemeProvider::instance().setThemeMode(theme);
        const char* themeName = theme == ThemeMode::light ? "light" : "dark";
        for (const QSize size : { QSize(1280, 800), QSize(800, 700) }) {
            shell.window->resize(size);
            for (const QString& route : pages) {
                shell.router->go(route);
                bench::settle(150);
                bench::settleUntilQuiet(shell.window.get(), 400, 4000);
                const QString path = out.filePath(QStringLiteral("%1-%2x%3-%4.png")
                                                      .arg(QString::fromLatin1(themeName))
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(fileName(route)));
                if (shell.window->grab().save(path))
                    ++saved;
                else
                    std::fprintf(stderr, "could not save %s\n", qPrintable(path));
            }
        }
    }
    std::printf("%d pictures of %lld pages in %s\n", saved, static_cast<long long>(pages.size()),
        qPrintable(out.path()));
    shell.close();
    return 0;
}
