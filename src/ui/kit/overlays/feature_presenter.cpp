#include "ui/kit/overlays/feature_presenter.h"

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

void FeaturePresenter::success(const QString& title, const QString& message) const
{
    if (toast)
        toast(ToastVariant::success, title, message);
}

void FeaturePresenter::warning(const QString& title, const QString& message) const
{
    if (toast)
        toast(ToastVariant::warning, title, message);
}

void FeaturePresenter::error(const QString& title, const QString& message) const
{
    if (toast)
        toast(ToastVariant::error, title, message);
}

void FeaturePresenter::info(const QString& title, const QString& message) const
{
    if (toast)
        toast(ToastVariant::info, title, message);
}

void FeaturePresenter::show(const QString& title, const ToastOptions& options) const
{
    if (toastWithOptions)
        toastWithOptions(title, options);
    else if (toast)
        toast(options.variant, title, options.message);
}

QCoro::Task<std::optional<bool>> FeaturePresenter::ask(Confirm request) const
{
    if (!confirm)
        co_return std::nullopt;
    auto show = confirm;
    co_return co_await show(std::move(request));
}

QCoro::Task<std::optional<QString>> FeaturePresenter::askText(TextPrompt request) const
{
    if (!prompt)
        co_return std::nullopt;
    auto show = prompt;
    co_return co_await show(std::move(request));
}

QCoro::Task<> FeaturePresenter::tell(QString title, QString message) const
{
    if (!inform)
        co_return;
    auto show = inform;
    co_await show(std::move(title), std::move(message));
}

namespace {

// Coroutines of their own (not coroutine lambdas) so that what they need
// lives in their frame, not in a lambda that may be gone when they resume.
QCoro::Task<std::optional<bool>> confirmOver(QPointer<const QWidget> page, FeaturePresenter::Confirm request)
{
    if (!page)
        co_return std::nullopt;
    ElegantConfirmOptions options;
    options.cancelLabel = request.cancelLabel;
    options.destructive = request.destructive;
    if (request.secondaryBody.isEmpty()) {
        options.body = request.body;
    } else {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(new KitLabel(request.body, KitText::body));
        column->addWidget(new KitLabel(request.secondaryBody, KitText::small, ink(&AppTheme::txtSecondary)));
        options.bodyWidget = body;
    }
    co_return co_await showElegantConfirm(page, request.title, request.confirmLabel, options);
}

// A fresh field for every dialog: a text typed for one prompt is never
// offered for the next.
QCoro::Task<std::optional<QString>> promptOver(
    QPointer<const QWidget> page, FeaturePresenter::TextPrompt request)
{
    if (!page)
        co_return std::nullopt;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!request.body.isEmpty())
        column->addWidget(new KitLabel(request.body, KitText::body));
    auto* field = new ElegantTextField(body);
    field->setHint(request.hint);
    field->setLines(request.minLines, request.maxLines);
    field->setAutofocus(true);
    column->addWidget(field);
    QString typed;
    QObject::connect(
        field, &ElegantTextField::textChanged, body, [&typed](const QString& text) { typed = text; });
    ElegantConfirmOptions options;
    options.bodyWidget = body;
    options.cancelLabel = request.cancelLabel;
    // `typed` lives in this frame, which outlives the dialog and its field.
    const std::optional<bool> answer
        = co_await showElegantConfirm(page, request.title, request.confirmLabel, options);
    if (!answer || !*answer)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<> informOver(QPointer<const QWidget> page, QString title, QString message)
{
    if (!page)
        co_return;
    co_await showElegantInfoDialog(page, title, message);
}

} // namespace

FeaturePresenter FeaturePresenter::kitOver(const QWidget* page)
{
    const QPointer<const QWidget> guard(page);
    FeaturePresenter presenter;
    presenter.toast = [guard](ToastVariant variant, QString title, QString message) {
        if (!guard)
            return;
        switch (variant) {
        case ToastVariant::success:
            showSuccess(guard, title, message);
            break;
        case ToastVariant::warning:
            showWarning(guard, title, message);
            break;
        case ToastVariant::error:
            showError(guard, title, message);
            break;
        case ToastVariant::info:
            showInfo(guard, title, message);
            break;
        }
    };
    presenter.toastWithOptions = [guard](QString title, ToastOptions options) {
        if (guard)
            showToast(guard, title, options);
    };
    presenter.confirm = [guard](Confirm request) { return confirmOver(guard, std::move(request)); };
    presenter.prompt = [guard](TextPrompt request) { return promptOver(guard, std::move(request)); };
    presenter.inform = [guard](QString title, QString message) {
        return informOver(guard, std::move(title), std::move(message));
    };
    return presenter;
}

FeaturePresenter FeaturePresenter::orKitOver(const QWidget* page) const
{
    FeaturePresenter filled = *this;
    const FeaturePresenter kit = kitOver(page);
    if (!filled.toast)
        filled.toast = kit.toast;
    if (!filled.toastWithOptions && !toast)
        filled.toastWithOptions = kit.toastWithOptions;
    if (!filled.confirm)
        filled.confirm = kit.confirm;
    if (!filled.prompt)
        filled.prompt = kit.prompt;
    if (!filled.inform)
        filled.inform = kit.inform;
    return filled;
}
