#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "data/onboarding/walker_side_calls.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace identity_verify {
// The hint's rows: "Name", one per handle (the platform as sent, the handle
// with "@" in front unless it has one), "Website" without its scheme and one
// trailing "/", "Role".
QList<std::pair<QString, QString>> hintRows(const IdentityHint& hint);
inline const QString contextNotSaved
    = QStringLiteral("I couldn't save that. Try again, or cancel and confirm without it.");
} // namespace identity_verify

struct IdentityVerifyState {
    // The read of the hint when none was given (it never fails: a failed
    // read gives no hint).
    LoadOnly load;
    std::optional<IdentityHint> hint;
    bool confirmed = false;
    bool addingContext = false;
    // The check on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    QString context;
    // The last context upload failed; cleared by the next submission or
    // Cancel.
    std::optional<QString> message;
};

// The identity check before research: the server's guess about the leader,
// confirmed as it is or with a few words of context sent first.
class IdentityVerifyModel : public StateViewModel<IdentityVerifyState> {
    Q_OBJECT
public:
    IdentityVerifyModel(
        OnboardingWalkerApi api, std::optional<IdentityHint> initialHint, QObject* parent = nullptr);

    // Nothing shows while loading, once confirmed, or without a hint that
    // says something.
    bool visible() const;

    // Loads a hint when none was given; none for any failure.
    QCoro::Task<> fetchHint();
    // The host's update: the hint becomes `hint` (none included).
    void setHint(std::optional<IdentityHint> hint);

    void confirm();
    void openContext();
    void cancelContext(); // the typed text stays
    void setContext(const QString& text);
    // Sends the trimmed context and confirms; a blank context or a running
    // submission does nothing. A failed upload does not confirm: the message
    // says so and the field stays open.
    QCoro::Task<> submitContext();

Q_SIGNALS:
    void confirmedIdentity();

private:
    OnboardingWalkerApi _api;
};
