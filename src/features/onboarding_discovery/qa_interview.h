#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/connection_records.h"
#include "data/connections/oauth_connect_target.h"
#include "data/onboarding/step_onboarding_models.h"
#include "ui/kit/kit_style.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class OnboardingRepository;
class QWidget;

// The interview's server calls and the in-place connect; tests replace them.
struct QaInterviewCalls {
    std::function<QCoro::Task<step_onboarding::QANextResponse>(QString stepId, QString substepId)> next;
    std::function<QCoro::Task<>(
        Json answer, QString mode, std::optional<QString> rawContent, QString stepId, QString substepId)>
        submit;
    // Connects the account where the card stands.
    std::function<QCoro::Task<InPlaceConnectResult>(OAuthConnectTarget target)> connect;
    // The leader's connections as the server knows them.
    std::function<QCoro::Task<QList<OAuthConnection>>()> connections;

    // The repository's interview calls, the in-place connect over `context`
    // and the OAuth connection list.
    static QaInterviewCalls over(const OnboardingRepository& repository, const QWidget* context);
};

struct QaInterviewState {
    // The read of the next question; its failure says loadFailed.
    Loadable<step_onboarding::QANextResponse> load;
    // The answer on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    // Why the last answer was not taken (cleared by the next read).
    std::optional<QString> submitError;
    std::optional<QString> singleChoice;
    QStringList multiChoice; // in pick order
    bool tellMeOpen = false;
    QString tellMe;
    bool connecting = false;
    std::optional<QString> connectError;

    // The question on show, once one was read.
    const std::optional<step_onboarding::QANextResponse>& response() const { return load.value(); }
    // What the error view says: the read's failure, else the answer's.
    std::optional<QString> shownError() const
    {
        if (load.hasFailed())
            return load.error();
        return submitError;
    }
};

// One server-led interview: reads the next question, takes the leader's
// answer (typed, one or several choices, "tell me more", or an account
// connected in place and confirmed by the connection list) and reads the
// next question, until the server says it is done.
class QaInterviewModel : public StateViewModel<QaInterviewState> {
    Q_OBJECT
public:
    enum class View { loading, error, done, question };
    enum class Area { connect, chips, text };

    struct Provider {
        QString label;
        ThemeColor tile; // the provider's brand colour
        QString icon; // asset name
        OAuthConnectTarget target;
    };

    QaInterviewModel(QaInterviewCalls calls, QString stepId, QString substepId,
        std::function<void(const step_onboarding::QANextResponse&)> onDone = {}, QObject* parent = nullptr);

    const QString& stepId() const { return _stepId; }
    const QString& substepId() const { return _substepId; }

    View view() const;
    Area area() const;
    bool isChoice() const;
    bool showsTellMe() const;
    bool canContinueWithChips() const;
    bool canSendTellMe() const { return !_state.submitting() && !_state.tellMe.trimmed().isEmpty(); }

    QCoro::Task<> fetchNext();
    void pick(const QString& option);
    void openTellMe();
    void setTellMe(const QString& text);
    QCoro::Task<> submitText(QString text);
    QCoro::Task<> continueWithChips();
    QCoro::Task<> sendTellMe();
    // Connects the required account in place; the answer "connected" is
    // sent only when the connection list then shows it connected.
    QCoro::Task<> connectRequired();

    static std::optional<Provider> providerFor(const QString& word);
    // What was learnt, in the data's order, the first four usable entries.
    static QList<std::pair<QString, QString>> learnedEntries(const Json& extractedData);
    static QString humanizeKey(const QString& key);

    inline static const QString loadFailed = QStringLiteral("Couldn't load the next question. Tap to retry.");
    inline static const QString submitFailed = QStringLiteral("Couldn't submit your answer. Try again.");
    inline static const QString notConnected
        = QStringLiteral("That account isn't connected yet. Connect it, then try again.");
    inline static const QString connectFailed = QStringLiteral("Couldn't connect that account. Try again.");

private:
    QCoro::Task<> submit(Json answer, QString mode, std::optional<QString> rawContent);

    QaInterviewCalls _calls;
    QString _stepId;
    QString _substepId;
    std::function<void(const step_onboarding::QANextResponse&)> _onDone;
};
