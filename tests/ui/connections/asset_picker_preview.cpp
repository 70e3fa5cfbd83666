// Shows the OAuth asset picker sheet over a plain window, for looking at it
// (not a test): asset_picker_preview [--dark] [--state list|loading|error|empty|attaching|narrow]

#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTimer>
#include <QPainter>
#include <QTimer>

namespace {

class PreviewPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
        p.setPen(AppTheme::txtSecondary(this));
        p.drawText(rect().adjusted(40, 40, -40, -40), Qt::AlignLeft | Qt::AlignTop,
            QStringLiteral("Accounts and connections"));
    }
};

QCoro::Task<OAuthAvailableAssetsResult> previewAssets(QString state)
{
    if (state == QLatin1String("loading")) {
        QTimer never;
        never.start(std::chrono::hours(1));
        co_await qCoro(never).waitForTimeout();
    }
    if (state == QLatin1String("error"))
        throw std::runtime_error("preview");
    OAuthAvailableAssetsResult result;
    if (state == QLatin1String("empty"))
        co_return result;
    const QStringList names { QStringLiteral("Corner Bakery"),
        QStringLiteral("Corner Bakery — Weekend Markets and Pop-up Events in the Old Town"),
        QStringLiteral("The Founder's Page"), QStringLiteral("Bakery Jobs"),
        QStringLiteral("Sourdough Club") };
    for (int i = 0; i < names.size(); ++i)
        result.assets.append(OAuthAvailableAsset { QStringLiteral("p%1").arg(i + 1), names.at(i), i == 2 });
    co_return result;
}

QCoro::Task<OAuthAttachAssetsResult> previewAttach(QString, QStringList)
{
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await qCoro(never).waitForTimeout();
    co_return OAuthAttachAssetsResult {};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    QApplication::setStyle(new ScrollBarStyle);
    QCommandLineParser parser;
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The dark theme."));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("What the sheet shows."),
        QStringLiteral("state"), QStringLiteral("list"));
    parser.addOptions({ dark, stateOption });
    parser.process(app);
    const QString state = parser.value(stateOption);

    ThemeController::instance().setDark(parser.isSet(dark), false);
    PreviewPage page;
    page.resize(state == QLatin1String("narrow") ? 560 : 1100, 760);
    page.show();
    OverlayHost::install(&page);

    OAuthAssetSource source;
    source.fetch = [state](QString) { return previewAssets(state); };
    source.attach = previewAttach;
    QTimer::singleShot(300, &page, [&page, source, state] {
        [](QWidget* context, OAuthAssetSource source) -> QCoro::Task<> {
            co_await presentOAuthAssetPicker(context, QStringLiteral("facebook"), source);
        }(&page, source);
        QTimer::singleShot(600, &page, [&page, state] {
            auto* body = page.findChild<OAuthAssetPickerBody*>();
            if (!body || state == QLatin1String("empty") || state == QLatin1String("loading"))
                return;
            body->toggle(QStringLiteral("p1"));
            body->toggle(QStringLiteral("p2"));
            if (state == QLatin1String("attaching"))
                body->attach();
        });
    });
    return app.exec();
}
