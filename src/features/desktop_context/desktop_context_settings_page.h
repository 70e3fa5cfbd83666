#pragma once

#include "features/desktop_context/desktop_context_settings_view_model.h"

#include "ui/kit/overlays/elegant_popup.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class SetupListPage;

// "What I can see": the screen-awareness settings page. Thin: it builds the
// cards its view model names and hands every edit to it. The route that
// would show it redirects to "/settings" in this build; a test harness
// shows it directly.
class DesktopContextSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit DesktopContextSettingsPage(DesktopContextServices services = {}, QWidget* parent = nullptr);

    DesktopContextSettingsViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _list; }

    // The entry dialog of the list cards: a title, one field with `hint`,
    // "Cancel" and "Add" (or Enter). The typed text, or nothing when
    // cancelled or dismissed. Counts as an open modal while shown.
    static QCoro::Task<std::optional<QString>> promptManualEntry(
        QWidget* context, QString hint, QString title);
    using Prompt = std::function<QCoro::Task<std::optional<QString>>(QString hint, QString title)>;
    // Replaces the entry dialog (tests).
    void setPrompt(Prompt prompt) { _prompt = std::move(prompt); }

    // The value of the add menus' last entry, "Enter an app name…".
    static QString manualValue() { return QStringLiteral("_manual"); }
    // An application card's add menu: one entry per candidate (its id as the
    // value, its name as the caption), then "Enter an app name…".
    static QList<ElegantPopupItem<QString>> applicationMenu(
        const QList<DesktopContextTopApplication>& candidates, bool excluded);
    // What the add menus and website buttons do with a choice; the menu and
    // the buttons call these.
    void applicationChosen(bool excluded, const QString& value);
    void addWebsiteTyped(bool excluded);

private:
    void render();
    QWidget* buildCard(const QString& name);
    QWidget* masterCard();
    QWidget* watchModeCard();
    QWidget* seenCard();
    QWidget* listCard(bool excluded, bool apps);
    QWidget* retentionCard();
    QWidget* deleteRow();
    void askDeleteEverything();
    void openApplicationMenu(bool excluded, QWidget* anchor);

    DesktopContextSettingsViewModel* _vm;
    SetupListPage* _list;
    Prompt _prompt;
};
