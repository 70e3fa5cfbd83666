#pragma once

#include <QObject>
#include <QString>

// The user's theme choice.
enum class ThemeMode { system, light, dark };

// Stored names: "system", "light", "dark".
QString toWire(ThemeMode mode);
// The mode of that name; system for any other text.
ThemeMode themeModeFromWire(const QString& name);

// Holds the theme mode the application uses and keeps it in the preferences
// store under "theme_mode". The effective mode (system resolved through the
// desktop's light/dark preference, light when that is unknown) drives
// ThemeController::setDark.
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* storageKey = "theme_mode";

    // Starts in the system mode, then reads the stored mode (load()); the
    // application theme is switched, without animation, to match.
    explicit ThemeProvider(QObject* parent = nullptr);

    // The application's one provider, created on first use.
    static ThemeProvider& instance();

    ThemeMode themeMode() const { return _mode; }
    // Whether the effective mode is dark.
    bool isDark() const;

    // A different mode is kept, announced (changed()), then stored; the
    // application theme switches with its animation. An equal mode does nothing.
    void setThemeMode(ThemeMode mode);
    // system -> light -> dark -> system: the controls that show the mode
    // they set (the top bar's toggle, the settings row).
    void cycle();
    // The same cycle, passing over the step that would look as now (light
    // after following a light desktop, following a dark desktop after dark):
    // "Toggle Dark Mode" and its key, which show no mode, so that each press
    // switches between light and dark.
    void toggleDark();
    // The mode toggleDark() goes to from `mode`, the desktop preferring dark or not.
    static ThemeMode cycledFrom(ThemeMode mode, bool systemDark);

    // Reads "theme_mode". Nothing stored: nothing changes and nobody is told.
    // Otherwise the mode of that name (system for an unknown name) becomes
    // current and changed() is emitted; nothing is written back.
    void load();

    // The desktop's light/dark preference as far as Qt can tell; false when unknown.
    static bool systemPrefersDark();

Q_SIGNALS:
    void changed();

private:
    void applyToApplication(bool animate);

    ThemeMode _mode = ThemeMode::system;
};
