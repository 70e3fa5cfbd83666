#include "features/cameras/camera_environment_page.h"

#include "features/cameras/cameras_colours.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/camera/live_camera_tile.h"
#include "ui/content/mini_chart.h"
#include "ui/content/view_environment_scaffold.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

ElegantTone toneOf(CameraTone tone)
{
    switch (tone) {
    case CameraTone::info:
        return ElegantTone::info;
    case CameraTone::success:
        return ElegantTone::success;
    case CameraTone::warning:
        return ElegantTone::warning;
    case CameraTone::critical:
        return ElegantTone::critical;
    case CameraTone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

// The dark rounded frame the stage tile sits in on the full layout.
class StageFrame : public QWidget {
public:
    explicit StageFrame(QWidget* tile)
    {
        setObjectName(QStringLiteral("stageFrame"));
        auto* layout = new QVBoxLayout(this);
        Zoom::setMargins(this, layout, 8, 8, 8, 8);
        layout->addWidget(tile);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(cameras_colours::stageFrame));
        const qreal radius = ZoomScope::px(this, 16);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

class TrendView : public QWidget {
public:
    TrendView(QList<double> values, QWidget* parent)
        : QWidget(parent)
        , _values(std::move(values))
    {
        Zoom::setFixedSize(this, 150, 34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        mini_chart::paintMiniChart(
            p, QRectF(rect()).adjusted(2, 2, -2, -2), _values, QColor::fromRgba(AppTheme::accent));
    }

private:
    QList<double> _values;
};

// The black full-window stage: Esc or the close button goes back.
class FullscreenStage : public QWidget {
public:
    FullscreenStage(const QString& title, QWidget* stage)
    {
        setFocusPolicy(Qt::StrongFocus);
        auto* column = new QVBoxLayout(this);
        Zoom::setMargins(this, column, 16, 12, 16, 16);
        auto* top = new QHBoxLayout;
        top->addWidget(
            new KitLabel(title, TextSpec { 13, 600, 0.2, 1.3 }, fixedInk(AppTheme::inkOnFill), this), 1);
        auto* close = new KitLabel(
            QStringLiteral("✕"), TextSpec { 16, 600, 0, 1.2 }, fixedInk(AppTheme::inkOnFill), this);
        close->setToolTip(QStringLiteral("Exit full screen (Esc)"));
        close->setCursor(Qt::PointingHandCursor);
        close->installEventFilter(this);
        _close = close;
        top->addWidget(close);
        column->addLayout(top);
        column->addWidget(stage, 1);
        setFocus();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            leave();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _close && event->type() == QEvent::MouseButtonRelease) {
            leave();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(AppTheme::mediaGround));
    }

private:
    void leave()
    {
        Router* router = routerFor(this);
        if (router && router->canPop())
            router->pop();
    }
    QWidget* _close = nullptr;
};

QWidget* sectionCard(QWidget* parent, const QString& label, const std::function<void(QVBoxLayout*)>& fill)
{
    auto* card = new ElegantCard(parent);
    auto* column = card->bodyLayout();
    Zoom::setSpacing(card, column, 8);
    if (!label.isEmpty())
        column->addWidget(new ElegantSectionLabel(label, card));
    fill(column);
    return card;
}

} // namespace

CameraEnvironmentPage::CameraEnvironmentPage(
    std::optional<QString> cameraId, CameraEnvironmentViewModel::Hooks hooks, QWidget* parent)
    : QWidget(parent)
{
    _model = new CameraEnvironmentViewModel(std::move(cameraId), std::move(hooks), this);
    auto* body = new QWidget;
    _stack = new QStackedLayout(body);
    _empty = new QWidget(body);
    _stack->addWidget(_empty);
    _noCameras = sectionCard(body, {}, [](QVBoxLayout* column) {
        column->addWidget(new KitLabel(
            QStringLiteral("No cameras connected yet"), KitText::subtitle, ink(&AppTheme::txtPrimary)));
        column->addWidget(new KitLabel(
            QStringLiteral("When you connect a camera, I'll watch it here and tell you what changed."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    });
    auto* noCamerasPage = new QWidget(body);
    auto* centred = new QVBoxLayout(noCamerasPage);
    Zoom::setMargins(noCamerasPage, centred, 16, 24, 16, 16);
    centred->addWidget(_noCameras, 0, Qt::AlignTop | Qt::AlignHCenter);
    centred->addStretch(1);
    _stack->addWidget(noCamerasPage);
    _environment = new ViewEnvironmentScaffold(body);
    _stack->addWidget(_environment);

    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    auto* scaffold = AppScaffold::fill(this, QStringLiteral("Cameras"), body, std::move(options));
    // The page's focus is the scaffold's: the back keys (Esc, Alt+Left)
    // arrive there, and Tab goes on to the chips and the stage's controls.
    setFocusProxy(scaffold);
    _chip = new ElegantToneChip(QString(), ElegantTone::neutral, true, this);
    _chip->setObjectName(QStringLiteral("cameraStateChip"));
    _chip->hide();
    for (QWidget** holder : { &_footerHolder, &_inspectorHolder }) {
        *holder = new QWidget(this);
        auto* column = new QVBoxLayout(*holder);
        column->setContentsMargins(0, 0, 0, 0);
        (*holder)->hide();
    }

    connect(_model, &CameraEnvironmentViewModel::changed, this, &CameraEnvironmentPage::render);
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, _model,
        &CameraEnvironmentViewModel::reloadIfWorkspaceChanged);
    _model->reloadIfWorkspaceChanged();
    render();
}

CameraEnvironmentPage::~CameraEnvironmentPage() = default;

void CameraEnvironmentPage::setCompact(bool compact)
{
    if (_compact == compact)
        return;
    _compact = compact;
    render();
}

QString CameraEnvironmentPage::tileKey(const QString& feedId) const
{
    if (_compact)
        return feedId;
    const bool wide = _model->state().viewMode == CameraViewMode::wide;
    return feedId + (wide ? QStringLiteral("|wide") : QStringLiteral("|standard"));
}

LiveCameraTile* CameraEnvironmentPage::tileFor(const CameraFeed& feed)
{
    const QString key = tileKey(feed.id);
    if (LiveCameraTile* tile = _tiles.value(key))
        return tile;
    LiveCameraTileSettings settings;
    if (!_compact) {
        settings.wide = _model->state().viewMode == CameraViewMode::wide;
        QPointer<CameraEnvironmentViewModel> model = _model;
        settings.onToggleWide = [model] {
            if (model)
                model->toggleViewMode();
        };
        settings.autoHideChrome = true;
    }
    settings.embedUrl = feed.embedUrl;
    settings.streamUrl = feed.streamUrl.value_or(QString());
    settings.caption = _model->stageCaption();
    settings.accentColor = ElegantSurface::toneColour(toneOf(feed.tone));
    const QString feedId = feed.id;
    settings.onFullScreen = [this, feedId] {
        for (const CameraFeed& candidate : _model->state().feeds) {
            if (candidate.id == feedId)
                openFullscreen(candidate);
        }
    };
    auto* tile = new LiveCameraTile(settings, this);
    _tiles.insert(key, tile);
    return tile;
}

void CameraEnvironmentPage::openFullscreen(const CameraFeed& feed)
{
    LiveCameraTileSettings settings;
    settings.embedUrl = feed.embedUrl;
    settings.streamUrl = feed.streamUrl.value_or(QString());
    settings.accentColor = ElegantSurface::toneColour(toneOf(feed.tone));
    settings.showChrome = false;
    auto* page
        = new FullscreenStage(feed.site + QStringLiteral(" · ") + feed.name, new LiveCameraTile(settings));
    Router* router = routerFor(this);
    if (router)
        runDetached(router->pushPage(page, router->rootNavigator()));
    else
        delete page;
}

QString CameraEnvironmentPage::arrangementKey() const
{
    const CameraEnvironmentState& state = _model->state();
    QStringList key { state.selectedId.value_or(QString()),
        state.viewMode == CameraViewMode::wide ? QStringLiteral("wide") : QStringLiteral("standard"),
        _compact ? QStringLiteral("compact") : QStringLiteral("full"), _model->subtitle() };
    for (const CameraRailItem& item : _model->railItems())
        key << item.id << item.label << item.sublabel << item.badge.value_or(QString());
    return key.join(QChar(0x1f));
}

void CameraEnvironmentPage::renderLive(const CameraFeed& feed)
{
    _chip->setText(_model->chipText());
    _chip->setTone(toneOf(_model->chipTone()));
    if (LiveCameraTile* stage = _tiles.value(tileKey(feed.id)))
        stage->setCaption(_model->stageCaption());
    const bool twoColumns = !_compact && _model->state().viewMode == CameraViewMode::wide;
    const std::pair<QWidget*, QWidget*> fills[]
        = { { _footerHolder, buildFooter(feed) }, { _inspectorHolder, buildInspector(feed, twoColumns) } };
    for (const auto& [holder, content] : fills) {
        QLayout* column = holder->layout();
        while (QLayoutItem* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        column->addWidget(content);
    }
}

void CameraEnvironmentPage::render()
{
    const CameraEnvironmentState& state = _model->state();
    if (!state.load.isSettled()) {
        _stack->setCurrentIndex(0);
        _shownArrangement.clear();
        return;
    }
    const CameraFeed* feed = _model->selected();
    if (!feed) {
        _stack->setCurrentIndex(1);
        _shownArrangement.clear();
        return;
    }
    const QString arrangement = arrangementKey();
    if (arrangement == _shownArrangement) {
        renderLive(*feed);
        return;
    }
    ViewEnvironmentParts parts;
    parts.title = QStringLiteral("Cameras");
    parts.subtitle = _model->subtitle();
    _chip->show();
    parts.stateChip = _chip;
    for (const CameraRailItem& item : _model->railItems())
        parts.railItems << EnvironmentRailItem { item.id, item.label, item.sublabel, toneOf(item.tone),
            item.badge };
    parts.selectedId = state.selectedId;
    QPointer<CameraEnvironmentViewModel> model = _model;
    parts.onSelect = [model](const QString& id) {
        if (model)
            model->select(id);
    };
    // Other feeds' tiles stay, hidden, for when they are picked again.
    for (const auto& tile : std::as_const(_tiles)) {
        if (tile)
            tile->setParent(this), tile->hide();
    }
    LiveCameraTile* stage = tileFor(*feed);
    stage->show();
    parts.stage = _compact ? static_cast<QWidget*>(stage) : new StageFrame(stage);
    // The live state rides in the tile's own bar, under the picture.
    renderLive(*feed);
    // The full standard arrangement gives the inspector a fixed width.
    _inspectorHolder->setMinimumWidth(0);
    _inspectorHolder->setMaximumWidth(QWIDGETSIZE_MAX);
    _footerHolder->show();
    _inspectorHolder->show();
    parts.stageFooter = _footerHolder;
    parts.inspector = _inspectorHolder;
    const bool wide = state.viewMode == CameraViewMode::wide;
    if (!_compact) {
        auto* toggle = new TextActionButton(_model->viewModeToggleLabel());
        toggle->setObjectName(QStringLiteral("viewModeToggle"));
        toggle->setIcon(wide ? KitIcon::panelLeftOpen : KitIcon::monitor);
        // Queued: the render that follows replaces the header holding it.
        connect(toggle, &TextActionButton::activated, _model, &CameraEnvironmentViewModel::toggleViewMode,
            Qt::QueuedConnection);
        parts.actions << toggle;
        parts.viewMode = wide ? EnvironmentViewMode::wide : EnvironmentViewMode::standard;
    }
    parts.mobile = _compact;
    _environment->setParts(std::move(parts));
    _shownArrangement = arrangement;
    _stack->setCurrentIndex(2);
}

QWidget* CameraEnvironmentPage::buildFooter(const CameraFeed& feed)
{
    auto* card = new ElegantCard;
    auto* column = card->bodyLayout();
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(card, row, 14);
    bool first = true;
    for (const CameraMetric& metric : _model->metrics()) {
        if (!first) {
            auto* rule = new QWidget(card);
            Zoom::setFixedSize(rule, 1, 30);
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window,
                AppTheme::isDark(card) ? AppTheme::withAlpha(QColor::fromRgba(AppTheme::veilInk), 0.09)
                                       : AppTheme::withAlpha(QColor::fromRgba(AppTheme::shadowInk), 0.06));
            rule->setPalette(palette);
            row->addWidget(rule);
        }
        first = false;
        auto* figure = new QVBoxLayout;
        figure->setSpacing(0);
        const KitInk valueInk = metric.tone == CameraTone::neutral
            ? ink(&AppTheme::txtPrimary)
            : fixedInk(ElegantSurface::toneColour(toneOf(metric.tone)).rgba());
        figure->addWidget(new KitLabel(metric.value, TextSpec { 20, 600, 0.1, 1.2 }, valueInk, card));
        figure->addWidget(
            new KitLabel(metric.label, KitText::captionLight, ink(&AppTheme::txtSecondary), card));
        row->addLayout(figure);
    }
    row->addStretch(1);
    auto* trend = new QVBoxLayout;
    trend->addWidget(new TrendView(feed.trend, card), 0, Qt::AlignRight);
    trend->addWidget(new KitLabel(QStringLiteral("People on floor · last 6 hours"), KitText::captionLight,
                         ink(&AppTheme::txtSecondary), card),
        0, Qt::AlignRight);
    row->addLayout(trend);
    column->addLayout(row);
    return card;
}

QWidget* CameraEnvironmentPage::buildInspector(const CameraFeed& feed, bool twoColumns)
{
    // Two equal columns: the alerts, the present and the observations at
    // the left, the advice and the zones at the right.
    auto* inspector = new QWidget;
    QVBoxLayout* column = nullptr;
    QVBoxLayout* right = nullptr;
    if (twoColumns) {
        auto* row = new QHBoxLayout(inspector);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(inspector, row, 20);
        column = new QVBoxLayout;
        right = new QVBoxLayout;
        for (QVBoxLayout* half : { column, right }) {
            Zoom::setSpacing(inspector, half, 12);
            row->addLayout(half, 1);
        }
    } else {
        column = new QVBoxLayout(inspector);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(inspector, column, 12);
        right = column;
    }
    if (feed.hasAlerts()) {
        CardStyle style = CardStyles::standard;
        auto* alerts = new ElegantCard(style, inspector);
        alerts->setObjectName(QStringLiteral("alertsCard"));
        alerts->setProperty("accent", QColor::fromRgba(AppTheme::criticalRed));
        auto* lines = alerts->bodyLayout();
        lines->addWidget(new ElegantSectionLabel(QStringLiteral("Needs your attention"), alerts));
        for (int i = 0; i < feed.alerts.size(); ++i) {
            if (i > 0)
                lines->addWidget(new ElegantDivider(0.06, alerts));
            auto* line = new QHBoxLayout;
            line->addWidget(
                new KitIconView(KitIcon::alertTriangle, 16, fixedInk(AppTheme::criticalRed), alerts), 0,
                Qt::AlignTop);
            auto* text = new KitLabel(feed.alerts.at(i), KitText::small, ink(&AppTheme::txtPrimary), alerts);
            text->setMaxLines(3);
            line->addWidget(text, 1);
            lines->addLayout(line);
        }
        column->addWidget(alerts);
    }
    column->addWidget(sectionCard(inspector, QStringLiteral("Right now"), [&](QVBoxLayout* lines) {
        auto* text = new KitLabel(feed.activity, KitText::small, ink(&AppTheme::txtPrimary));
        text->setMaxLines(3);
        lines->addWidget(text);
    }));
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What I am seeing"), inspector));
    column->addWidget(sectionCard(inspector, {}, [&](QVBoxLayout* lines) {
        for (const QString& observation : feed.observations)
            lines->addWidget(new ElegantBulletRow(observation));
    }));
    if (right != column)
        column->addStretch(1);
    right->addWidget(new ElegantSectionLabel(QStringLiteral("What I would do next"), inspector));
    for (const CameraAdvisory& advisory : feed.advisories)
        right->addWidget(
            new ElegantAdvisoryCard(advisory.horizon, advisory.action, toneOf(advisory.tone), inspector));
    const QList<CameraZone> zones = _model->zones();
    if (!zones.isEmpty()) {
        right->addWidget(sectionCard(inspector, QStringLiteral("Where everyone is"), [&](QVBoxLayout* lines) {
            for (int i = 0; i < zones.size(); ++i) {
                if (i > 0)
                    lines->addWidget(new ElegantDivider(0.06));
                auto* line = new QHBoxLayout;
                line->addWidget(
                    new KitLabel(zones.at(i).name, KitText::small, ink(&AppTheme::txtPrimary)), 1);
                line->addWidget(new KitLabel(
                    QString::number(zones.at(i).count), KitText::small, ink(&AppTheme::txtSecondary)));
                lines->addLayout(line);
            }
        }));
    }
    if (right != column)
        right->addStretch(1);
    return inspector;
}
