#include "features/onboarding_discovery/qa_interview.h"

#include "base/async.h"
#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/onboarding_repository.h"
#include "ui/connections/in_place_connect.h"
#include "ui/style/app_theme.h"

#include <QPointer>

using step_onboarding::QAAnswerType;
using step_onboarding::QANextResponse;

QaInterviewCalls QaInterviewCalls::over(const OnboardingRepository& repository, const QWidget* context)
{
    QaInterviewCalls calls;
    calls.next = [repository](QString step, QString substep) -> QCoro::Task<QANextResponse> {
        return repository.getQANext(std::move(step), std::move(substep));
    };
    calls.submit = [repository](Json answer, QString mode, std::optional<QString> raw, QString step,
                       QString substep) -> QCoro::Task<> {
        return [](OnboardingRepository repo, Json a, QString m, std::optional<QString> r, QString s,
                   QString sub) -> QCoro::Task<> {
            co_await repo.submitQAAnswer(
                std::move(a), std::move(m), std::move(r), std::move(s), std::move(sub));
        }(repository, std::move(answer), std::move(mode), std::move(raw), std::move(step),
                                    std::move(substep));
    };
    QPointer<const QWidget> where(context);
    calls.connect = [where](OAuthConnectTarget target) -> QCoro::Task<InPlaceConnectResult> {
        return runInPlaceConnect(where, std::move(target));
    };
    calls.connections
        = []() -> QCoro::Task<QList<OAuthConnection>> { return OAuthConnectionService::fetchConnections(); };
    return calls;
}

QaInterviewModel::QaInterviewModel(QaInterviewCalls calls, QString stepId, QString substepId,
    std::function<void(const QANextResponse&)> onDone, QObject* parent)
    : StateViewModel(parent)
    , _calls(std::move(calls))
    , _stepId(std::move(stepId))
    , _substepId(std::move(substepId))
    , _onDone(std::move(onDone))
{ }

QaInterviewModel::View QaInterviewModel::view() const
{
    if (!_state.load.isSettled())
        return View::loading;
    if (_state.shownError())
        return View::error;
    if (!_state.response())
        return View::loading;
    return _state.load.value()->done ? View::done : View::question;
}

bool QaInterviewModel::isChoice() const
{
    return _state.response()
        && (_state.load.value()->answerType == QAAnswerType::singleSelect
            || _state.load.value()->answerType == QAAnswerType::multiSelect);
}

QaInterviewModel::Area QaInterviewModel::area() const
{
    if (!_state.response())
        return Area::text;
    if (_state.load.value()->answerType == QAAnswerType::oauth && _state.load.value()->requiredConnection)
        return Area::connect;
    if (isChoice() && _state.load.value()->options && !_state.load.value()->options->isEmpty())
        return Area::chips;
    return Area::text;
}

bool QaInterviewModel::showsTellMe() const
{
    return isChoice() && _state.load.value()->allowFreeText;
}

bool QaInterviewModel::canContinueWithChips() const
{
    if (!isChoice() || _state.submitting())
        return false;
    if (_state.load.value()->answerType == QAAnswerType::singleSelect)
        return _state.singleChoice.has_value();
    return !_state.multiChoice.isEmpty();
}

