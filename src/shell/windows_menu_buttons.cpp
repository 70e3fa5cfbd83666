#include "shell/windows_menu_buttons.h"

#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "platform/window_manager.h"
#include "shell/shell_slots.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

std::function<void(QWidget*)>& updateCheck()
{
    static std::function<void(QWidget*)> check;
    return check;
}

class MenuBarLabel : public KitWidget {
public:
    MenuBarLabel(const QString& text, std::function<void()> onTap, QWidget* parent)
        : KitWidget(parent)
        , _text(text)
        , _onTap(std::move(onTap))
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
    }
    QSize sizeHint() const override { return { 59, 28 }; }

protected:
    void clicked() override
    {
        if (_onTap)
            _onTap();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::bgCard(this));
            p.drawRoundedRect(rect(), 6, 6);
        }
        QFont font = AppTheme::text(this, TextRole::bodyMedium).font;
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(isHovered() ? AppTheme::txtPrimary(this) : AppTheme::txtSecondary(this));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    std::function<void()> _onTap;
};

ElegantPopupItem<QString> entry(
    const char* value, const QString& label, const QString& hint, bool divider = false)
{
    ElegantPopupItem<QString> item { QString::fromLatin1(value), label };
    item.trailingHint = hint;
    item.dividerBefore = divider;
    return item;
}

} // namespace

WindowsMenuButtons::WindowsMenuButtons(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(barWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 2);
    _file = new MenuBarLabel(
        QStringLiteral("File"), [this] { openFileMenu(); }, this);
    _view = new MenuBarLabel(
        QStringLiteral("View"), [this] { openViewMenu(); }, this);
    row->addWidget(_file);
    row->addWidget(_view);
}

void WindowsMenuButtons::setUpdateCheck(std::function<void(QWidget*)> check)
{
    updateCheck() = std::move(check);
}

void WindowsMenuButtons::openFileMenu()
{
    QPointer<WindowsMenuButtons> self(this);
    ElegantPopupOptions options;
    options.menuWidth = 240;
    showElegantPopup<QString>(
        _file,
        { entry("check-updates", QStringLiteral("Check for Updates…"), {}),
            entry("settings", QStringLiteral("Settings…"), QStringLiteral("Ctrl+,")),
            entry("exit", QStringLiteral("Exit"), QStringLiteral("Alt+F4"), true) },
        [self](const QString& value) {
            if (self)
                self->runFileItem(value);
        },
        options);
}

void WindowsMenuButtons::openViewMenu()
{
    QPointer<WindowsMenuButtons> self(this);
    ElegantPopupOptions options;
    options.menuWidth = 260;
    showElegantPopup<QString>(
        _view,
        { entry("dark-mode", QStringLiteral("Toggle Dark Mode"), QStringLiteral("Ctrl+Shift+D")),
            entry("document-panel", QStringLiteral("Toggle Document Panel"), QStringLiteral("Ctrl+.")),
            entry("console", QStringLiteral("Toggle Console"), QStringLiteral("Ctrl+`")),
            entry("zoom-in", QStringLiteral("Zoom In"), QStringLiteral("Ctrl+="), true),
            entry("zoom-out", QStringLiteral("Zoom Out"), QStringLiteral("Ctrl+-")),
            entry("actual-size", QStringLiteral("Actual Size"), QStringLiteral("Ctrl+0")) },
        [self](const QString& value) {
            if (self)
                self->runViewItem(value);
        },
        options);
}

void WindowsMenuButtons::runFileItem(const QString& value)
{
    if (value == QLatin1String("check-updates")) {
        if (updateCheck())
            updateCheck()(this);
    } else if (value == QLatin1String("settings")) {
        Router* router = Router::of(this) ? Router::of(this) : appRouter();
        if (router)
            router->go(QStringLiteral("/settings/accounts"));
    } else if (value == QLatin1String("exit")) {
        WindowManager::instance().close();
    }
}

void WindowsMenuButtons::runViewItem(const QString& value)
{
    if (value == QLatin1String("dark-mode"))
        ThemeProvider::instance().cycle();
    else if (value == QLatin1String("document-panel")) {
        if (ShellSlots::instance().toggleArtifactPanel)
            ShellSlots::instance().toggleArtifactPanel();
    } else if (value == QLatin1String("console"))
        ShellChromeState::instance().toggleConsole();
    else if (value == QLatin1String("zoom-in"))
        ZoomProvider::instance().zoomIn();
    else if (value == QLatin1String("zoom-out"))
        ZoomProvider::instance().zoomOut();
    else if (value == QLatin1String("actual-size"))
        ZoomProvider::instance().reset();
}
