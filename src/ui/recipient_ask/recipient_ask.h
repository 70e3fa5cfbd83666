#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class ElegantTextField;
class KitLabel;
class PrimaryButton;
class TextActionButton;

// A value the leader may adopt for the missing field, and where it was found.
struct RecipientAskSuggestion {
    QString source; // "google_workspace", "microsoft", "vendor", ...
    QString label;
    std::optional<QString> email;
    std::optional<QString> phone;
};

// What a save hands back: the typed or adopted value, and for an adopted
// suggestion its source.
struct RecipientAskAnswer {
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> adoptedFrom;
};

// The inline card that asks for a recipient's missing phone number ("phone")
// or e-mail address (any other kind): "I don't have a number for <name>
// yet.", up to three suggestion chips of suggestions that carry the missing
// value (a tap asks to confirm, then saves it with its source), a one-line
// field checked as it is typed, the caller's error text, "Not now" and
// "Save" (enabled only for a valid value). While busy nothing can be used.
class RecipientAsk : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString missingField; // "phone" or "email"
        QString recipientName; // "this contact" when blank
        QList<RecipientAskSuggestion> suggestions;
        bool busy = false;
        QString error;
    };
    // Asks to confirm an adopted suggestion (title, body); yes or not.
    using Confirm = std::function<QCoro::Task<bool>(QString title, QString body)>;

    explicit RecipientAsk(Options options, QWidget* parent = nullptr);

    void setBusy(bool busy);
    void setError(const QString& error);
    // Unset: the kit's confirmation dialog over this card.
    void setConfirm(Confirm confirm) { _confirm = std::move(confirm); }

    bool isPhone() const { return _options.missingField == u"phone"; }
    bool isValid() const { return _valid; }
    QString headline() const;
    // The suggestions shown as chips (those with the missing value), at most 3.
    QList<RecipientAskSuggestion> shownSuggestions() const;
    // "Use this number for <name>?" and its body for a suggestion.
    QString confirmTitle() const;
    static QString confirmBody(const RecipientAskSuggestion& suggestion, bool phone);

    ElegantTextField* field() const { return _field; }
    PrimaryButton* saveButton() const { return _save; }
    TextActionButton* notNowButton() const { return _notNow; }
    QList<CleanButton*> chips() const { return _chips; }

    // The save of the button; the tap of a chip.
    void save();
    QCoro::Task<> adopt(RecipientAskSuggestion suggestion);

Q_SIGNALS:
    void saved(const RecipientAskAnswer& answer);
    void cancelled();

private:
    void onTyped(const QString& text);
    void applyEnabled();
    QString displayName() const;

    Options _options;
    Confirm _confirm;
    bool _valid = false;
    ElegantTextField* _field = nullptr;
    KitLabel* _error = nullptr;
    PrimaryButton* _save = nullptr;
    TextActionButton* _notNow = nullptr;
    QList<CleanButton*> _chips;
};
