#include "features/dashboard/widget_catalog_drawer.h"

#include "base/async.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/widget_orchestrator.h"
#include "features/dashboard/handle_reorder_column.h"
#include "navigation/route_utils.h"
#include "net/error_translator.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/side_panel_entry.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr QRgb catalogAccent = AppTheme::accent;
// The standard switch drawn at 0.78 of its size.
constexpr SwitchStyle catalogSwitchStyle { 31.2, 34.3, 18.7, 14, 2.3 };

QFont catalogFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A tappable row of the catalog: off rows switch on when tapped anywhere.
class CatalogRow : public QWidget {
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap();
        QWidget::mouseReleaseEvent(event);
    }
};

} // namespace

QString WidgetCatalogDrawer::loadFailedText()
{
    return QStringLiteral("Couldn't load the catalog right now.");
}

QString WidgetCatalogDrawer::emptyText()
{
    return QStringLiteral("Nothing to set up — there's no widget available for this account yet.");
}

WidgetCatalogDrawer::WidgetCatalogDrawer(DashboardServices services, Presentation presentation,
    std::function<void()> onChanged, WidgetCatalogSources sources, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _presentation(presentation)
    , _onChanged(std::move(onChanged))
    , _sources(std::move(sources))
    , _scroll(new QScrollArea)
    , _faces(new LoadFaces(_scroll))
{
    _services.presenter = _services.presenter.orKitOver(this);
    setObjectName(QStringLiteral("widgetCatalogDrawer"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, presentation == Presentation::bottomSheet ? 8 : 0, 0, 0);
    column->setSpacing(0);
    if (presentation == Presentation::bottomSheet) {
        auto* grabber = new QWidget;
        Zoom::setFixedSize(grabber, 36, 4);
        grabber->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.35); border-radius: 2px;"));
        column->addWidget(grabber, 0, Qt::AlignHCenter);
    }
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    Zoom::setMargins(header, headerRow, 20, 16, 12, 8);
    auto* title = new QLabel(QStringLiteral("Edit widgets"));
    title->setFont(catalogFont(18, QFont::DemiBold));
    headerRow->addWidget(title, 1);
    auto* close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("catalogClose"));
    connect(close, &ElegantIconButton::activated, this, &WidgetCatalogDrawer::closeRequested);
    headerRow->addWidget(close);
    column->addWidget(header);

    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reopening the drawer is the way again after a failure.
    _faces->setRetryLabel({});
    column->addWidget(_faces, 1);

    connect(
        &_services.configuration(), &DashboardConfigViewModel::changed, this, &WidgetCatalogDrawer::render);
    render();
    runDetached(doLoad());
}

QCoro::Task<> WidgetCatalogDrawer::doLoad()
{
    QPointer<WidgetCatalogDrawer> self(this);
    const LoadState::Ticket ticket = _entries.begin();
    try {
        // (No co_await inside a conditional expression: GCC 12 miscompiles it.)
        QList<CatalogEntry> catalog;
        if (_sources.catalog)
            catalog = co_await _sources.catalog();
        else
            catalog = co_await _services.configuration().service().getWidgetCatalog();
        if (!self || !_entries.isCurrent(ticket))
            co_return;
        QStringList modules;
        if (_sources.providerModules) {
            modules = co_await _sources.providerModules();
        } else {
            WidgetOrchestrator* orchestrator = co_await _services.waitForOrchestrator();
            if (!orchestrator)
                throw std::runtime_error("The dashboard is not ready");
            modules = orchestrator->registeredProviderModuleIds();
        }
        if (!self || !_entries.isCurrent(ticket))
            co_return;
        _entries.set(widget_catalog::keepRegistered(catalog, modules));
    } catch (const std::exception& e) {
        if (!self || !_entries.isCurrent(ticket))
            co_return;
        _entries.fail(friendlyErrorMessage(e));
    }
    render();
}

QList<CatalogBand> WidgetCatalogDrawer::currentBands() const
{
    if (!_entries.value())
        return {};
    return widget_catalog::bands(*_entries.value(), _services.configuration().visibleCustomizations());
}