QCoro::Task<> QaInterviewModel::fetchNext()
{
    QPointer<QaInterviewModel> guard(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _state.submitError.reset();
    Q_EMIT changed();
    std::optional<QANextResponse> response;
    try {
        const QString step = _stepId;
        const QString substep = _substepId;
        auto call = _calls.next(step, substep);
        response = co_await std::move(call);
    } catch (...) {
        response.reset();
    }
    if (!guard || !_state.load.isCurrent(ticket))
        co_return;
    if (!response) {
        _state.load.fail(loadFailed);
        Q_EMIT changed();
        co_return;
    }
    _state.load.set(*response);
    _state.singleChoice.reset();
    _state.multiChoice.clear();
    _state.tellMeOpen = false;
    _state.tellMe.clear();
    _state.connectError.reset();
    Q_EMIT changed();
    if (response->done && _onDone)
        _onDone(*response);
}

void QaInterviewModel::pick(const QString& option)
{
    if (_state.submitting() || !isChoice())
        return;
    if (_state.load.value()->answerType == QAAnswerType::singleSelect) {
        _state.singleChoice = option;
    } else if (_state.multiChoice.contains(option)) {
        _state.multiChoice.removeAll(option);
    } else {
        _state.multiChoice.append(option);
    }
    Q_EMIT changed();
}

void QaInterviewModel::openTellMe()
{
    if (_state.submitting() || _state.tellMeOpen)
        return;
    _state.tellMeOpen = true;
    Q_EMIT changed();
}

void QaInterviewModel::setTellMe(const QString& text)
{
    const bool could = canSendTellMe();
    _state.tellMe = text;
    if (could != canSendTellMe())
        Q_EMIT changed();
}

QCoro::Task<> QaInterviewModel::submit(Json answer, QString mode, std::optional<QString> rawContent)
{
    if (_state.submitting())
        co_return;
    QPointer<QaInterviewModel> guard(this);
    _state.submission.begin();
    Q_EMIT changed();
    bool failed = false;
    try {
        const QString step = _stepId;
        const QString substep = _substepId;
        auto call = _calls.submit(std::move(answer), std::move(mode), std::move(rawContent), step, substep);
        co_await std::move(call);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    _state.submission.set({});
    if (failed) {
        _state.submitError = submitFailed;
        Q_EMIT changed();
        co_return;
    }
    co_await fetchNext();
}

QCoro::Task<> QaInterviewModel::submitText(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return;
    Json answer = json::toStd(trimmed);
    QString mode = QStringLiteral("answer");
    std::optional<QString> raw;
    co_await submit(std::move(answer), std::move(mode), std::move(raw));
}

QCoro::Task<> QaInterviewModel::continueWithChips()
{
    if (!canContinueWithChips())
        co_return;
    QString mode = QStringLiteral("answer");
    Json picked = Json::array();
    if (_state.load.value()->answerType == QAAnswerType::singleSelect) {
        picked = json::toStd(*_state.singleChoice);
    } else {
        for (const QString& option : std::as_const(_state.multiChoice))
            picked.push_back(json::toStd(option));
    }
    std::optional<QString> raw;
    co_await submit(std::move(picked), std::move(mode), std::move(raw));
}

QCoro::Task<> QaInterviewModel::sendTellMe()
{
    if (!canSendTellMe())
        co_return;
    const QString text = _state.tellMe.trimmed();
    Json answer = json::toStd(text);
    QString mode = QStringLiteral("tell-me");
    std::optional<QString> raw = text;
    co_await submit(std::move(answer), std::move(mode), std::move(raw));
}

QCoro::Task<> QaInterviewModel::connectRequired()
{
    if (_state.submitting() || _state.connecting || area() != Area::connect)
        co_return;
    const QString word = *_state.load.value()->requiredConnection;
    const std::optional<Provider> provider = providerFor(word);
    if (!provider)
        co_return;
    QPointer<QaInterviewModel> guard(this);
    _state.connecting = true;
    _state.connectError.reset();
    Q_EMIT changed();
    InPlaceConnectResult result = InPlaceConnectResult::failed;
    try {
        if (_calls.connect) {
            auto call = _calls.connect(provider->target);
            result = co_await std::move(call);
        }
    } catch (...) {
        result = InPlaceConnectResult::failed;
    }
    if (!guard)
        co_return;
    bool connected = false;
    if (result == InPlaceConnectResult::success && _calls.connections) {
        QList<OAuthConnection> list;
        try {
            auto call = _calls.connections();
            list = co_await std::move(call);
        } catch (...) {
            list.clear();
        }
        if (!guard)
            co_return;
        for (const OAuthConnection& connection : list)
            connected = connected
                || (connection.connected
                    && connection.provider.compare(provider->target.provider, Qt::CaseInsensitive) == 0);
    }
    _state.connecting = false;
    if (!connected) {
        // A closed window is the leader's choice and needs no line.
        if (result != InPlaceConnectResult::cancelled)
            _state.connectError = result == InPlaceConnectResult::success ? notConnected : connectFailed;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    Json answer { { "provider", json::toStd(word) }, { "connected", true } };
    QString mode = QStringLiteral("answer");
    std::optional<QString> raw = QStringLiteral("Connected ") + word;
    co_await submit(std::move(answer), std::move(mode), std::move(raw));
}

std::optional<QaInterviewModel::Provider> QaInterviewModel::providerFor(const QString& word)
{
    const QString key = word.toLower();
    if (key == u"twitter" || key == u"x")
        return Provider { QStringLiteral("X"), &AppTheme::brandTwitter, QStringLiteral("x.svg"),
            { QStringLiteral("twitter"), std::nullopt } };
    if (key == u"linkedin")
        return Provider { QStringLiteral("LinkedIn"), &AppTheme::brandLinkedIn,
            QStringLiteral("linkedin.svg"), { QStringLiteral("linkedin"), std::nullopt } };
    if (key == u"meta")
        return Provider { QStringLiteral("Meta"), &AppTheme::brandFacebook, QStringLiteral("facebook.svg"),
            { QStringLiteral("facebook"), std::nullopt } };
    return std::nullopt;
}

QList<std::pair<QString, QString>> QaInterviewModel::learnedEntries(const Json& extractedData)
{
    QList<std::pair<QString, QString>> out;
    if (!extractedData.is_object())
        return out;
    const auto scalar = [](const Json& value) -> std::optional<QString> {
        if (value.is_string())
            return QString::fromStdString(value.get<std::string>());
        if (value.is_boolean())
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        if (value.is_number_integer())
            return QString::number(value.get<qint64>());
        if (value.is_number())
            return QString::number(value.get<double>());
        return std::nullopt;
    };
    for (auto it = extractedData.begin(); it != extractedData.end() && out.size() < 4; ++it) {
        const Json& value = it.value();
        std::optional<QString> text;
        if (value.is_array()) {
            QStringList parts;
            bool usable = true;
            for (const Json& element : value) {
                if (!element.is_string() && !element.is_number()) {
                    usable = false;
                    break;
                }
                parts << *scalar(element);
            }
            if (usable)
                text = parts.join(QStringLiteral(", "));
        } else {
            text = scalar(value);
        }
        if (text)
            out.append({ humanizeKey(QString::fromStdString(it.key())), *text });
    }
    return out;
}

QString QaInterviewModel::humanizeKey(const QString& key)
{
    if (key.isEmpty())
        return key;
    QString out;
    for (const QChar c : key) {
        if (c >= u'A' && c <= u'Z') {
            out += QLatin1Char(' ');
            out += c.toLower();
        } else {
            out += c;
        }
    }
    out = out.trimmed();
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    return out;
}
