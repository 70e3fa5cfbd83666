#include "features/onboarding/module_picker_page.h"

#include "base/async.h"
#include "features/onboarding/areas_picker.h"
#include "features/onboarding/walker_decisions.h"
#include "navigation/back_step.h"
#include "net/dio_client.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/centered_scroll_view.h"

#include <QApplication>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

ModulePickerPage::ModulePickerPage(
    OnboardingServices services, std::shared_ptr<OnboardingTransport> commitTransport, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _transport(commitTransport
              ? std::move(commitTransport)
              : onboarding::transportFor(onboarding::ClientKind::modulePickerCommit, &DioClient::instance()))
{
    setObjectName(QStringLiteral("ModulePickerPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    QPointer<ModulePickerPage> self(this);
    AreasPickerModel::Generate generate;
    if (_services.walkerApi) {
        const OnboardingWalkerApi api = _services.makeWalkerApi();
        generate = [api]() -> QCoro::Task<ModulePickerCatalog> {
            const OnboardingWalkerApi client = api;
            co_return co_await client.generateModulePicker();
        };
    }
    _card = new AreasPickerCard(
        [self](const SubstepResult& result) {
            if (self)
                self->commit(result);
        },
        generate);
    OnboardingChromeShell::Options frame;
    frame.showProgress = true;
    frame.showBack = true;
    frame.beatId.emplace(QStringLiteral("module-picker"));
    frame.showSkipAction = true;
    auto* scroll = new CenteredScrollView(_card, 720, KitInsets::symmetric(32, 40));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* chrome = new OnboardingChromeShell(scroll, frame, this);
    column->addWidget(chrome);
    back_step::offer(this, [chrome] { chrome->walkerGoBack(); });
}

void ModulePickerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened in place of the walker (its last card's Continue), the page
    // takes the focus into its card rather than leaving it to the top bar.
    const QWidget* focus = QApplication::focusWidget();
    if (!event->spontaneous() && window()->isActiveWindow() && !(focus && isAncestorOf(focus)))
        _card->takeFocus();
}

void ModulePickerPage::commit(const SubstepResult& result)
{
    if (_busy)
        return;
    _busy = true;
    _card->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    runDetached(doCommit(result.editedOutputs));
}

QCoro::Task<> ModulePickerPage::doCommit(Json outputs)
{
    QPointer<ModulePickerPage> guard(this);
    const std::shared_ptr<OnboardingTransport> transport = _transport;
    const Json body { { "editedOutputs", outputs } };
    bool saved = false;
    try {
        const QString path = QStringLiteral("/onboarding/substep/module-picker/picker/commit");
        co_await transport->post(path, body);
        saved = true;
    } catch (...) {
        const QString line = QStringLiteral("[ModulePickerPage] commit failed: ")
            + describeException(std::current_exception());
        if (guard)
            _services.writeDebug(line);
    }
    if (!guard)
        co_return;
    if (saved) {
        _services.navigationFor(this).navigate(walker::walkerRoute); // busy stays: the page is left
        co_return;
    }
    _busy = false;
    _card->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    _services.presenter.error(QStringLiteral("Couldn't save your selections. Please try again."));
}
