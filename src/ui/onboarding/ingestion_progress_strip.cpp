#include "ui/onboarding/ingestion_progress_strip.h"

#include "base/async.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/provider_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

IngestionStripModel::IngestionStripModel(Fetch fetch, OnboardingTimers& timers, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
    , _timers(timers)
{ }

IngestionStripModel::~IngestionStripModel()
{
    if (_pollTimer)
        _timers.cancel(_pollTimer);
    if (_fadeTimer)
        _timers.cancel(_fadeTimer);
}

void IngestionStripModel::start()
{
    if (_polls > 0 || _inFlight)
        return;
    runDetached(poll());
}

bool IngestionStripModel::isSettled(const QList<IngestionConnectorStatus>& connectors)
{
    if (connectors.isEmpty())
        return false;
    return std::none_of(connectors.cbegin(), connectors.cend(),
        [](const IngestionConnectorStatus& connector) { return connector.isActive(); });
}

bool IngestionStripModel::anyActive() const
{
    return std::any_of(_connectors.cbegin(), _connectors.cend(),
        [](const IngestionConnectorStatus& connector) { return connector.isActive(); });
}

void IngestionStripModel::dismiss()
{
    if (_dismissed)
        return;
    _dismissed = true;
    Q_EMIT changed();
}

void IngestionStripModel::markFaded()
{
    if (_faded)
        return;
    _faded = true;
    Q_EMIT changed();
}

QCoro::Task<> IngestionStripModel::poll()
{
    QPointer<IngestionStripModel> guard(this);
    _pollTimer = 0;
    _inFlight = true;
    ++_polls;
    QList<IngestionConnectorStatus> reply = co_await _fetch();
    if (!guard)
        co_return;
    _inFlight = false;
    _connectors = std::move(reply);
    const bool settledNow = settled();
    if (settledNow && !_settleNoticed) {
        _settleNoticed = true;
        _fadeTimer = _timers.start(fadeDelay, this, [this] {
            _fadeTimer = 0;
            Q_EMIT fadeOutRequested();
        });
    }
    if (_pollTimer)
        _timers.cancel(_pollTimer);
    _pollTimer = 0;
    if (!settledNow && !_connectors.isEmpty())
        _pollTimer = _timers.start(pollInterval, this, [this] { runDetached(poll()); });
    Q_EMIT changed();
}

namespace {

QCoro::Task<QList<IngestionConnectorStatus>> fetchIngestion(OnboardingWalkerApi api)
{
    co_return co_await api.getIngestionStatus();
}

constexpr qreal kDockWidth = 260;
constexpr int kFadeMs = 600;
constexpr int kShimmerMs = 1800;

// The mark at the end of a connector row.
QWidget* stateMark(const IngestionConnectorStatus& connector, qreal size, QWidget* parent)
{
    if (connector.isActive()) {
        CircularLoaderStyle style;
        style.size = size;
        style.stroke = 1.5;
        auto* ring = new CircularLoader(parent, style);
        ring->setColour(AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.8));
        ring->setObjectName(QStringLiteral("ingestion-state-learning"));
        return ring;
    }
    if (connector.isDone()) {
        auto* done = new KitIconView(KitIcon::checkCircle, size, fixedInk(AppTheme::accent), parent);
        done->setObjectName(QStringLiteral("ingestion-state-done"));
        return done;
    }
    auto* space = new QWidget(parent);
    Zoom::setFixedSize(space, qRound(size), qRound(size));
    space->setObjectName(QStringLiteral("ingestion-state-idle"));
    return space;
}

// The connector's logo tinted in the secondary text colour (the kit draws a
// neutral mark for a connector without artwork).
class ConnectorIcon : public QWidget {
public:
    ConnectorIcon(const QString& connector, qreal size, qreal box, QWidget* parent)
        : QWidget(parent)
        , _connector(connector)
        , _size(size)
    {
        Zoom::setFixedSize(this, qRound(box), qRound(box));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = ZoomScope::px(this, _size);
        const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
        ProviderIcons::paint(painter, target, _connector, AppTheme::txtSecondary(this));
    }

private:
    QString _connector;
    qreal _size;
};

} // namespace

IngestionProgressStrip::IngestionProgressStrip(
    OnboardingWalkerApi api, OnboardingTimers& timers, QWidget* parent)
    : IngestionProgressStrip(
        IngestionStripModel::Fetch([api] { return fetchIngestion(api); }), timers, parent)
{ }

IngestionProgressStrip::IngestionProgressStrip(
    IngestionStripModel::Fetch fetch, OnboardingTimers& timers, QWidget* parent)
    : QWidget(parent)
    , _model(new IngestionStripModel(std::move(fetch), timers, this))
{
    setObjectName(QStringLiteral("ingestion-progress-strip"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _column, 8);
    _heading = new KitLabel(
        QStringLiteral("What I am learning"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary), this);
    _column->addWidget(_heading);
    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("ingestion-card"));
    _card->setAttribute(Qt::WA_TranslucentBackground);
    auto* cardColumn = new QVBoxLayout(_card);
    Zoom::setMargins(this, cardColumn, 12, 8, 12, 8);
    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setSpacing(0);
    cardColumn->addLayout(_rowsLayout);
    _close = new ElegantIconButton(KitIcon::close, QStringLiteral("Dismiss"), _card);
    _close->setObjectName(QStringLiteral("ingestion-dismiss"));
    cardColumn->addWidget(_close, 0, Qt::AlignRight);
    _column->addWidget(_card);
    _card->installEventFilter(this);

    _opacity = new QGraphicsOpacityEffect(this);
    _opacity->setOpacity(1.0);
    setGraphicsEffect(_opacity);
    _fade = new QPropertyAnimation(_opacity, "opacity", this);
    _fade->setDuration(kFadeMs);
    _fade->setEasingCurve(QEasingCurve::OutCubic);
    _fade->setStartValue(1.0);
    _fade->setEndValue(0.0);
    connect(_fade, &QPropertyAnimation::finished, this, [this] {
        // The card in the page column leaves its room behind, an empty box,
        // so what sits under it does not move up under the pointer.
        if (!_docked)
            _heldRoom = height();
        _model->markFaded();
    });

    _shimmer = new QVariantAnimation(this);
    _shimmer->setStartValue(0.0);
    _shimmer->setEndValue(1.0);
    _shimmer->setDuration(kShimmerMs);
    _shimmer->setLoopCount(-1);
    connect(_shimmer, &QVariantAnimation::valueChanged, _card, [this] { _card->update(); });

    connect(_close, &ElegantIconButton::activated, _model, &IngestionStripModel::dismiss);
    connect(_model, &IngestionStripModel::changed, this, &IngestionProgressStrip::render);
    connect(_model, &IngestionStripModel::fadeOutRequested, this, &IngestionProgressStrip::fadeOut);
    render();
    _model->start();
}

