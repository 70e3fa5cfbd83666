#include "features/message_templates/template_form_view_model.h"

#include "base/async.h"
#include "data/message_templates/message_template_service.h"
#include "data/message_templates/template_blanks.h"
#include "net/http_error.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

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
        } else if (_kind == Kind::email) {
            _state.subject = _editing->emailSubject().value_or(QString());
            _state.text = _editing->emailBody().value_or(QString());
        } else {
            _state.persona = _editing->voicePersona().value_or(QString());
            const QStringList questions = _editing->voiceQuestionnaire();
            _state.questions = questions.isEmpty() ? QStringList { QString() } : questions;
            // In the stored order, each value as text.
            const QMap<QString, QString> values = _editing->voiceCallerInputsDefaults();
            const Json* raw
                = _editing->rawContent ? json::find(*_editing->rawContent, "callerInputsDefaults") : nullptr;
            if (raw && raw->is_object()) {
                for (auto it = raw->begin(); it != raw->end(); ++it) {
                    const QString key = json::toQString(it.key());
                    _state.details.append({ key, values.value(key) });
                }
            }
        }
    }
}

QString TemplateFormViewModel::title() const
{
    if (_kind == Kind::voice)
        return isEdit() ? QStringLiteral("Edit voice template") : QStringLiteral("New voice template");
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

void TemplateFormViewModel::setPersona(const QString& text)
{
    update(&TemplateFormState::persona, text);
}

void TemplateFormViewModel::setQuestion(int index, const QString& text)
{
    if (index < 0 || index >= _state.questions.size() || _state.questions.at(index) == text)
        return;
    _state.questions[index] = text;
    Q_EMIT changed();
}

void TemplateFormViewModel::addQuestion()
{
    _state.questions.append(QString());
    Q_EMIT changed();
}

void TemplateFormViewModel::removeQuestion(int index)
{
    if (_state.questions.size() < 2 || index < 0 || index >= _state.questions.size())
        return;
    _state.questions.removeAt(index);
    Q_EMIT changed();
}

void TemplateFormViewModel::setDetail(int index, const QString& label, const QString& value)
{
    if (index < 0 || index >= _state.details.size())
        return;
    const QPair<QString, QString> row { label, value };
    if (_state.details.at(index) == row)
        return;
    _state.details[index] = row;
    Q_EMIT changed();
}

void TemplateFormViewModel::addDetail()
{
    _state.details.append({ QString(), QString() });
    Q_EMIT changed();
}

void TemplateFormViewModel::removeDetail(int index)
{
    if (index < 0 || index >= _state.details.size())
        return;
    _state.details.removeAt(index);
    Q_EMIT changed();
}

QStringList TemplateFormViewModel::questionList() const
{
    QStringList out;
    for (const QString& q : _state.questions) {
        if (!q.trimmed().isEmpty())
            out.append(q.trimmed());
    }
    return out;
}

QList<QPair<QString, QString>> TemplateFormViewModel::detailsMap() const
{
    QList<QPair<QString, QString>> out;
    for (const auto& [label, value] : _state.details) {
        const QString key = label.trimmed();
        if (key.isEmpty())
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&key](const auto& row) { return row.first == key; });
        if (it != out.end())
            it->second = value.trimmed();
        else
            out.append({ key, value.trimmed() });
    }
    return out;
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
    } else if (_kind == Kind::email) {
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
    if (_state.submitting())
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
    const QString persona = _state.persona.trimmed();
    const QStringList questions = questionList();
    const MessageTemplateService::CallerInputs details = detailsMap();
    if (_kind == Kind::voice && persona.isEmpty() && questions.isEmpty()) {
        _services.presenter.error(QStringLiteral("Please describe the caller or add at least one question."));
        co_return;
    }
    _state.submission.begin();
    Q_EMIT changed();
    QPointer<TemplateFormViewModel> self(this);
    const MessageTemplatesServices services = _services;
    const MessageTemplateService service(services.http());
    const QStringList variables = _kind == Kind::voice ? QStringList() : template_blanks::variablesOf(text);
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
        } else if (_kind == Kind::voice) {
            if (id)
                (void)co_await service.updateVoiceTemplate(*id, persona, questions, details, language);
            else
                (void)co_await service.createVoiceTemplate(name, language, persona, questions, details);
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
        _state.submission.set({});
        Q_EMIT changed();
        if (_close)
            _close();
        co_return;
    }
    _state.submission.set({});
    Q_EMIT changed();
}
