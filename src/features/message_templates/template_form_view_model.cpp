#include "features/message_templates/template_form_view_model.h"

#include "base/async.h"
#include "data/message_templates/message_template_service.h"
#include "data/message_templates/template_blanks.h"
#include "net/http_error.h"

#include <QPointer>
#include <QRegularExpression>

TemplateFormViewModel::TemplateFormViewModel(
    Kind kind, std::optional<MessageTemplate> editing, MessageTemplatesServices services, QObject* parent)
    : StateViewModel(parent)
    , _kind(kind)
    , _editing(std::move(editing))
    , _services(std::move(services))
{
    if (_editing) {
        _state.name = _editing->templateName;
        _state.language = _editing->language.isEmpty() ? QStringLiteral("en") : _editing->language;
        if (_kind == Kind::sms) {
            _state.text = _editing->smsText().value_or(QString());
            _state.dltTemplateId = _editing->dltTemplateId().value_or(QString());
            _state.principleEntityId = _editing->principleEntityId().value_or(QString());
        } else {
            _state.subject = _editing->emailSubject().value_or(QString());
            _state.text = _editing->emailBody().value_or(QString());
        }
    }
}

QString TemplateFormViewModel::title() const
{
    if (_kind == Kind::sms)
        return isEdit() ? QStringLiteral("Edit SMS template") : QStringLiteral("New SMS template");
    return isEdit() ? QStringLiteral("Edit email template") : QStringLiteral("New email template");
}

QString TemplateFormViewModel::submitLabel() const
{
    return isEdit() ? QStringLiteral("Save changes") : QStringLiteral("Create template");
}

QString TemplateFormViewModel::languageName() const
{
    return MessageTemplate::languageDisplayName(_state.language);
}

void TemplateFormViewModel::setName(const QString& text)
{
    if (!isEdit())
        update(&TemplateFormState::name, text);
}

void TemplateFormViewModel::setLanguage(const QString& code)
{
    if (!isEdit())
        update(&TemplateFormState::language, code);
}

void TemplateFormViewModel::setText(const QString& text)
{
    update(&TemplateFormState::text, text);
}

void TemplateFormViewModel::setSubject(const QString& text)
{
    update(&TemplateFormState::subject, text);
}

void TemplateFormViewModel::setDltTemplateId(const QString& text)
{
    update(&TemplateFormState::dltTemplateId, text);
}

void TemplateFormViewModel::setPrincipleEntityId(const QString& text)
{
    update(&TemplateFormState::principleEntityId, text);
}

int TemplateFormViewModel::addBlank(int selectionStart, int selectionEnd, bool fieldHadFocus)
{
    const template_blanks::Insertion inserted = fieldHadFocus
        ? template_blanks::insertNextBlank(_state.text, selectionStart, selectionEnd)
        : template_blanks::insertNextBlank(_state.text, -1, -1);
    setText(inserted.text);
    return inserted.cursor;
}

bool TemplateFormViewModel::validate()
{
    QMap<QString, QString> errors;
    if (_state.name.trimmed().isEmpty())
        errors.insert(QStringLiteral("name"), QStringLiteral("Please enter a name"));
    if (_kind == Kind::sms) {
        if (_state.text.trimmed().isEmpty())
            errors.insert(QStringLiteral("text"), QStringLiteral("Please enter the message text"));
    } else {
        if (_state.subject.trimmed().isEmpty())
            errors.insert(QStringLiteral("subject"), QStringLiteral("Please enter a subject"));
        if (_state.text.trimmed().isEmpty())
            errors.insert(QStringLiteral("text"), QStringLiteral("Please enter some body text"));
    }
    update(&TemplateFormState::fieldErrors, errors);
    return errors.isEmpty();
}

void TemplateFormViewModel::submit()
{
    if (_state.submitting)
        return;
    runDetached(doSubmit());
}

QString TemplateFormViewModel::failureMessage(std::exception_ptr error)
{
    QString text = describeException(error);
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpError& e) {
        text += QLatin1Char(' ') + QString::fromUtf8(json::dump(e.body()));
    } catch (...) { }
    static const QRegularExpression message(QStringLiteral("\"message\"\\s*:\\s*\"([^\"]*)\""));
    const QRegularExpressionMatch match = message.match(text);
    if (match.hasMatch())
        return match.captured(1);
    return QStringLiteral("Something went wrong. Please check your details and try again.");
}

QCoro::Task<> TemplateFormViewModel::doSubmit()
{
    if (!validate())
        co_return;
    const QString text = _state.text.trimmed();
    const QString subject = _state.subject.trimmed();
    if (_kind == Kind::sms && text.isEmpty()) {
        _services.presenter.error(QStringLiteral("Please add the message text for the template."));
        co_return;
    }
    if (_kind == Kind::email) {
        if (subject.isEmpty()) {
            _services.presenter.error(QStringLiteral("Please add a subject for the template."));
            co_return;
        }
        if (text.isEmpty()) {
            _services.presenter.error(QStringLiteral("Please add some body text for the template."));
            co_return;
        }
    }
    update(&TemplateFormState::submitting, true);
    QPointer<TemplateFormViewModel> self(this);
    const MessageTemplatesServices services = _services;
    const MessageTemplateService service(services.http());
    const QStringList variables = template_blanks::variablesOf(text);
    const QString name = _state.name.trimmed();
    const QString language = _state.language;
    const QString dlt = _state.dltTemplateId.trimmed();
    const QString entity = _state.principleEntityId.trimmed();
    const std::optional<QString> dltOrNone = dlt.isEmpty() ? std::nullopt : std::optional(dlt);
    const std::optional<QString> entityOrNone = entity.isEmpty() ? std::nullopt : std::optional(entity);
    const std::optional<QString> id = _editing ? std::optional(_editing->id) : std::nullopt;
    std::exception_ptr failure;
    try {
        if (_kind == Kind::sms) {
            if (id)
                (void)co_await service.updateSmsTemplate(*id, text, dlt, entity, variables);
            else
                (void)co_await service.createSmsTemplate(
                    name, language, text, dltOrNone, entityOrNone, variables);
        } else {
            if (id)
                (void)co_await service.updateEmailTemplate(*id, subject, text, variables);
            else
                (void)co_await service.createEmailTemplate(name, language, subject, text, variables);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _services.presenter.error(failureMessage(failure));
    } else {
        _services.presenter.success(_kind == Kind::sms ? QStringLiteral("Template saved.")
                                                       : QStringLiteral("Template saved and ready to use."));
        update(&TemplateFormState::submitting, false);
        if (_close)
            _close();
        co_return;
    }
    update(&TemplateFormState::submitting, false);
}
