#include "features/sign_in/sign_in_presenter.h"

#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>
#include <QWidget>

namespace {

// Coroutines of their own (not coroutine lambdas) so that what they need
// lives in their frame, not in a lambda that may be gone when they resume.
QCoro::Task<std::optional<bool>> confirmOver(QPointer<QWidget> page, SignInPresenter::Confirm request)
{
    if (!page)
        co_return std::nullopt;
    ElegantConfirmOptions options;
    options.body = request.body;
    options.cancelLabel = request.cancelLabel;
    co_return co_await showElegantConfirm(page, request.title, request.confirmLabel, options);
}

QCoro::Task<> informOver(QPointer<QWidget> page, QString title, QString message)
{
    if (!page)
        co_return;
    co_await showElegantInfoDialog(page, title, message);
}

} // namespace

QCoro::Task<std::optional<bool>> SignInPresenter::ask(Confirm request) const
{
    if (!confirm)
        co_return std::nullopt;
    auto show = confirm;
    co_return co_await show(std::move(request));
}

QCoro::Task<> SignInPresenter::tell(QString title, QString message) const
{
    if (!inform)
        co_return;
    auto show = inform;
    co_await show(std::move(title), std::move(message));
}

void SignInPresenter::toastInfo(const QString& title, const QString& message) const
{
    if (infoToast)
        infoToast(title, message);
}

void SignInPresenter::toastError(const QString& title) const
{
    if (errorToast)
        errorToast(title);
}

SignInPresenter SignInPresenter::kitOver(QWidget* page)
{
    const QPointer<QWidget> guard(page);
    SignInPresenter presenter;
    presenter.confirm = [guard](Confirm request) { return confirmOver(guard, std::move(request)); };
    presenter.inform = [guard](QString title, QString message) {
        return informOver(guard, std::move(title), std::move(message));
    };
    presenter.infoToast = [guard](QString title, QString message) {
        if (guard)
            showInfo(guard, title, message);
    };
    presenter.errorToast = [guard](QString title) {
        if (guard)
            showError(guard, title);
    };
    return presenter;
}
