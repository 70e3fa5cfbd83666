#include "features/message_templates/whatsapp_template_form_view_model.h"

#include "base/async.h"
#include "data/message_templates/message_template_service.h"
#include "data/message_templates/template_blanks.h"
#include "features/message_templates/template_form_view_model.h"

#include <QPointer>
#include <QRegularExpression>

QString WhatsAppFormButton::wireType(Kind kind)
{
    switch (kind) {
    case Kind::url:
        return QStringLiteral("URL");
    case Kind::phone:
        return QStringLiteral("PHONE_NUMBER");
    case Kind::quickReply:
        break;
    }
    return QStringLiteral("QUICK_REPLY");
}

QString WhatsAppFormButton::kindLabel(Kind kind)
{
    switch (kind) {
    case Kind::url:
        return QStringLiteral("Link");
    case Kind::phone:
        return QStringLiteral("Phone number");
    case Kind::quickReply:
        break;
    }
    return QStringLiteral("Quick reply");
}

WhatsAppFormButton WhatsAppFormButton::fromStored(const TemplateButton& button)
{
    WhatsAppFormButton out;
    const QString type = button.type.toUpper();
    out.kind = type == QLatin1String("URL")     ? Kind::url
        : type == QLatin1String("PHONE_NUMBER") ? Kind::phone
                                                : Kind::quickReply;
    out.label = button.text;
    out.url = button.url.value_or(QString());
    out.phoneNumber = button.phoneNumber.value_or(QString());
    if (button.example && !button.example->isEmpty())
        out.exampleUrl = button.example->first();
    return out;
}

Json WhatsAppFormButton::toJson() const
{
    Json out = Json::object();
    out["type"] = json::toStd(wireType(kind));
    out["text"] = json::toStd(label.trimmed());
    if (kind == Kind::url) {
        out["url"] = json::toStd(url.trimmed());
        if (!exampleUrl.trimmed().isEmpty())
            out["example"] = Json::array({ json::toStd(exampleUrl.trimmed()) });
    } else if (kind == Kind::phone) {
        out["phone_number"] = json::toStd(phoneNumber.trimmed());
    }
    return out;
}

WhatsAppTemplateFormViewModel::WhatsAppTemplateFormViewModel(
    std::optional<MessageTemplate> editing, MessageTemplatesServices services, QObject* parent)
    : StateViewModel(parent)
    , _editing(std::move(editing))
    , _services(std::move(services))
{
    if (_editing) {
        _state.name = _editing->templateName;
        _state.language = _editing->language.isEmpty() ? QStringLiteral("en") : _editing->language;
        _state.category = _editing->category.value_or(QStringLiteral("UTILITY"));
        const TemplateContent& content = _editing->content;
        if (const auto body = content.body())
            _state.body = body->text.value_or(QString());
        if (const auto header = content.header()) {
            _state.header = header->text.value_or(QString());
            _state.headerOn = !_state.header.isEmpty();
            const bool text = !header->format || header->format == QLatin1String("TEXT");
            if (!text)
                _mediaHeader = header;
        }
        if (const auto footer = content.footer()) {
            _state.footer = footer->text.value_or(QString());
            _state.footerOn = !_state.footer.isEmpty();
        }
        if (const auto buttons = content.buttonsComponent(); buttons && buttons->buttons) {
            for (const TemplateButton& b : *buttons->buttons)
                _state.buttons.append(WhatsAppFormButton::fromStored(b));
        }
    }
    // Examples start empty, also when editing: stored ones are not read back.
    syncExamples(_state.body);
}

bool WhatsAppTemplateFormViewModel::isApproved() const
{
    return _editing && _editing->status == MessageTemplateStatus::approved;
}

QString WhatsAppTemplateFormViewModel::title() const
{
    return isEdit() ? QStringLiteral("Edit template") : QStringLiteral("New template");
}

QString WhatsAppTemplateFormViewModel::submitLabel() const
{
    return isEdit() ? QStringLiteral("Save changes") : QStringLiteral("Submit for review");
}

QString WhatsAppTemplateFormViewModel::categoryHelper() const
{
    if (_state.category == QLatin1String("MARKETING"))
        return QStringLiteral("Promotions, offers, and updates");
    if (_state.category == QLatin1String("UTILITY"))
        return QStringLiteral("Order confirmations, account alerts, and reminders");
    return {};
}

QString WhatsAppTemplateFormViewModel::filterName(const QString& typed)
{
    QString out;
    for (const QChar c : typed) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
            out.append(c);
    }
    return out;
}

