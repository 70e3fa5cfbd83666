#include "ui/style/theme_provider.h"

#include "platform/preferences_store.h"
#include "ui/style/app_theme.h"

QString toWire(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

ThemeMode themeModeFromWire(const QString& name)
{
    if (name == QLatin1String("light"))
        return ThemeMode::light;
    if (name == QLatin1String("dark"))
        return ThemeMode::dark;
    return ThemeMode::system;
}

ThemeProvider::ThemeProvider(QObject* parent)
    : QObject(parent)
{
    load();
    applyToApplication(false);
}

ThemeProvider& ThemeProvider::instance()
{
    static ThemeProvider* provider = new ThemeProvider;
    return *provider;
}

bool ThemeProvider::isDark() const
{
    switch (_mode) {
    case ThemeMode::light:
        return false;
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        break;
    }
    return systemPrefersDark();
}

void ThemeProvider::setThemeMode(ThemeMode mode)
{
    if (mode == _mode)
        return;
    _mode = mode;
    Q_EMIT changed();
    PreferencesStore::instance().setString(QString::fromLatin1(storageKey), toWire(mode));
    applyToApplication(true);
}

ThemeMode ThemeProvider::cycledFrom(ThemeMode mode, bool systemDark)
{
    const auto next = [](ThemeMode m) {
        switch (m) {
        case ThemeMode::system:
            return ThemeMode::light;
        case ThemeMode::light:
            return ThemeMode::dark;
        case ThemeMode::dark:
            break;
        }
        return ThemeMode::system;
    };
    const auto looksDark
        = [systemDark](ThemeMode m) { return m == ThemeMode::system ? systemDark : m == ThemeMode::dark; };
    const ThemeMode step = next(mode);
    return looksDark(step) == looksDark(mode) ? next(step) : step;
}

void ThemeProvider::cycle()
{
    switch (_mode) {
    case ThemeMode::system:
        setThemeMode(ThemeMode::light);
        break;
    case ThemeMode::light:
        setThemeMode(ThemeMode::dark);
        break;
    case ThemeMode::dark:
        setThemeMode(ThemeMode::system);
        break;
    }
}

void ThemeProvider::toggleDark()
{
    setThemeMode(cycledFrom(_mode, systemPrefersDark()));
}

void ThemeProvider::load()
{
    const auto stored = PreferencesStore::instance().getString(QString::fromLatin1(storageKey));
    if (!stored)
        return;
    _mode = themeModeFromWire(*stored);
    Q_EMIT changed();
    applyToApplication(false);
}

bool ThemeProvider::systemPrefersDark()
{
    return ThemeController::platformPrefersDark();
}

void ThemeProvider::applyToApplication(bool animate)
{
    ThemeController::instance().setDark(isDark(), animate);
}
