#include "features/connector_setup/api_key_connector_setup_page.h"

#include "features/connector_setup/setup_wizard_frame.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

ApiKeyConnectorSetupPage::ApiKeyConnectorSetupPage(
    ApiKeyConnectorSpec spec, ConnectorSetupServices services, QWidget* parent)
    : QWidget(parent)
{
    _model = new ApiKeySetupViewModel(std::move(spec), services.forPage(this), this);
    _frame = new SetupWizardFrame(ApiKeySetupViewModel::stepCount);
    _frame->addStep(buildInstructionsStep());
    _frame->addStep(buildEnterKeyStep());
    _done = new PrimaryButton(QStringLiteral("Back to settings"));
    _frame->addStep(
        SetupWizardFrame::centredDoneStep(_model->spec().doneTitle, _model->spec().doneBody, _done));

    AppScaffold::fill(this, _model->spec().title, _frame);

    connect(_frame, &SetupWizardFrame::primaryRequested, _model, &ApiKeySetupViewModel::primary);
    connect(_frame, &SetupWizardFrame::backRequested, _model, &ApiKeySetupViewModel::back);
    connect(_done, &PrimaryButton::activated, _model, &ApiKeySetupViewModel::finish);
    connect(_key, &ElegantTextField::textChanged, _model, &ApiKeySetupViewModel::setKey);
    connect(_key, &ElegantTextField::submitted, _model, &ApiKeySetupViewModel::submit);
    if (_config) {
        connect(_config, &ElegantTextField::textChanged, _model, &ApiKeySetupViewModel::setConfig);
        connect(_config, &ElegantTextField::submitted, _model, &ApiKeySetupViewModel::submit);
    }
    connect(_model, &ViewModel::changed, this, &ApiKeyConnectorSetupPage::render);
    render();
}

QWidget* ApiKeyConnectorSetupPage::buildInstructionsStep()
{
    const ApiKeyConnectorSpec& spec = _model->spec();
    return SetupWizardFrame::instructionsStep(
        spec.instructionsTitle, spec.instructionsSubtitle, spec.steps, spec.securityNote);
}

QWidget* ApiKeyConnectorSetupPage::buildEnterKeyStep()
{
    const ApiKeyConnectorSpec& spec = _model->spec();
    auto* content = new QWidget;
    QVBoxLayout* column = SetupWizardFrame::headedColumn(content, spec.keyHeading, spec.keySubtitle);
    Zoom::addSpacing(content, column, 24);
    column->addWidget(SetupWizardFrame::fieldLabel(spec.keyLabel));
    Zoom::addSpacing(content, column, 8);
    _key = new ElegantTextField(content);
    _key->setKeyboard(ElegantTextField::Keyboard::password);
    _key->setHint(spec.keyHint);
    column->addWidget(_key);
    if (spec.configField) {
        Zoom::addSpacing(content, column, 16);
        column->addWidget(SetupWizardFrame::fieldLabel(spec.configField->label));
        Zoom::addSpacing(content, column, 8);
        _config = new ElegantTextField(content);
        _config->setKeyboard(ElegantTextField::Keyboard::url);
        _config->setHint(spec.configField->hint);
        column->addWidget(_config);
    }
    Zoom::addSpacing(content, column, 16);
    _busy = SetupWizardFrame::busyBlock(spec.savingLabel);
    column->addWidget(_busy);
    _errorBox = SetupWizardFrame::errorBox(&_errorText);
    column->addWidget(_errorBox);
    column->addStretch(1);
    return SetupWizardFrame::scrollingStep(content);
}

void ApiKeyConnectorSetupPage::render()
{
    const ApiKeySetupState& state = _model->state();
    _frame->setStep(state.step);
    _frame->applyBar(_model->bar());
    _busy->setVisible(state.busy);
    _errorBox->setVisible(state.error.has_value());
    _errorText->setText(state.error.value_or(QString()));
    _key->setReadOnly(state.busy);
    if (_config)
        _config->setReadOnly(state.busy);
}
