#include "features/contact/contact_form.h"

#include "shell/auth_elements.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace {

void showIn(ElegantTextField* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// A divider with a caption in its middle.
QWidget* captionedDivider(const QString& caption, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, layout, 12);
    auto* label = new KitLabel(caption, KitText::overline, ink(&AppTheme::txtTertiary), row);
    layout->addWidget(new ElegantDivider(0.08, row), 1, Qt::AlignVCenter);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addWidget(new ElegantDivider(0.08, row), 1, Qt::AlignVCenter);
    return row;
}

} // namespace

ContactFormContent::ContactFormContent(
    ContactServices services, ContactFormViewModel::Effects effects, QWidget* parent)
    : QWidget(parent)
    , _model(new ContactFormViewModel(std::move(services), std::move(effects), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 14);

    _email = makeAuthField(QStringLiteral("Email"), KitIcon::mail, ElegantTextField::Keyboard::email, this);
    _email->setHelperText(QStringLiteral("We'll reach out here"));
    _email->setAutofocus(true);
    _name = makeAuthField(
        QStringLiteral("Name (optional)"), KitIcon::user, ElegantTextField::Keyboard::text, this);
    _phone = makeAuthField(
        QStringLiteral("Phone (optional)"), KitIcon::contact, ElegantTextField::Keyboard::phone, this);
    _message = new ElegantTextField(this, AuthStyles::field);
    _message->setLabel(QStringLiteral("What's on your mind? (optional)"));
    _message->setKeyboard(ElegantTextField::Keyboard::multiline);
    _message->setLines(4, 6);
    _error = new AuthNotice(AuthNotice::Kind::error, this);

    _whatsApp = new CleanButton(QStringLiteral("WhatsApp"), CleanButtonVariant::outline, this);
    _whatsApp->setIcon(KitIcon::messageCircle);
    _submit = new CleanButton(QStringLiteral("Submit"), CleanButtonVariant::primary, this);
    _submit->setIcon(KitIcon::send);
    _submit->setAccessibleName(QStringLiteral("Submit"));
    for (CleanButton* button : { _whatsApp, _submit })
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* buttonRow = new QWidget(this);
    _buttons = new QBoxLayout(QBoxLayout::LeftToRight, buttonRow);
    _buttons->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _buttons, 12);
    _buttons->addWidget(_whatsApp, 1);
    _buttons->addWidget(_submit, 1);

    column->addWidget(_email);
    column->addWidget(_name);
    column->addWidget(_phone);
    column->addWidget(_message);
    column->addWidget(_error);
    column->addWidget(captionedDivider(QStringLiteral("SEND VIA"), this));
    column->addWidget(buttonRow);

    connect(_email, &ElegantTextField::textChanged, _model, &ContactFormViewModel::setEmail);
    connect(_name, &ElegantTextField::textChanged, _model, &ContactFormViewModel::setName);
    connect(_phone, &ElegantTextField::textChanged, _model, &ContactFormViewModel::setPhone);
    connect(_message, &ElegantTextField::textChanged, _model, &ContactFormViewModel::setMessage);
    connect(_email, &ElegantTextField::submitted, _model, &ContactFormViewModel::submit);
    connect(_submit, &CleanButton::activated, _model, &ContactFormViewModel::submit);
    connect(_whatsApp, &CleanButton::activated, _model, &ContactFormViewModel::sendWhatsApp);
    connect(_model, &ContactFormViewModel::changed, this, &ContactFormContent::render);
    render();
}

bool ContactFormContent::buttonsStacked() const
{
    return _buttons->direction() == QBoxLayout::TopToBottom;
}

void ContactFormContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool stack = event->size().width() < ZoomScope::px(this, stackedBelow);
    _buttons->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void ContactFormContent::render()
{
    const ContactFormState& s = _model->state();
    showIn(_email, s.email);
    showIn(_name, s.name);
    showIn(_phone, s.phone);
    showIn(_message, s.message);
    _error->setMessage(s.errorMessage);
    const bool enabled = _model->canSend();
    _whatsApp->setEnabled(enabled);
    _submit->setEnabled(enabled);
    _submit->setLoading(s.submitting());
}
