#include "features/dashboard/tracking_health_sheet.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/dashboard/tracking_health_api.h"
#include "data/dashboard/widget_preview.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel* checkInLabel(
    const QString& text, int px, int weight, std::function<QColor(const QWidget*)> colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    followThemeInk(label, std::move(colour));
    return label;
}

std::optional<QString> metaText(const HomeWidgetPreviewItem& item, const char* key)
{
    if (!item.meta || !item.meta->is_object())
        return std::nullopt;
    const Json* value = json::find(*item.meta, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

} // namespace

TrackerCheckIn TrackerCheckIn::fromItem(const HomeWidgetPreviewItem& item)
{
    TrackerCheckIn tracker;
    tracker.id = item.id;
    tracker.title = item.title;
    tracker.subtitle = item.subtitle.value_or(QString());
    tracker.severity = HomeWidgetPreview::trackerSeverity(item);
    tracker.lastError = metaText(item, "lastError");
    return tracker;
}

QString TrackingHealthSheet::pauseFailedText()
{
    return QStringLiteral("I couldn't pause this tracker — try again?");
}

QString TrackingHealthSheet::reportFailedText()
{
    return QStringLiteral("I couldn't send the report — try again?");
}

TrackingHealthSheet::TrackingHealthSheet(
    TrackerCheckIn tracker, const TrackingHealthApi& api, QWidget* parent)
    : QWidget(parent)
    , _tracker(std::move(tracker))
    , _api(api)
{
    const bool broken = _tracker.isBroken();
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 20, 8, 20, 20);
    Zoom::setSpacing(this, column, 6);
    column->addWidget(checkInLabel(_tracker.title, 14, QFont::DemiBold, &AppTheme::txtPrimary, this));
    if (!_tracker.subtitle.isEmpty())
        column->addWidget(checkInLabel(_tracker.subtitle, 12, QFont::Normal, &AppTheme::txtSecondary, this));
    Zoom::addSpacing(this, column, 10);
    _heading = checkInLabel(
        broken ? QStringLiteral("This one looks broken.") : QStringLiteral("This tracker has gone quiet."),
        16, QFont::DemiBold, &AppTheme::txtPrimary, this);
    column->addWidget(_heading);
    QLabel* paragraph = checkInLabel(broken
            ? QStringLiteral("I've been getting errors when I try to pull from it. Want me to flag it for "
                             "someone to look at?")
            : QStringLiteral("Sometimes that's fine — nothing happened in your business that needs tracking. "
                             "Other times it's broken and you don't know yet."),
        16, QFont::Normal, &AppTheme::txtPrimary, this);
    column->addWidget(paragraph);
    _lastError = nullptr;
    if (_tracker.lastError && !_tracker.lastError->trimmed().isEmpty()) {
        _lastError = checkInLabel(QStringLiteral("Last error: ") + *_tracker.lastError, 13, QFont::Normal,
            &AppTheme::txtSecondary, this);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(13);
        _lastError->setFont(mono);
        _lastError->setObjectName(QStringLiteral("trackerLastError"));
        // The padding inside its box, read at the zoom of the sheet as it is built.
        _lastError->setContentsMargins(
            ZoomScope::px(this, 10), ZoomScope::px(this, 8), ZoomScope::px(this, 10), ZoomScope::px(this, 8));
        _lastError->setStyleSheet(
            QStringLiteral("#trackerLastError { background: rgba(216, 85, 72, 10); "
                           "border: 1px solid rgba(216, 85, 72, 31); border-radius: 6px; }"));
        Zoom::addSpacing(this, column, 6);
        column->addWidget(_lastError);
    }
    _error = checkInLabel(
        QString(), 12, QFont::Medium, [](const QWidget*) { return QColor::fromRgba(AppTheme::warningAmber); },
        this);
    _error->hide();
    column->addWidget(_error);
    Zoom::addSpacing(this, column, 12);

    _primary = new PrimaryButton(
        broken ? QStringLiteral("Looks broken — fix it") : QStringLiteral("Yes, expected"), this);
    _primary->setFillWidth(true);
    _spinner = new CircularLoader(this, CircularLoaderStyle { 16, 2, AppTheme::inkOnFill, 1200 });
    _spinner->hide();
    auto* primaryRow = new QHBoxLayout;
    Zoom::setSpacing(this, primaryRow, 8);
    primaryRow->addWidget(_primary, 1);
    primaryRow->addWidget(_spinner, 0, Qt::AlignVCenter);
    column->addLayout(primaryRow);
    _second = new TextActionButton(
        broken ? QStringLiteral("Pause this tracker") : QStringLiteral("Looks broken — fix it"), this);
    _third = new TextActionButton(
        broken ? QStringLiteral("Dismiss for now") : QStringLiteral("Pause this tracker"), this);
    column->addWidget(_second, 0, Qt::AlignHCenter);
    column->addWidget(_third, 0, Qt::AlignHCenter);

    if (broken) {
        connect(_primary, &PrimaryButton::activated, this, &TrackingHealthSheet::reportBroken);
        connect(_second, &TextActionButton::activated, this, &TrackingHealthSheet::pause);
        connect(_third, &TextActionButton::activated, this, &TrackingHealthSheet::acknowledge);
    } else {
        connect(_primary, &PrimaryButton::activated, this, &TrackingHealthSheet::acknowledge);
        connect(_second, &TextActionButton::activated, this, &TrackingHealthSheet::reportBroken);
        connect(_third, &TextActionButton::activated, this, &TrackingHealthSheet::pause);
    }
}

