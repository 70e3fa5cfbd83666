#include "studio/studio_dialogs.h"

#include <QPointer>
#include <QWidget>

StudioDialogs StudioDialogs::kitOver(const QWidget* page)
{
    StudioDialogs dialogs;
    dialogs.presenter = FeaturePresenter::kitOver(page);
    QPointer<const QWidget> context(page);
    dialogs.askUnsaved = [context](QString question) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
        if (!context)
            co_return std::nullopt;
        co_return co_await showElegantUnsavedChanges(context.data(), question);
    };
    return dialogs;
}

StudioDialogs StudioDialogs::orKitOver(const QWidget* page) const
{
    StudioDialogs filled = *this;
    const StudioDialogs kit = kitOver(page);
    filled.presenter = presenter.orKitOver(page);
    if (!filled.askUnsaved)
        filled.askUnsaved = kit.askUnsaved;
    return filled;
}

QCoro::Task<bool> askReloadAfterStaleSave(FeaturePresenter presenter, QString title, QString message)
{
    FeaturePresenter::Confirm request;
    request.title = title;
    request.body = message;
    request.confirmLabel = QStringLiteral("Reload");
    request.cancelLabel = QStringLiteral("Not now");
    const std::optional<bool> answer = co_await presenter.ask(request);
    co_return answer.value_or(false);
}

QCoro::Task<bool> confirmLeave(StudioDialogs dialogs, LeaveSteps steps)
{
    if (!dialogs.askUnsaved)
        co_return false;
    const std::optional<UnsavedChangesChoice> choice = co_await dialogs.askUnsaved(steps.question);
    if (!choice || *choice == UnsavedChangesChoice::cancel)
        co_return false;
    if (*choice == UnsavedChangesChoice::save) {
        if (!steps.save)
            co_return false;
        const bool saved = co_await steps.save();
        co_return saved;
    }
    if (steps.discard)
        co_await steps.discard();
    co_return true;
}
