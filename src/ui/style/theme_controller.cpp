#include "ui/style/app_theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QVariantAnimation>

ThemeController& ThemeController::instance()
{
    static ThemeController* controller = new ThemeController;
    return *controller;
}

ThemeController::ThemeController()
    : _current(ThemeData::lightTheme())
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        _platformPalette = QGuiApplication::palette();
    applyPalette();
}

bool ThemeController::platformPrefersDark()
{
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME");
    if (gtkTheme.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive))
        return true;
    ThemeController& controller = instance();
    if (!controller._platformPalette)
        return false;
    const QPalette& p = *controller._platformPalette;
    return p.color(QPalette::Window).lightnessF() < p.color(QPalette::WindowText).lightnessF();
}

bool ThemeController::isAnimating() const
{
    return _animation && _animation->state() == QAbstractAnimation::Running;
}

void ThemeController::setDark(bool dark, bool animate)
{
    if (dark == _targetDark && (isAnimating() || _current.dark == dark))
        return;
    _targetDark = dark;
    if (_animation)
        _animation->stop();

    if (!animate) {
        finish();
        return;
    }
    // Start from whatever is on screen now, which is mid-way when a previous
    // switch is still running.
    _from = _current.tokens.value_or(_current.dark ? VeskTokens::dark() : VeskTokens::light());
    _fromDark = _current.dark;
    if (!_animation) {
        _animation = new QVariantAnimation(this);
        _animation->setDuration(switchDurationMs);
        _animation->setEasingCurve(QEasingCurve::Linear);
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
        connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (isAnimating())
                step(value.toDouble());
        });
        connect(_animation, &QVariantAnimation::finished, this, [this] { finish(); });
    }
    _animation->start();
}

void ThemeController::step(double t)
{
    const VeskTokens to = _targetDark ? VeskTokens::dark() : VeskTokens::light();
    _current.tokens = _from.lerp(to, t);
    _current.dark = t < 0.5 ? _fromDark : _targetDark;
    applyPalette();
    Q_EMIT changed();
}

void ThemeController::finish()
{
    _current = _targetDark ? ThemeData::darkTheme() : ThemeData::lightTheme();
    applyPalette();
    Q_EMIT changed();
}

void ThemeController::applyPalette()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!_platformPalette)
        _platformPalette = QGuiApplication::palette();
    QApplication::setPalette(AppTheme::paletteFor(_current));
}
