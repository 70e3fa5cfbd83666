#include "features/connector_setup/key_form_setup_page.h"

#include "features/connector_setup/setup_wizard_frame.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {

ElegantTextField::Keyboard keyFormKeyboard(KeyFormInput input)
{
    switch (input) {
    case KeyFormInput::url:
        return ElegantTextField::Keyboard::url;
    case KeyFormInput::email:
        return ElegantTextField::Keyboard::email;
    case KeyFormInput::secret:
        return ElegantTextField::Keyboard::password;
    case KeyFormInput::phone:
        return ElegantTextField::Keyboard::phone;
    case KeyFormInput::number:
        return ElegantTextField::Keyboard::number;
    case KeyFormInput::plain:
        break;
    }
    return ElegantTextField::Keyboard::text;
}

} // namespace

KeyFormSetupPage::KeyFormSetupPage(KeyFormSpec spec, ConnectorSetupServices services, QWidget* parent)
    : QWidget(parent)
{
    _model = new KeyFormSetupViewModel(std::move(spec), services.forPage(this), this);
    _frame = new SetupWizardFrame(_model->stepCount());
    if (_model->spec().hasInstructions)
        _frame->addStep(buildInstructionsStep());
    _frame->addStep(buildFormStep());
    // The done step is built once the save succeeded (it shows the reply).
    _frame->addStep(new QWidget);

    AppScaffoldOptions options;
    if (_model->spec().resultOnBack) {
        options.showBack = true;
        options.onBack = [model = _model] { model->leave(); };
    }
    AppScaffold::fill(this, _model->spec().title, _frame, std::move(options));

    connect(_frame, &SetupWizardFrame::primaryRequested, _model, &KeyFormSetupViewModel::primary);
    connect(_frame, &SetupWizardFrame::backRequested, _model, &KeyFormSetupViewModel::back);
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        const int index = int(i);
        connect(_fields[i], &ElegantTextField::textChanged, _model,
            [this, index](const QString& text) { _model->setValue(index, text); });
        connect(_fields[i], &ElegantTextField::submitted, _model, &KeyFormSetupViewModel::submit);
    }
    if (_choice)
        connect(_choice, &ElegantSegmentedControl::valueChosen, _model,
            [this](const QVariant& value) { _model->setChoice(value.toString()); });
    connect(_model, &ViewModel::changed, this, &KeyFormSetupPage::render);
    render();
}

PrimaryButton* KeyFormSetupPage::makeDoneButton()
{
    _done = new PrimaryButton(QStringLiteral("Back to settings"));
    connect(_done, &PrimaryButton::activated, _model, &KeyFormSetupViewModel::finish);
    return _done;
}

QWidget* KeyFormSetupPage::listDoneStep(KitIcon icon, KitInk iconInk, const QString& title,
    const QString& body, const QList<QWidget*>& extra, const QList<QWidget*>& afterButton)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 0);
    column->addWidget(new KitIconView(icon, 40, iconInk), 0, Qt::AlignLeft);
    Zoom::addSpacing(content, column, 16);
    column->addWidget(SetupWizardFrame::heading(title));
    Zoom::addSpacing(content, column, 8);
    column->addWidget(SetupWizardFrame::lead(body));
    for (QWidget* row : extra) {
        Zoom::addSpacing(content, column, 16);
        column->addWidget(row);
    }
    Zoom::addSpacing(content, column, 24);
    column->addWidget(makeDoneButton(), 0, Qt::AlignLeft);
    for (QWidget* row : afterButton) {
        Zoom::addSpacing(content, column, 16);
        column->addWidget(row);
    }
    column->addStretch(1);
    return SetupWizardFrame::scrollingStep(content);
}

QWidget* KeyFormSetupPage::buildInstructionsStep()
{
    const KeyFormSpec& spec = _model->spec();
    return SetupWizardFrame::instructionsStep(
        spec.instructionsTitle, spec.instructionsLead, spec.steps, spec.instructionsNote);
}

QWidget* KeyFormSetupPage::buildFormStep()
{
    const KeyFormSpec& spec = _model->spec();
    auto* content = new QWidget;
    QVBoxLayout* column = SetupWizardFrame::headedColumn(content, spec.formTitle, spec.formLead);
    Zoom::addSpacing(content, column, 8);
    const auto addChoice = [&] {
        const KeyFormChoice& choice = *spec.choice;
        Zoom::addSpacing(content, column, 16);
        column->addWidget(SetupWizardFrame::fieldLabel(choice.label));
        Zoom::addSpacing(content, column, 8);
        QList<ElegantSegmentedOption> options;
        for (const auto& [label, value] : choice.options)
            options << ElegantSegmentedOption { value, label };
        _choice = new ElegantSegmentedControl(options, content);
        column->addWidget(_choice, 0, Qt::AlignLeft);
    };
    for (qsizetype i = 0; i < spec.fields.size(); ++i) {
        const KeyFormField& field = spec.fields[i];
        Zoom::addSpacing(content, column, 16);
        column->addWidget(SetupWizardFrame::fieldLabel(field.label));
        if (!field.labelNote.isEmpty()) {
            Zoom::addSpacing(content, column, 4);
            column->addWidget(SetupWizardFrame::smallLine(field.labelNote));
        }
        Zoom::addSpacing(content, column, 8);
        auto* input = new ElegantTextField(content);
        input->setKeyboard(keyFormKeyboard(field.input));
        input->setHint(field.hint);
        column->addWidget(input);
        _fields << input;
        KitLabel* invalid = nullptr;
        if (!field.invalidNote.isEmpty()) {
            invalid
                = new KitLabel(field.invalidNote, TextSpec { 14, 400, 0, 1.4 }, ink(&AppTheme::warningClr));
            Zoom::addSpacing(content, column, 6);
            column->addWidget(invalid);
        }
        _invalid << invalid;
        if (!field.fieldNote.isEmpty()) {
            Zoom::addSpacing(content, column, 6);
            column->addWidget(SetupWizardFrame::smallLine(field.fieldNote));
        }
        if (spec.choice && spec.choice->afterField == int(i))
            addChoice();
    }
    if (!spec.formNote.isEmpty()) {
        Zoom::addSpacing(content, column, 24);
        column->addWidget(SetupWizardFrame::noteCard(spec.formNote));
    }
    Zoom::addSpacing(content, column, 16);
    _busy = SetupWizardFrame::busyBlock(spec.busyText);
    column->addWidget(_busy);
    _errorBox = SetupWizardFrame::errorBox(&_errorText);
    column->addWidget(_errorBox);
    column->addStretch(1);
    return SetupWizardFrame::scrollingStep(content);
}

void KeyFormSetupPage::render()
{
    const KeyFormSetupState& state = _model->state();
    if (state.step == _model->doneStep() && !_doneStep) {
        const KeyFormSpec& spec = _model->spec();
        if (spec.buildDone)
            _doneStep = spec.buildDone(*this);
        else
            _doneStep = SetupWizardFrame::centredDoneStep(spec.doneTitle, spec.doneBody, makeDoneButton());
        _frame->replaceStep(_model->doneStep(), _doneStep);
    }
    _frame->setStep(state.step);
    _frame->applyBar(_model->bar());
    _busy->setVisible(state.busy);
    _errorBox->setVisible(state.error.has_value());
    _errorText->setText(state.error.value_or(QString()));
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        _fields[i]->setReadOnly(state.busy);
        if (_invalid[i])
            _invalid[i]->setVisible(_model->showsInvalidNote(int(i)));
    }
    if (_choice)
        _choice->setSelectedValue(state.choice);
}
