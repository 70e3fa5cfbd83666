#include "chat_card_demos.h"
#include "gallery_window.h"

#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QTimer>

// kit_gallery [--dark] [--zoom F] [--screenshot FILE] [--width W] [--cards]
// With --screenshot it renders the whole page offscreen into FILE and quits.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    QApplication::setStyle(new ScrollBarStyle); // as in the application
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark theme."));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("Zoom factor."),
        QStringLiteral("factor"), QStringLiteral("1.0"));
    const QCommandLineOption shot(QStringLiteral("screenshot"),
        QStringLiteral("Render the page into a PNG and quit."), QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Page width for --screenshot."),
        QStringLiteral("pixels"), QStringLiteral("1400"));
    const QCommandLineOption cards(QStringLiteral("cards"), QStringLiteral("Show the chat cards alone."));
    parser.addOptions({ dark, zoom, shot, width, cards });
    parser.process(app);
    chatCardsOnly() = parser.isSet(cards);

    ThemeController::instance().setDark(parser.isSet(dark), false);
    GalleryWindow window;
    window.setZoom(parser.value(zoom).toDouble());
    window.resize(1400, 1000);
    window.show();
    if (parser.isSet(shot)) {
        QTimer::singleShot(600, &window, [&] {
            const QImage image = window.renderPage(parser.value(width).toInt());
            bool ok = image.save(parser.value(shot));
            // Also in screen-sized parts (FILE.0.png, FILE.1.png, ...), easier to look at.
            const int part = 1000;
            for (int i = 0; i * part < image.height(); ++i)
                ok = image.copy(0, i * part, image.width(), qMin(part, image.height() - i * part))
                         .save(parser.value(shot) + QLatin1Char('.') + QString::number(i)
                             + QStringLiteral(".png"))
                    && ok;
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