QString WidgetCatalogDrawer::bodyState() const
{
    if (!_entries.isSettled())
        return QStringLiteral("loading");
    if (_entries.hasFailed())
        return QStringLiteral("failed");
    if (!_entries.value() || _entries.value()->isEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("bands");
}

void WidgetCatalogDrawer::toggle(const QString& shapeId, bool on)
{
    runDetached(doToggle(shapeId, on));
}

void WidgetCatalogDrawer::togglePin(const QString& shapeId)
{
    runDetached(doTogglePin(shapeId, !_services.configuration().isSticky(shapeId)));
}

void WidgetCatalogDrawer::reorderWithinBand(int band, int oldPosition, int newPosition)
{
    const QList<CatalogBand> bands = currentBands();
    if (band < 0 || band >= bands.size() || !_entries.value())
        return;
    const QStringList onOrder
        = widget_catalog::onOrder(*_entries.value(), _services.configuration().visibleCustomizations());
    runDetached(
        doReorder(widget_catalog::reorderWithinBand(onOrder, bands.at(band), oldPosition, newPosition)));
}

QCoro::Task<> WidgetCatalogDrawer::doToggle(QString shapeId, bool on)
{
    QPointer<WidgetCatalogDrawer> self(this);
    DashboardConfigViewModel& config = _services.configuration();
    bool ok = false;
    if (on)
        ok = co_await config.add(shapeId);
    else
        ok = co_await config.hide(shapeId);
    if (self)
        afterChange(ok, QStringLiteral("Couldn't update dashboard"));
}

QCoro::Task<> WidgetCatalogDrawer::doTogglePin(QString shapeId, bool sticky)
{
    QPointer<WidgetCatalogDrawer> self(this);
    const bool ok = co_await _services.configuration().setSticky(shapeId, sticky);
    if (self)
        afterChange(ok, QStringLiteral("Couldn't pin widget"));
}

QCoro::Task<> WidgetCatalogDrawer::doReorder(QStringList order)
{
    QPointer<WidgetCatalogDrawer> self(this);
    const bool ok = co_await _services.configuration().reorderVisible(order);
    if (self)
        afterChange(ok, QStringLiteral("Couldn't reorder widgets"));
}

void WidgetCatalogDrawer::afterChange(bool ok, const QString& fallback)
{
    if (ok) {
        if (_onChanged)
            _onChanged();
        return;
    }
    _services.presenter.error(_services.configuration().error().value_or(fallback));
}

void WidgetCatalogDrawer::render()
{
    // The failure shows the drawer's own sentence; error() keeps the cause.
    const QString state = bodyState();
    if (state == u"loading") {
        _faces->setLoading();
        return;
    }
    if (state == u"failed") {
        _faces->setFailed(loadFailedText());
        return;
    }
    if (state == u"empty") {
        _faces->setEmpty({ emptyText(), {} });
        return;
    }
    const int scrollTop = _scroll->widget() ? _scroll->verticalScrollBar()->value() : 0;
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    Zoom::setMargins(list, column, 20, 4, 20, 24);
    Zoom::setSpacing(list, column, 6);
    const DashboardConfigViewModel& config = _services.configuration();
    const QList<CatalogBand> bands = currentBands();
    for (int b = 0; b < bands.size(); ++b) {
        const CatalogBand& band = bands.at(b);
        if (b > 0)
            Zoom::addSpacing(list, column, 14);
        column->addWidget(new ElegantSectionLabel(band.heading));
        auto* onRows = new HandleReorderColumn;
        onRows->setObjectName(QStringLiteral("catalogBand%1").arg(b));
        for (const CatalogEntry& entry : band.on) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("on-") + entry.shapeId);
            auto* line = new QHBoxLayout(row);
            Zoom::setMargins(row, line, 0, 2, 0, 2);
            auto* handle = new KitIconView(KitIcon::menu, 16, ink(&AppTheme::txtTertiary));
            Zoom::setFixedSize(handle, 22, 28);
            line->addWidget(handle);
            auto* title = new QLabel(entry.title);
            title->setTextFormat(Qt::PlainText);
            title->setFont(catalogFont(14));
            line->addWidget(title, 1);
            const bool pinned = config.isSticky(entry.shapeId);
            // Pinned: the accent target; not pinned: a quieter ring.
            auto* pin = new ElegantIconButton(pinned ? KitIcon::target : KitIcon::circleDot,
                pinned ? QStringLiteral("Pinned — stays on your dashboard even with nothing to report")
                       : QStringLiteral("Keep on dashboard even when there is nothing to report"));
            pin->setObjectName(QStringLiteral("pin-") + entry.shapeId);
            pin->setActiveColour(QColor::fromRgba(catalogAccent));
            pin->setActive(pinned);
            connect(pin, &ElegantIconButton::activated, this,
                [this, shape = entry.shapeId] { togglePin(shape); });
            line->addWidget(pin);
            auto* toggle = new ElegantSwitch(true, {}, nullptr, catalogSwitchStyle);
            connect(toggle, &ElegantSwitch::toggled, this,
                [this, shape = entry.shapeId](bool on) { this->toggle(shape, on); });
            line->addWidget(toggle);
            onRows->addRow(row, handle);
        }
        connect(onRows, &HandleReorderColumn::moved, this,
            [this, b](int from, int to) { reorderWithinBand(b, from, to); });
        column->addWidget(onRows);
        for (const CatalogEntry& entry : band.off) {
            auto* row = new CatalogRow;
            row->setObjectName(QStringLiteral("off-") + entry.shapeId);
            row->setCursor(Qt::PointingHandCursor);
            row->onTap = [this, shape = entry.shapeId] { toggle(shape, true); };
            auto* line = new QHBoxLayout(row);
            Zoom::setMargins(row, line, 22 + 6, 2, 0, 2);
            auto* texts = new QVBoxLayout;
            Zoom::setSpacing(row, texts, 1);
            auto* title = new QLabel(entry.title);
            title->setTextFormat(Qt::PlainText);
            title->setFont(catalogFont(14));
            texts->addWidget(title);
            QStringList notes;
            if (!entry.hasDataNow)
                notes << QStringLiteral("shows up when there's something");
            if (!entry.matches.isEmpty())
                notes << entry.matches.join(QStringLiteral(" · "));
            for (const QString& note : notes) {
                auto* label = new QLabel(note);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setFont(catalogFont(12));
                label->setForegroundRole(QPalette::PlaceholderText);
                texts->addWidget(label);
            }
            line->addLayout(texts, 1);
            auto* toggle = new ElegantSwitch(false, {}, nullptr, catalogSwitchStyle);
            connect(toggle, &ElegantSwitch::toggled, this,
                [this, shape = entry.shapeId](bool on) { this->toggle(shape, on); });
            line->addWidget(toggle);
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    _scroll->setWidget(list);
    _scroll->verticalScrollBar()->setValue(scrollTop);
    _faces->showContent();
}

QCoro::Task<> showWidgetCatalogDrawer(
    const QWidget* context, std::function<void()> onChanged, DashboardServices services)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return;
    if (ResponsiveUtils::isWindowExpanded(context)) {
        // The drawer at the window's right edge, full height, sliding in by
        // its own width over 240 ms; a tap beside it does not close it.
        SidePanelOptions options;
        options.width = [](int windowWidth) { return windowWidth >= 720 ? 380 : int(windowWidth * 0.92); };
        options.barrierColor = AppTheme::shadeF(0.25);
        options.barrierTapCloses = false;
        options.durationMs = 240;
        auto* entry = new SidePanelEntry(host, std::move(options));
        entry->setObjectName(QStringLiteral("widgetCatalogDrawerEntry"));
        auto* drawer = new WidgetCatalogDrawer(
            std::move(services), WidgetCatalogDrawer::Presentation::sideDrawer, std::move(onChanged));
        QObject::connect(drawer, &WidgetCatalogDrawer::closeRequested, entry, &OverlayEntry::finish);
        entry->setContent(drawer);
        const OverlayContent<bool> noContent; // the drawer is in place already
        co_await overlay_detail::present<bool>(entry, noContent);
        co_return;
    }
    ElegantRawSheetOptions options;
    options.backgroundColor = AppTheme::bg(context);
    options.topCornerRadius = 18;
    const OverlayContent<bool> content = [services = std::move(services), onChanged = std::move(onChanged),
                                             context](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* drawer
            = new WidgetCatalogDrawer(services, WidgetCatalogDrawer::Presentation::bottomSheet, onChanged);
        if (const OverlayHost* h = OverlayHost::of(context))
            drawer->setFixedHeight(int(h->height() * 0.75));
        QObject::connect(
            drawer, &WidgetCatalogDrawer::closeRequested, drawer, [closer] { closer.dismiss(); });
        return drawer;
    };
    co_await showElegantRawSheet<bool>(context, content, options);
}
