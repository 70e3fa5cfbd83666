#include "features/connector_setup/store_wizard_common.h"

#include "base/async.h"
#include "base/lenient_json.h"
#include "features/connector_setup/key_setup_errors.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/microservice_host.h"

#include <QPointer>
#include <QTimer>

namespace store_wizard {

QString decodeKeyBytes(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

StoreCallFailure failureOf(const std::exception& failure)
{
    StoreCallFailure out { keySetupFailureText(failure), std::nullopt };
    if (const auto* http = dynamic_cast<const HttpError*>(&failure))
        out.status = http->status();
    return out;
}

QCoro::Task<StoreCallResult> post(DioClient* client, QString path, Json body)
{
    const QString address = DioClient::url(MicroserviceHost::auth, path);
    StoreCallResult result;
    try {
        const HttpResponse response = co_await client->post(address, std::move(body));
        if (response.hasObjectBody())
            result.reply = response.body();
    } catch (const std::exception& error) {
        result.failure = failureOf(error);
    }
    co_return result;
}

bool isNotShipped(const StoreCallFailure& failure)
{
    return failure.status && (*failure.status == 404 || *failure.status == 501);
}

std::optional<QString> memberText(const Json& reply, const char* key)
{
    if (!reply.is_object())
        return std::nullopt;
    return lenient::text(json::find(reply, key));
}

} // namespace store_wizard

StoreWizardViewModel::StoreWizardViewModel(ConnectorSetupServices services, StoreKeySource source,
    StoreKeyTexts keyTexts, StoreCallTexts callTexts, QObject* parent)
    : ViewModel(parent)
    , _services(std::move(services))
    , _source(std::move(source))
    , _keyTexts(std::move(keyTexts))
    , _callTexts(std::move(callTexts))
{ }

std::optional<QString> StoreWizardViewModel::keySetupFailureSentence(const StoreCallFailure&) const
{
    return std::nullopt;
}

void StoreWizardViewModel::go(int step)
{
    if (step < 0 || step >= stepCount)
        return;
    set(wizard().step, step);
}

void StoreWizardViewModel::back()
{
    const int step = wizard().step;
    if (step > 0 && step != 3)
        go(step - 1);
}

SetupBarStep StoreWizardViewModel::bar() const
{
    const int step = wizard().step;
    SetupBarStep bar;
    bar.backShown = step > 0;
    bar.backEnabled = true;
    switch (step) {
    case 0:
    case 1:
        bar.label = QStringLiteral("Continue");
        bar.enabled = true;
        break;
    case 2:
        bar.label = QStringLiteral("Validate");
        bar.enabled = canAdvanceFromForm();
        break;
    case 4:
        lastStepBar(bar);
        break;
    default:
        bar.shown = false;
        break;
    }
    return bar;
}

void StoreWizardViewModel::primary()
{
    switch (wizard().step) {
    case 0:
    case 1:
        go(wizard().step + 1);
        break;
    case 2:
        validate();
        break;
    case 4:
        provision();
        break;
    default:
        break;
    }
}

void StoreWizardViewModel::loadKey(const QString& text, const QString& label, const QString& refused)
{
    StoreKeyState& key = wizard().key;
    if (acceptKey(text)) {
        key.text = text;
        key.label = label;
    } else {
        key.error = refused;
    }
}

void StoreWizardViewModel::pasteKey()
{
    wizard().key.error.reset();
    forgetKeyDetails();
    const QString text = _source.clipboard().value_or(QString()).trimmed();
    if (text.isEmpty())
        wizard().key.error = QStringLiteral("Clipboard is empty.");
    else
        loadKey(text, QString::fromLatin1(store_wizard::pastedLabel), _keyTexts.clipboardRefused);
    Q_EMIT changed();
}

void StoreWizardViewModel::pickKeyFile()
{
    QPointer<StoreWizardViewModel> self(this);
    wizard().key.error.reset();
    forgetKeyDetails();
    Q_EMIT changed();
    try {
        const std::optional<StorePickedFile> picked
            = _source.pick(_keyTexts.extensions, _keyTexts.dialogTitle);
        if (!self || !picked)
            return;
        if (!picked->bytes)
            wizard().key.error = QStringLiteral("Could not read the file. Try again or paste the contents.");
        else
            loadKey(store_wizard::decodeKeyBytes(*picked->bytes), picked->name, _keyTexts.fileRefused);
    } catch (const std::exception& error) {
        if (!self)
            return;
        wizard().key.error = QStringLiteral("Could not read the file: ")
            + withoutExceptionPrefix(QString::fromUtf8(error.what()));
    }
    Q_EMIT changed();
}

void StoreWizardViewModel::clearKey()
{
    wizard().key.text.clear();
    wizard().key.label.reset();
    forgetKeyDetails();
    Q_EMIT changed();
}

void StoreWizardViewModel::validate()
{
    if (!canAdvanceFromForm() || wizard().busy)
        return;
    // The step shows its spinner at once; the call starts once that step
    // had its chance to be drawn.
    StoreWizardState& state = wizard();
    state.step = 3;
    state.busy = true;
    state.callError.reset();
    Q_EMIT changed();
    QPointer<StoreWizardViewModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            runDetached(self->doSubmit());
    });
}

void StoreWizardViewModel::submit()
{
    if (!canAdvanceFromForm() || wizard().busy)
        return;
    runDetached(doSubmit());
}

QCoro::Task<> StoreWizardViewModel::doSubmit()
{
    QPointer<StoreWizardViewModel> self(this);
    wizard().busy = true;
    wizard().callError.reset();
    Q_EMIT changed();
    const StoreCallResult result
        = co_await store_wizard::post(_services.http(), _callTexts.keySetupPath, keySetupBody());
    if (!self)
        co_return;
    std::optional<StoreCallFailure> failure = result.failure;
    std::optional<QString> connectionId;
    if (!failure) {
        const json::Reader reader(json::asObject(result.reply));
        if (!reader.exactTrue("ok")) {
            failure = StoreCallFailure {
                store_wizard::memberText(result.reply, "error").value_or(_callTexts.refusedFallback),
                std::nullopt
            };
        } else {
            try {
                connectionId = reader.optString("connectionId");
                takeKeySetupReply(reader);
            } catch (const std::exception& error) {
                failure = store_wizard::failureOf(error);
            }
        }
    }
    StoreWizardState& state = wizard();
    state.busy = false;
    if (failure) {
        if (store_wizard::isNotShipped(*failure))
            state.callError = _callTexts.notShipped;
        else
            state.callError
                = keySetupFailureSentence(*failure).value_or(withoutExceptionPrefix(failure->text));
    } else {
        state.connectionId = connectionId;
        state.step = 4;
    }
    Q_EMIT changed();
}

void StoreWizardViewModel::provision()
{
    if (!wizard().connectionId || wizard().busy || !readyToProvision())
        return;
    runDetached(doProvision());
}

QCoro::Task<> StoreWizardViewModel::doProvision()
{
    QPointer<StoreWizardViewModel> self(this);
    wizard().busy = true;
    Q_EMIT changed();
    const StoreCallResult result
        = co_await store_wizard::post(_services.http(), _callTexts.provisionPath, provisionBody());
    if (!self)
        co_return;
    wizard().busy = false;
    if (result.failure)
        wizard().callError = withoutExceptionPrefix(result.failure->text);
    Q_EMIT changed();
    if (!result.failure)
        _services.close(std::any(true));
}
