#include "ui/onboarding/onboarding_progress_strip.h"

#include "base/async.h"
#include "base/soft_assert.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace progress_strip {

QString greeting(const QString& userName)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Let's get you set up quickly.");
    return QStringLiteral("Hi, ") + name + QStringLiteral(". Let's get you set up quickly.");
}

QString noteLine(const std::optional<QString>& note)
{
    if (!note || note->trimmed().isEmpty())
        return {};
    return QStringLiteral("And btw, ") + note->trimmed();
}

QString stepText(qint64 completed, qint64 total)
{
    const qint64 step = std::clamp<qint64>(completed + 1, 1, std::max<qint64>(total, 1));
    return QStringLiteral("Step ") + QString::number(step) + QStringLiteral(" of ") + QString::number(total);
}

qreal fraction(qint64 completed, qint64 total)
{
    if (total == 0)
        return 0;
    return std::clamp(qreal(completed) / qreal(total), 0.0, 1.0);
}

} // namespace progress_strip

namespace {
constexpr int kBarHeight = 6;
constexpr int kFillMs = 300;
} // namespace

OnboardingProgressStrip::OnboardingProgressStrip(Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("onboarding-progress-strip"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 24, 12, 24, 8);
    Zoom::setSpacing(this, column, 6);
    _greeting = new KitLabel(QString(), KitText::subtitle, ink(&AppTheme::txtPrimary), this);
    _greeting->setAlignment(Qt::AlignHCenter);
    column->addWidget(_greeting);
    _note = new KitLabel(QString(), TextSpec { 14, 400, 0.2, 1.4, true }, ink(&AppTheme::txtSecondary), this);
    _note->setAlignment(Qt::AlignHCenter);
    column->addWidget(_note);
    auto* line = new QHBoxLayout;
    _caption
        = new KitLabel(QStringLiteral("Setup progress"), KitText::small, ink(&AppTheme::txtSecondary), this);
    line->addWidget(_caption);
    line->addStretch(1);
    _step = new KitLabel(QString(), KitText::captionSemiBold, fixedInk(AppTheme::accent), this);
    _step->setObjectName(QStringLiteral("onboarding-progress-step"));
    line->addWidget(_step);
    column->addLayout(line);
    _bar = new QWidget(this);
    _bar->setFixedHeight(ZoomScope::px(this, kBarHeight));
    column->addWidget(_bar);
    _fill = new QVariantAnimation(this);
    _fill->setDuration(kFillMs);
    _fill->setEasingCurve(QEasingCurve::OutCubic);
    _fill->setStartValue(0.0);
    _fill->setEndValue(0.0);
    connect(_fill, &QVariantAnimation::valueChanged, this, [this] { update(); });
    render();
    if (!_options.progress) {
        VESK_ASSERT(_options.api, return );
        runDetached(fetchProgress(*_options.api));
    }
}

QCoro::Task<> OnboardingProgressStrip::fetchProgress(OnboardingWalkerApi api)
{
    QPointer<OnboardingProgressStrip> guard(this);
    ++_reads;
    try {
        const WalkerState state = co_await api.getState();
        if (!guard)
            co_return;
        const WalkerProgress progress
            = _options.beatId ? state.progressAtBeat(*_options.beatId) : state.progress;
        _fetchedCompleted = progress.completed;
        _fetchedTotal = progress.total;
    } catch (...) {
        if (!guard)
            co_return;
        _fetchedCompleted = 0;
        _fetchedTotal = 0;
    }
    _fetched = true;
    render();
}

void OnboardingProgressStrip::setProgress(const std::optional<WalkerProgress>& progress)
{
    _options.progress = progress;
    render();
}

void OnboardingProgressStrip::setNote(const std::optional<QString>& note)
{
    _options.note = note;
    render();
}

qint64 OnboardingProgressStrip::resolvedCompleted() const
{
    return _options.progress ? _options.progress->completed : _fetchedCompleted;
}

qint64 OnboardingProgressStrip::resolvedTotal() const
{
    return _options.progress ? _options.progress->total : _fetchedTotal;
}

qreal OnboardingProgressStrip::targetFraction() const
{
    return progress_strip::fraction(resolvedCompleted(), resolvedTotal());
}

void OnboardingProgressStrip::render()
{
    const bool show = shown();
    _greeting->setText(progress_strip::greeting(_options.userName));
    const QString note = progress_strip::noteLine(_options.note);
    _note->setText(note);
    _note->setVisible(show && !note.isEmpty());
    _greeting->setVisible(show);
    _caption->setVisible(show);
    _step->setVisible(show);
    _bar->setVisible(show);
    _step->setText(progress_strip::stepText(resolvedCompleted(), resolvedTotal()));
    // Nothing to show takes no space; a strip not yet placed in its frame is
    // only ever hidden here (showing it would open a window of its own).
    if (!show || parentWidget())
        setVisible(show);
    const qreal target = targetFraction();
    if (!qFuzzyCompare(1.0 + _fill->endValue().toDouble(), 1.0 + target)) {
        const qreal from = _fill->currentValue().toDouble();
        _fill->stop();
        _fill->setStartValue(from);
        _fill->setEndValue(target);
        _fill->start();
    }
    updateGeometry();
    update();
}

bool OnboardingProgressStrip::event(QEvent* event)
{
    // A read that ended before the strip was placed in its frame left it
    // hidden (a parentless strip is never shown); placed, it shows.
    if (event->type() == QEvent::ParentChange && parentWidget())
        setVisible(shown());
    return QWidget::event(event);
}

void OnboardingProgressStrip::paintEvent(QPaintEvent*)
{
    if (!shown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(_bar->geometry());
    const qreal radius = bar.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::bdrLight(this));
    painter.drawRoundedRect(bar, radius, radius);
    const qreal filled = bar.width() * std::clamp(_fill->currentValue().toDouble(), 0.0, 1.0);
    if (filled <= 0)
        return;
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, QColor::fromRgba(AppTheme::accent));
    gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentGradientEnd));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(bar.left(), bar.top(), filled, bar.height()), radius, radius);
}
