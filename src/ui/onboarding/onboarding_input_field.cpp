#include "ui/onboarding/onboarding_input_field.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

OnboardingInputField::OnboardingInputField(
    Options options, std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("onboarding-input-field"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    column->addWidget(new KitLabel(_options.label, KitText::subtitle, ink(&AppTheme::txtPrimary), this));
    _field = new ElegantTextField(this);
    _field->setObjectName(QStringLiteral("onboarding-input-text"));
    const bool single = _options.maxLines == 1;
    _field->setKeyboard(single ? ElegantTextField::Keyboard::text : ElegantTextField::Keyboard::multiline);
    if (!single)
        _field->setLines(1, std::max(1, _options.maxLines));
    if (_options.hint)
        _field->setHint(*_options.hint);
    if (_options.initialText)
        _field->setText(*_options.initialText);
    column->addWidget(_field);
    if (_options.note)
        column->addWidget(
            new KitLabel(*_options.note, KitText::captionLight, ink(&AppTheme::txtSecondary), this));
    if (_options.extra) {
        _options.extra->setParent(this);
        column->addWidget(_options.extra);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    _spinner = new CircularLoader(this, CircularLoaderStyle { 20, 2, AppTheme::accent, 1200 });
    _spinner->hide();
    row->addWidget(_spinner);
    _button = new PrimaryButton(QStringLiteral("Continue"), this);
    _button->setObjectName(QStringLiteral("onboarding-input-continue"));
    row->addWidget(_button);
    column->addLayout(row);

    _hasText = !_field->text().trimmed().isEmpty();
    connect(_field, &ElegantTextField::textChanged, this, [this](const QString& text) {
        const bool hasText = !text.trimmed().isEmpty();
        if (hasText == _hasText)
            return;
        _hasText = hasText;
        refresh();
    });
    connect(_button, &PrimaryButton::activated, this, &OnboardingInputField::submit);
    refresh();
}

bool OnboardingInputField::submitEnabled() const
{
    return _hasText && !_loading && _options.canSubmit;
}

void OnboardingInputField::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    refresh();
}

void OnboardingInputField::setCanSubmit(bool canSubmit)
{
    if (_options.canSubmit == canSubmit)
        return;
    _options.canSubmit = canSubmit;
    refresh();
}

void OnboardingInputField::submit()
{
    if (!submitEnabled() || !_onSubmit)
        return;
    _onSubmit(_field->text().trimmed());
}

void OnboardingInputField::refresh()
{
    ++_redraws;
    _field->setReadOnly(_loading);
    _field->setEnabled(!_loading);
    _button->setVisible(!_loading);
    _spinner->setVisible(_loading);
    _button->setEnabled(submitEnabled());
}