void WhatsAppTemplateFormViewModel::setName(const QString& text)
{
    if (!isEdit())
        update(&WhatsAppFormState::name, filterName(text));
}

void WhatsAppTemplateFormViewModel::setLanguage(const QString& code)
{
    if (!isEdit())
        update(&WhatsAppFormState::language, code.isEmpty() ? QStringLiteral("en") : code);
}

void WhatsAppTemplateFormViewModel::setCategory(const QString& code)
{
    if (!isApproved())
        update(&WhatsAppFormState::category, code.isEmpty() ? QStringLiteral("UTILITY") : code);
}

void WhatsAppTemplateFormViewModel::setBody(const QString& text)
{
    if (_state.body == text)
        return;
    _state.body = text;
    syncExamples(text);
    Q_EMIT changed();
}

void WhatsAppTemplateFormViewModel::syncExamples(const QString& body)
{
    const QList<qint64> blanks = template_blanks::extractPlaceholderIndices(body);
    QMap<qint64, QString> examples;
    for (qint64 blank : blanks)
        examples.insert(blank, _state.examples.value(blank));
    _state.examples = examples;
}

void WhatsAppTemplateFormViewModel::setHeaderOn(bool on)
{
    update(&WhatsAppFormState::headerOn, on);
}

void WhatsAppTemplateFormViewModel::setHeader(const QString& text)
{
    update(&WhatsAppFormState::header, text.left(headerLimit));
}

void WhatsAppTemplateFormViewModel::setFooterOn(bool on)
{
    update(&WhatsAppFormState::footerOn, on);
}

void WhatsAppTemplateFormViewModel::setFooter(const QString& text)
{
    update(&WhatsAppFormState::footer, text.left(headerLimit));
}

void WhatsAppTemplateFormViewModel::setExample(qint64 blank, const QString& text)
{
    if (!_state.examples.contains(blank) || _state.examples.value(blank) == text)
        return;
    _state.examples.insert(blank, text);
    Q_EMIT changed();
}

void WhatsAppTemplateFormViewModel::addButton(WhatsAppFormButton::Kind kind)
{
    if (_state.buttons.size() >= maxButtons)
        return;
    WhatsAppFormButton button;
    button.kind = kind;
    _state.buttons.append(button);
    Q_EMIT changed();
}

void WhatsAppTemplateFormViewModel::removeButton(int index)
{
    if (index < 0 || index >= _state.buttons.size())
        return;
    _state.buttons.removeAt(index);
    Q_EMIT changed();
}

void WhatsAppTemplateFormViewModel::setButton(int index, const WhatsAppFormButton& button)
{
    if (index < 0 || index >= _state.buttons.size() || _state.buttons.at(index) == button)
        return;
    WhatsAppFormButton bounded = button;
    bounded.kind = _state.buttons.at(index).kind;
    bounded.label = bounded.label.left(buttonLabelLimit);
    _state.buttons[index] = bounded;
    Q_EMIT changed();
}

int WhatsAppTemplateFormViewModel::addBlank(int selectionStart, int selectionEnd)
{
    const template_blanks::Insertion inserted
        = template_blanks::insertNextBlank(_state.body, selectionStart, selectionEnd);
    setBody(inserted.text);
    return inserted.cursor;
}

Json WhatsAppTemplateFormViewModel::buildContent() const
{
    Json components = Json::array();
    const QString header = _state.header.trimmed();
    if (_state.headerOn && !header.isEmpty()) {
        components.push_back(
            Json { { "type", "HEADER" }, { "format", "TEXT" }, { "text", json::toStd(header) } });
    } else if (_mediaHeader && !_state.headerOn) {
        // The stored media header stays as it was: this form cannot edit one.
        components.push_back(_mediaHeader->toJson());
    }
    const QString body = _state.body.trimmed();
    Json bodyComponent { { "type", "BODY" }, { "text", json::toStd(body) } };
    const QList<qint64> blanks = template_blanks::extractPlaceholderIndices(body);
    if (!blanks.isEmpty()) {
        Json values = Json::array();
        for (qint64 blank : blanks)
            values.push_back(json::toStd(_state.examples.value(blank).trimmed()));
        bodyComponent["example"] = Json { { "body_text", Json::array({ values }) } };
    }
    components.push_back(bodyComponent);
    const QString footer = _state.footer.trimmed();
    if (_state.footerOn && !footer.isEmpty())
        components.push_back(Json { { "type", "FOOTER" }, { "text", json::toStd(footer) } });
    if (!_state.buttons.isEmpty()) {
        Json buttons = Json::array();
        for (const WhatsAppFormButton& b : _state.buttons) {
            if (b.kind == WhatsAppFormButton::Kind::quickReply)
                buttons.push_back(b.toJson());
        }
        for (const WhatsAppFormButton& b : _state.buttons) {
            if (b.kind != WhatsAppFormButton::Kind::quickReply)
                buttons.push_back(b.toJson());
        }
        components.push_back(Json { { "type", "BUTTONS" }, { "buttons", buttons } });
    }
    return Json { { "components", components } };
}

