#include "ui/onboarding/onboarding_flavor_strip.h"

#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <random>

namespace flavor_rotation {

int nextIndex(int current, int count, int draw)
{
    if (count <= 0)
        return 0;
    int next = ((draw % count) + count) % count;
    if (count > 1 && next == current % count)
        next = (next + 1) % count;
    return next;
}

} // namespace flavor_rotation

namespace {

constexpr int kDotSize = 6;
constexpr int kPulseMs = 1200;
constexpr int kCrossFadeMs = 280;

// A 6-pixel circle in the accent blue at 45 %, its opacity swinging between
// 0.35 and 1.0.
class PulsingDot : public QWidget {
public:
    explicit PulsingDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(ZoomScope::px(this, kDotSize), ZoomScope::px(this, kDotSize));
        _pulse = new QVariantAnimation(this);
        _pulse->setStartValue(0.35);
        _pulse->setKeyValueAt(0.5, 1.0);
        _pulse->setEndValue(0.35);
        _pulse->setDuration(2 * kPulseMs);
        _pulse->setLoopCount(-1);
        connect(_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void showEvent(QShowEvent*) override { _pulse->start(); }
    void hideEvent(QHideEvent*) override { _pulse->stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal pulse
            = _pulse->state() == QAbstractAnimation::Running ? _pulse->currentValue().toDouble() : 1;
        painter.setOpacity(pulse);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(QColor::fromRgba(AppTheme::primary), 0.45));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QVariantAnimation* _pulse;
};

int systemDraw(int count)
{
    static std::mt19937 generator { std::random_device {}() };
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(generator);
}

} // namespace

OnboardingFlavorStrip::OnboardingFlavorStrip(std::optional<FlavorPersona> persona,
    std::chrono::milliseconds interval, OnboardingTimers& timers, Draw draw, QWidget* parent)
    : QWidget(parent)
    , _persona(std::move(persona))
    , _interval(interval)
    , _timers(timers)
    , _draw(draw ? std::move(draw) : Draw(systemDraw))
{
    setObjectName(QStringLiteral("onboarding-flavor-strip"));
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 16, 8, 16, 8);
    Zoom::setSpacing(this, row, 8);
    row->addStretch(1);
    _dot = new PulsingDot(this);
    row->addWidget(_dot, 0, Qt::AlignVCenter);
    _line = new KitLabel(QString(), TextSpec { 14, 400, 0.2, 1.4, true }, ink(&AppTheme::txtSecondary), this);
    _line->setAlignment(Qt::AlignHCenter);
    row->addWidget(_line, 0, Qt::AlignVCenter);
    row->addStretch(1);
    _lineOpacity = new QGraphicsOpacityEffect(_line);
    _lineOpacity->setOpacity(1);
    _line->setGraphicsEffect(_lineOpacity);
    _crossFade = new QPropertyAnimation(_lineOpacity, "opacity", this);
    _crossFade->setDuration(kCrossFadeMs);
    _crossFade->setEasingCurve(QEasingCurve::OutCubic);
    _crossFade->setStartValue(0.0);
    _crossFade->setEndValue(1.0);
    seedIndex();
    maybeStartRotation();
    render();
}

OnboardingFlavorStrip::~OnboardingFlavorStrip()
{
    if (_timer)
        _timers.cancel(_timer);
}

void OnboardingFlavorStrip::seedIndex()
{
    const int count = _persona ? int(_persona->flavorLines.size()) : 0;
    _index = count > 0 ? ((_draw(count) % count) + count) % count : 0;
}

void OnboardingFlavorStrip::maybeStartRotation()
{
    _lineCount = _persona ? int(_persona->flavorLines.size()) : 0;
    if (_lineCount >= 2)
        arm();
}

void OnboardingFlavorStrip::arm()
{
    _timer = _timers.start(_interval, this, [this] {
        _timer = 0;
        tick();
        arm();
    });
}

void OnboardingFlavorStrip::tick()
{
    const int next = flavor_rotation::nextIndex(_index, _lineCount, _draw(_lineCount));
    if (next != _index) {
        _index = next;
        _crossFade->stop();
        _crossFade->start();
    }
    render();
}

void OnboardingFlavorStrip::setPersona(std::optional<FlavorPersona> persona)
{
    const bool sameId = persona && _persona && persona->id == _persona->id;
    _persona = std::move(persona);
    if (!sameId)
        seedIndex();
    render();
}

QString OnboardingFlavorStrip::currentLine() const
{
    if (!showsAnything())
        return {};
    const QStringList& lines = _persona->flavorLines;
    return lines.at(_index % lines.size());
}

bool OnboardingFlavorStrip::showsAnything() const
{
    return _persona && !_persona->flavorLines.isEmpty();
}

void OnboardingFlavorStrip::render()
{
    const bool show = showsAnything();
    _dot->setVisible(show);
    _line->setVisible(show);
    _line->setText(currentLine());
    _line->setObjectName(QStringLiteral("flavor-") + currentLine());
    setMaximumHeight(show ? QWIDGETSIZE_MAX : 0);
    updateGeometry();
}
