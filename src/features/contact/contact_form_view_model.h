#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/contact/contact_services.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class HttpError;

struct ContactFormState {
    QString email;
    QString name;
    QString phone;
    QString message;
    // The form's submission on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    QString errorMessage; // empty: none; stays until the next submission starts
};

// The one contact form: a lead sent to support, or a WhatsApp chat with the
// brand's support number carrying the same details.
class ContactFormViewModel : public StateViewModel<ContactFormState> {
    Q_OBJECT
public:
    // What the form shows or does beyond its own state.
    struct Effects {
        FeaturePresenter presenter; // the thank-you and the failure toasts
        // The page is closed after a successful submission (its back step).
        std::function<void()> close;
    };

    ContactFormViewModel(ContactServices services, Effects effects, QObject* parent = nullptr);

    // Non-blank runs around "@" and ".": "a@b.c"; nothing else is checked.
    static bool isLikelyEmail(const QString& text);
    // "From: <name>", "Email: <email>" and the message, the ones not empty,
    // separated by an empty line.
    static QString whatsAppText(const QString& name, const QString& email, const QString& message);
    static QUrl whatsAppLink(const QString& supportNumber, const QString& text);
    // The error line of a failed submission.
    static QString failureText(const std::exception& error);

    bool canSend() const { return isLikelyEmail(state().email) && !state().submitting(); }

    void setEmail(const QString& text) { update(&ContactFormState::email, text); }
    void setName(const QString& text) { update(&ContactFormState::name, text); }
    void setPhone(const QString& text) { update(&ContactFormState::phone, text); }
    void setMessage(const QString& text) { update(&ContactFormState::message, text); }

    void submit();
    void sendWhatsApp();

private:
    QCoro::Task<> doSubmit();

    ContactServices _services;
    Effects _effects;
};