QStringList WhatsAppTemplateFormViewModel::variables() const
{
    return template_blanks::variablesOf(_state.body.trimmed());
}

bool WhatsAppTemplateFormViewModel::validate()
{
    QMap<QString, QString> errors;
    if (!isEdit()) {
        static const QRegularExpression rule(QStringLiteral("^[a-z0-9_]+$"));
        const QString name = _state.name.trimmed();
        if (name.isEmpty())
            errors.insert(QStringLiteral("name"), QStringLiteral("Please enter a name"));
        else if (!rule.match(name).hasMatch())
            errors.insert(QStringLiteral("name"),
                QStringLiteral("Use only lowercase letters, numbers and underscores"));
    }
    if (_state.body.trimmed().isEmpty())
        errors.insert(QStringLiteral("body"), QStringLiteral("Please add body text"));
    for (int i = 0; i < _state.buttons.size(); ++i) {
        const WhatsAppFormButton& b = _state.buttons.at(i);
        const QString key = QStringLiteral("button%1.").arg(i);
        if (b.label.trimmed().isEmpty())
            errors.insert(
                key + QStringLiteral("label"), QStringLiteral("Please add a label for this button"));
        if (b.kind == WhatsAppFormButton::Kind::url) {
            if (b.url.trimmed().isEmpty())
                errors.insert(
                    key + QStringLiteral("url"), QStringLiteral("Please add the link this button opens"));
            if (b.url.contains(QLatin1String("{{")) && b.exampleUrl.trimmed().isEmpty())
                errors.insert(key + QStringLiteral("exampleUrl"),
                    QStringLiteral("WhatsApp needs an example link when the URL has a blank"));
        } else if (b.kind == WhatsAppFormButton::Kind::phone && b.phoneNumber.trimmed().isEmpty()) {
            errors.insert(key + QStringLiteral("phone"),
                QStringLiteral("Please add the phone number this button calls"));
        }
    }
    update(&WhatsAppFormState::fieldErrors, errors);
    return errors.isEmpty();
}

void WhatsAppTemplateFormViewModel::submit()
{
    if (_state.submitting())
        return;
    runDetached(doSubmit());
}

QCoro::Task<> WhatsAppTemplateFormViewModel::doSubmit()
{
    if (!validate())
        co_return;
    const QString body = _state.body.trimmed();
    if (body.isEmpty()) {
        _services.presenter.error(QStringLiteral("Please add some body text for the template."));
        co_return;
    }
    for (qint64 blank : template_blanks::extractPlaceholderIndices(body)) {
        if (_state.examples.value(blank).trimmed().isEmpty()) {
            _services.presenter.error(
                QStringLiteral("WhatsApp needs an example for each blank. Please fill in blank ")
                + QString::number(blank) + QLatin1Char('.'));
            co_return;
        }
    }
    _state.submission.begin();
    Q_EMIT changed();
    QPointer<WhatsAppTemplateFormViewModel> self(this);
    const MessageTemplatesServices services = _services;
    const MessageTemplateService service(services.http());
    const Json content = buildContent();
    const QStringList variables = this->variables();
    const QString name = _state.name.trimmed();
    const QString language = _state.language;
    const QString category = _state.category;
    const std::optional<QString> id = _editing ? std::optional(_editing->id) : std::nullopt;
    const std::optional<QString> sentCategory = isApproved() ? std::nullopt : std::optional(category);
    std::exception_ptr failure;
    try {
        if (id)
            (void)co_await service.updateTemplate(*id, content, variables, sentCategory);
        else
            (void)co_await service.createTemplate(name, category, language, content, variables);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _state.submission.set({});
    Q_EMIT changed();
    if (failure) {
        _services.presenter.error(TemplateFormViewModel::failureMessage(failure));
        co_return;
    }
    _services.presenter.success(id ? QStringLiteral("Template updated and sent back to WhatsApp for review.")
                                   : QStringLiteral("Template submitted to WhatsApp for review."));
    if (_close)
        _close();
}
