#include "features/connector_setup/key_form_setup.h"

#include "base/async.h"
#include "features/connector_setup/key_setup_submit.h"

#include <QPointer>

bool keyFormAddressValid(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1Char('.')))
        return false;
    for (const QChar c : trimmed)
        if (c.isSpace())
            return false;
    return true;
}

bool keyFormAtLeast(const QString& text, int count)
{
    return text.trimmed().size() >= count;
}

KeyFormSetupViewModel::KeyFormSetupViewModel(
    KeyFormSpec spec, ConnectorSetupServices services, QObject* parent)
    : StateViewModel(parent)
    , _spec(std::move(spec))
    , _services(std::move(services))
{
    for (qsizetype i = 0; i < _spec.fields.size(); ++i)
        _state.values << QString();
    if (_spec.choice)
        _state.choice = _spec.choice->initial;
}

void KeyFormSetupViewModel::setValue(int field, const QString& text)
{
    if (field < 0 || field >= _state.values.size() || _state.values[field] == text)
        return;
    _state.values[field] = text;
    Q_EMIT changed();
}

void KeyFormSetupViewModel::setChoice(const QString& value)
{
    if (!_spec.choice)
        return;
    for (const auto& option : _spec.choice->options)
        if (option.second == value) {
            update(&KeyFormSetupState::choice, value);
            return;
        }
}

QString KeyFormSetupViewModel::sentValue(int field) const
{
    if (field < 0 || field >= _state.values.size())
        return {};
    return _spec.fields[field].trimmed ? _state.values[field].trimmed() : _state.values[field];
}

bool KeyFormSetupViewModel::fieldValid(int field) const
{
    if (field < 0 || field >= _state.values.size())
        return false;
    const KeyFormField& spec = _spec.fields[field];
    return !spec.valid || spec.valid(_state.values[field]);
}

bool KeyFormSetupViewModel::showsInvalidNote(int field) const
{
    if (field < 0 || field >= _state.values.size() || _spec.fields[field].invalidNote.isEmpty())
        return false;
    return !_state.values[field].trimmed().isEmpty() && !fieldValid(field);
}

void KeyFormSetupViewModel::go(int step)
{
    if (step < 0 || step >= stepCount())
        return;
    update(&KeyFormSetupState::step, step);
}

void KeyFormSetupViewModel::back()
{
    if (_state.busy || _state.step == 0 || _state.step == doneStep())
        return;
    go(_state.step - 1);
}

bool KeyFormSetupViewModel::canSubmit() const
{
    for (qsizetype i = 0; i < _state.values.size(); ++i)
        if (!fieldValid(int(i)))
            return false;
    return true;
}

SetupBarStep KeyFormSetupViewModel::bar() const
{
    SetupBarStep bar;
    if (_state.step >= doneStep()) {
        bar.shown = false;
        return bar;
    }
    bar.backShown = _state.step > 0;
    bar.backEnabled = bar.backShown && !_state.busy;
    if (_state.step < formStep()) {
        bar.label = QStringLiteral("Continue");
        bar.enabled = true;
        return bar;
    }
    bar.busy = _state.busy;
    bar.label = _state.busy ? _spec.savingLabel : _spec.saveLabel;
    bar.enabled = canSubmit() && !_state.busy;
    return bar;
}

void KeyFormSetupViewModel::primary()
{
    if (_state.step < formStep())
        go(_state.step + 1);
    else if (_state.step == formStep())
        submit();
}

void KeyFormSetupViewModel::submit()
{
    if (_state.step != formStep() || !canSubmit() || _state.busy)
        return;
    runDetached(doSubmit());
}

void KeyFormSetupViewModel::finish()
{
    if (_state.step == doneStep())
        _services.close(std::any(true));
}

void KeyFormSetupViewModel::leave()
{
    _services.close(std::any(_state.connected));
}

Json KeyFormSetupViewModel::requestBody() const
{
    Json body = Json::object();
    for (const QString& key : _spec.bodyOrder) {
        if (_spec.choice && _spec.choice->bodyKey == key) {
            body[key.toStdString()] = _state.choice.toStdString();
            continue;
        }
        for (qsizetype i = 0; i < _spec.fields.size(); ++i)
            if (_spec.fields[i].bodyKey == key)
                body[key.toStdString()] = sentValue(int(i)).toStdString();
    }
    return body;
}

QCoro::Task<> KeyFormSetupViewModel::doSubmit()
{
    QPointer<KeyFormSetupViewModel> self(this);
    _state.busy = true;
    _state.error.reset();
    Q_EMIT changed();
    DioClient* client = _services.http();
    const MicroserviceHost host = _spec.host;
    const QString path = _spec.path;
    Json body = requestBody();
    const QString fallback = _spec.fallbackFailure;
    const KeySetupOutcome outcome = co_await submitKeySetup(client, host, path, std::move(body), fallback);
    if (!self)
        co_return;
    _state.busy = false;
    if (outcome.ok) {
        _state.connected = true;
        _state.reply = outcome.reply;
        _state.step = doneStep();
    } else {
        _state.error = _spec.errors.sentence(outcome);
    }
    Q_EMIT changed();
}