bool IngestionProgressStrip::shimmering() const
{
    return _shimmer->state() == QAbstractAnimation::Running;
}

QWidget* IngestionProgressStrip::closeMark() const
{
    return _close;
}

void IngestionProgressStrip::releaseHeldRoom()
{
    if (_heldRoom == 0)
        return;
    _heldRoom = 0;
    render();
}

void IngestionProgressStrip::fadeOut()
{
    if (!_model->showing())
        return;
    _fade->start();
}

void IngestionProgressStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != _watchedWindow && top != this) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    syncLayout();
}

bool IngestionProgressStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        syncLayout();
    if (watched == _card && event->type() == QEvent::Paint) {
        QPainter painter(_card);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(_card->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = ZoomScope::px(this, _docked ? 10 : 12);
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.setBrush(AppTheme::bgCard(this));
        painter.drawRoundedRect(box, radius, radius);
        if (shimmering()) {
            const qreal at = _shimmer->currentValue().toDouble();
            const qreal width = box.width();
            QLinearGradient band(box.left() + (at - 0.3) * width, 0, box.left() + (at + 0.3) * width, 0);
            band.setColorAt(0, AppTheme::veil(0));
            band.setColorAt(0.5, AppTheme::veil(102));
            band.setColorAt(1, AppTheme::veil(0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(band);
            painter.drawRoundedRect(box, radius, radius);
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void IngestionProgressStrip::syncLayout()
{
    const QWidget* top = window();
    const int logicalWidth = top ? qRound(top->width() / ZoomScope::factorAt(this)) : 0;
    const bool docked = logicalWidth >= expandedWidth;
    if (docked != _docked) {
        _docked = docked;
        render();
        return;
    }
    const bool shimmer = _docked && _model->anyActive() && _model->showing();
    if (shimmer && !shimmering())
        _shimmer->start();
    else if (!shimmer && shimmering())
        _shimmer->stop();
}

void IngestionProgressStrip::render()
{
    for (QWidget* row : std::as_const(_rows))
        delete row;
    _rows.clear();
    const bool showing = _model->showing();
    _heading->setVisible(showing && !_docked);
    _card->setVisible(showing);
    _close->setVisible(showing && _docked && _model->settled());
    Zoom::setMaximumWidth(_card, _docked ? int(kDockWidth) : QWIDGETSIZE_MAX);
    // In the page column the strip keeps the column's inset; floating, the
    // frame places it.
    const int inset = _docked ? 0 : 24;
    Zoom::setMargins(this, _column, inset, showing && !_docked ? 8 : 0, inset, 0);
    if (showing) {
        const QList<IngestionConnectorStatus>& connectors = _model->connectors();
        for (int i = 0; i < connectors.size(); ++i) {
            const IngestionConnectorStatus& connector = connectors[i];
            auto* row = new QWidget(_card);
            row->setObjectName(QStringLiteral("ingestion-row-") + connector.connector);
            auto* line = new QHBoxLayout(row);
            const int vertical = _docked ? 3 : 8;
            Zoom::setMargins(row, line, 0, vertical, 0, vertical);
            Zoom::setSpacing(row, line, _docked ? 6 : 10);
            line->addWidget(
                new ConnectorIcon(connector.connector, _docked ? 14 : 18, _docked ? 16 : 20, row));
            const QString label = connector.label.isEmpty() ? connector.connector : connector.label;
            auto* text = new KitLabel(label, _docked ? KitText::captionLight : KitText::small,
                connector.isActive()                 ? ink(&AppTheme::txtPrimary)
                    : connector.isDone() && !_docked ? ink(&AppTheme::txtSecondary)
                                                     : ink(&AppTheme::txtTertiary),
                row);
            text->setMaxLines(1);
            line->addWidget(text, 1);
            line->addWidget(stateMark(connector, _docked ? 12 : 14, row));
            if (i > 0 && !_docked) {
                auto* divider = new QWidget(_card);
                Zoom::setFixedHeight(divider, 1);
                divider->setAutoFillBackground(true);
                QPalette palette = divider->palette();
                palette.setColor(QPalette::Window, AppTheme::bdrHairline(this));
                divider->setPalette(palette);
                _rowsLayout->addWidget(divider);
                _rows << divider;
            }
            _rowsLayout->addWidget(row);
            _rows << row;
        }
    }
    // Nothing to show takes no space, but for the room a faded card keeps.
    const int held = !showing && !_docked ? _heldRoom : 0;
    setMinimumHeight(held);
    setMaximumHeight(showing ? QWIDGETSIZE_MAX : held);
    syncLayout();
    updateGeometry();
}

void IngestionProgressStrip::paintEvent(QPaintEvent*) { }
