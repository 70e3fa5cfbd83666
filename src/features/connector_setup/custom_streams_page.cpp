#include "features/connector_setup/custom_streams_page.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The small square tile behind a stream's icon.
class CustomStreamsIconTile : public QWidget {
public:
    explicit CustomStreamsIconTile(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new KitIconView(KitIcon::activity, 18, ink(&AppTheme::txtSecondary), this), 0, Qt::AlignCenter);
        const int side = ZoomScope::px(this, 36);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 8);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

} // namespace

CustomSystemStreamsPage::CustomSystemStreamsPage(QString connectionId, QString title,
    ConnectorSetupServices services, OpenSettings openSettings, QWidget* parent)
    : QWidget(parent)
    , _title(std::move(title))
    , _openSettings(std::move(openSettings))
{
    _model = new CustomStreamsViewModel(std::move(connectionId), services.forPage(this), this);
    PageIntroContent intro;
    intro.id = QStringLiteral("settings.custom-system-streams");
    intro.title = QStringLiteral("What I am watching");
    intro.description = QStringLiteral("Here's everything I'm keeping an eye on for this system.");
    _list = new SetupListPage(_title, intro);
    _list->setSkeletonCount(4);

    AppScaffold::fill(this, _title, _list);

    connect(_list, &SetupListPage::refreshRequested, _model, &CustomStreamsViewModel::reload);
    connect(_model, &ViewModel::changed, this, &CustomSystemStreamsPage::render);
    render();
    _model->reload();
}

ConnectionSettingsPageArgs CustomSystemStreamsPage::argsFor(int index) const
{
    const Json row = _model->streams().value(index);
    ConnectionSettingsPageArgs args;
    args.title = CustomStreamsViewModel::labelFor(row);
    args.connectionId = _model->connectionId();
    args.schemaTag = CustomStreamsViewModel::schemaTagOf(row);
    args.isConnected = true;
    args.firstTime = false;
    return args;
}

void CustomSystemStreamsPage::openStream(int index)
{
    if (index < 0 || index >= _model->streams().size())
        return;
    const ConnectionSettingsPageArgs args = argsFor(index);
    if (_openSettings) {
        _openSettings(args);
        return;
    }
    QWidget* settings = ConnectorConnectFlow::makeConnectionSettingsPage(args);
    if (!settings) {
        debugPrint(QStringLiteral("[CustomSystemStreams] no connection settings page to open"));
        return;
    }
    Router* router = Router::of(this);
    if (!router) {
        delete settings;
        return;
    }
    runDetached(
        [](Router* r, QWidget* page) -> QCoro::Task<> { co_await r->pushPage(page); }(router, settings));
}

QWidget* CustomSystemStreamsPage::buildRow(int index)
{
    const Json row = _model->streams().value(index);
    auto* card = new ElegantCard;
    card->setElevation(ElegantElevation::standard);
    card->setTappable(true);
    auto* inside = new QWidget;
    auto* line = new QHBoxLayout(inside);
    Zoom::setMargins(inside, line, 0, 0, 0, 0);
    Zoom::setSpacing(inside, line, 12);
    line->addWidget(new CustomStreamsIconTile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ZoomScope::px(inside, 2));
    texts->addWidget(new KitLabel(
        CustomStreamsViewModel::labelFor(row), TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    if (const std::optional<QString> health
        = CustomStreamsViewModel::healthLine(row, QDateTime::currentDateTimeUtc()))
        texts->addWidget(new KitLabel(*health, KitText::small, ink(&AppTheme::txtSecondary)));
    line->addLayout(texts, 1);
    line->addWidget(
        new KitIconView(KitIcon::chevronRight, 18, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    card->setChild(inside);
    const QPointer<CustomSystemStreamsPage> self(this);
    connect(card, &ElegantCard::activated, this, [self, index] {
        if (self)
            self->openStream(index);
    });
    // The list lays its rows edge to edge: each card keeps a gap below it.
    auto* spaced = new QWidget;
    auto* column = new QVBoxLayout(spaced);
    Zoom::setMargins(spaced, column, 0, 0, 0, 10);
    column->addWidget(card);
    return spaced;
}

QWidget* CustomSystemStreamsPage::buildEmpty()
{
    auto* card = new ElegantCard;
    card->setElevation(ElegantElevation::standard);
    auto* inside = new QWidget;
    auto* line = new QHBoxLayout(inside);
    Zoom::setMargins(inside, line, 0, 0, 0, 0);
    Zoom::setSpacing(inside, line, 12);
    line->addWidget(
        new KitIconView(KitIcon::activity, 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    line->addWidget(new KitLabel(QStringLiteral("Nothing here yet — I'm still wiring this system up."),
                        KitText::body, ink(&AppTheme::txtSecondary)),
        1);
    card->setChild(inside);
    return card;
}

void CustomSystemStreamsPage::render()
{
    const CustomStreamsState& state = _model->state();
    _list->show(state.streams);
    const int count = int(_model->streams().size());
    _list->setItems(count == 0 ? 1 : count,
        [this, count](int index) { return count == 0 ? buildEmpty() : buildRow(index); });
}

void openCustomSystemStreamsPage(QWidget* context, const QString& connectionId, const QString& title)
{
    Router* router = Router::of(context);
    if (!router)
        return;
    auto* page = new CustomSystemStreamsPage(connectionId, title);
    runDetached([](Router* r, QWidget* p) -> QCoro::Task<> { co_await r->pushPage(p); }(router, page));
}
