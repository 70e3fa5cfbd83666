#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/message_templates/message_template.h"
#include "features/message_templates/message_templates_services.h"

#include <QMap>

#include <exception>
#include <optional>

// The SMS and e-mail template forms: the shared details (name, language),
// each channel's fields, the rules, "Add a blank" and the submit sequence.
struct TemplateFormState {
    QString name;
    QString language = QStringLiteral("en");
    QString text; // SMS: the message; e-mail: the body
    QString subject; // e-mail
    QString dltTemplateId; // SMS
    QString principleEntityId; // SMS
    QString persona; // voice
    QStringList questions = { QString() }; // voice; never empty
    QList<QPair<QString, QString>> details; // voice: label and value rows
    // The submit sequence on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    QMap<QString, QString> fieldErrors; // by field: "name", "text", "subject"
};

class TemplateFormViewModel : public StateViewModel<TemplateFormState> {
    Q_OBJECT
public:
    enum class Kind { sms, email, voice };

    TemplateFormViewModel(Kind kind, std::optional<MessageTemplate> editing,
        MessageTemplatesServices services, QObject* parent = nullptr);

    Kind kind() const { return _kind; }
    bool isEdit() const { return _editing.has_value(); }
    void setPresenter(const FeaturePresenter& presenter) { _services.presenter = presenter; }
    // Closes the page after a save; unset: nothing.
    void setOnClose(std::function<void()> close) { _close = std::move(close); }

    QString title() const;
    QString submitLabel() const;
    QString languageName() const;

    void setName(const QString& text);
    void setLanguage(const QString& code);
    void setText(const QString& text);
    void setSubject(const QString& text);
    void setDltTemplateId(const QString& text);
    void setPrincipleEntityId(const QString& text);
    void setPersona(const QString& text);
    void setQuestion(int index, const QString& text);
    void addQuestion();
    void removeQuestion(int index); // the last one stays
    void setDetail(int index, const QString& label, const QString& value);
    void addDetail();
    void removeDetail(int index);
    // The questions sent: trimmed, empty ones left out.
    QStringList questionList() const;
    // The details sent: trimmed, rows without a label left out, a repeated
    // label taking the later value in the earlier row's place.
    QList<QPair<QString, QString>> detailsMap() const;

    // Inserts the next blank into the message text (SMS) or the body
    // (e-mail) at the field's selection; a field that never had focus gets
    // it at the end. Gives the cursor position after the blank.
    int addBlank(int selectionStart, int selectionEnd, bool fieldHadFocus);

    // The field rules; true when every field passes (the messages go to fieldErrors).
    bool validate();
    void submit();

    // The failure's "message" text, else the fallback sentence.
    static QString failureMessage(std::exception_ptr error);

private:
    QCoro::Task<> doSubmit();

    Kind _kind;
    std::optional<MessageTemplate> _editing;
    MessageTemplatesServices _services;
    std::function<void()> _close;
};