QString TrackingHealthSheet::errorText() const
{
    return _error->isHidden() ? QString() : _error->text();
}

QString TrackingHealthSheet::headingText() const
{
    return _heading->text();
}

void TrackingHealthSheet::acknowledge()
{
    if (!_busy)
        Q_EMIT closeRequested(TrackingHealthDecision::acknowledged);
}

void TrackingHealthSheet::pause()
{
    if (!_busy)
        runDetached(run(TrackingHealthDecision::paused));
}

void TrackingHealthSheet::reportBroken()
{
    if (!_busy)
        runDetached(run(TrackingHealthDecision::reportedBroken));
}

void TrackingHealthSheet::setBusy(bool busy)
{
    _busy = busy;
    _primary->setEnabled(!busy);
    _second->setEnabled(!busy);
    _third->setEnabled(!busy);
    _spinner->setVisible(busy && _tracker.isBroken());
}

QCoro::Task<> TrackingHealthSheet::run(TrackingHealthDecision decision)
{
    QPointer<TrackingHealthSheet> self(this);
    setBusy(true);
    _error->hide();
    const QString id = _tracker.id;
    bool ok = true;
    try {
        if (decision == TrackingHealthDecision::paused)
            co_await _api.pause(id);
        else
            co_await _api.reportBroken(id);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[TrackingHealth] ") + QString::fromUtf8(error.what()));
        ok = false;
    }
    if (!self)
        co_return;
    if (ok) {
        Q_EMIT closeRequested(decision);
        co_return;
    }
    setBusy(false);
    _error->setText(decision == TrackingHealthDecision::paused ? pauseFailedText() : reportFailedText());
    _error->show();
}

QCoro::Task<std::optional<TrackingHealthDecision>> showTrackingHealthSheet(
    const QWidget* context, TrackerCheckIn tracker, const TrackingHealthApi& api)
{
    ElegantSheetOptions options;
    options.title = QStringLiteral("Tracker check-in");
    options.scrollable = true;
    const TrackingHealthApi* calls = &api;
    OverlayContent<TrackingHealthDecision> content
        = [tracker, calls](const OverlayCloser<TrackingHealthDecision>& closer) -> QWidget* {
        auto* sheet = new TrackingHealthSheet(tracker, *calls);
        QObject::connect(sheet, &TrackingHealthSheet::closeRequested, sheet,
            [closer](TrackingHealthDecision decision) { closer.close(decision); });
        return sheet;
    };
    auto shown = showElegantSheet<TrackingHealthDecision>(context, std::move(content), options);
    co_return co_await std::move(shown);
}
