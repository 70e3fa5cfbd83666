#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/message_templates/message_template.h"
#include "features/message_templates/message_templates_services.h"

#include <QMap>

#include <optional>

// One button of the WhatsApp form: its kind and all four texts (only those
// of its kind are shown and sent).
struct WhatsAppFormButton {
    enum class Kind { quickReply, url, phone };
    Kind kind = Kind::quickReply;
    QString label;
    QString url;
    QString phoneNumber;
    QString exampleUrl;

    static QString wireType(Kind kind); // "QUICK_REPLY", "URL", "PHONE_NUMBER"
    static QString kindLabel(Kind kind); // "Quick reply", "Link", "Phone number"
    static WhatsAppFormButton fromStored(const TemplateButton& button);
    Json toJson() const;
    bool operator==(const WhatsAppFormButton&) const = default;
};

struct WhatsAppFormState {
    QString name;
    QString language = QStringLiteral("en");
    QString category = QStringLiteral("UTILITY");
    QString body;
    bool headerOn = false;
    QString header;
    bool footerOn = false;
    QString footer;
    QList<WhatsAppFormButton> buttons;
    QMap<qint64, QString> examples; // one per blank of the body
    // The submit sequence on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    // By field: "name", "body", "button<i>.label", "button<i>.url",
    // "button<i>.exampleUrl", "button<i>.phone".
    QMap<QString, QString> fieldErrors;
};

// The WhatsApp template form: a text header, the body with numbered blanks
// and an example for each, a footer, up to three buttons; the content
// document WhatsApp reviews; the rules and the submit.
//
// Editing a template whose stored header is media (an image, a video, a
// document) keeps that header as it was, unless the leader switches the
// header on and writes a text one in its place.
class WhatsAppTemplateFormViewModel : public StateViewModel<WhatsAppFormState> {
    Q_OBJECT
public:
    static constexpr int maxButtons = 3;
    static constexpr int headerLimit = 60;
    static constexpr int buttonLabelLimit = 20;

    WhatsAppTemplateFormViewModel(
        std::optional<MessageTemplate> editing, MessageTemplatesServices services, QObject* parent = nullptr);

    bool isEdit() const { return _editing.has_value(); }
    bool isApproved() const;
    void setPresenter(const FeaturePresenter& presenter) { _services.presenter = presenter; }
    void setOnClose(std::function<void()> close) { _close = std::move(close); }

    QString title() const;
    QString submitLabel() const;
    QString categoryHelper() const;
    // A name field accepts only a-z, 0-9 and "_" as typed.
    static QString filterName(const QString& typed);
    const std::optional<TemplateComponent>& storedMediaHeader() const { return _mediaHeader; }

    void setName(const QString& text);
    void setLanguage(const QString& code);
    void setCategory(const QString& code);
    void setBody(const QString& text);
    void setHeaderOn(bool on);
    void setHeader(const QString& text);
    void setFooterOn(bool on);
    void setFooter(const QString& text);
    void setExample(qint64 blank, const QString& text);
    // Appends an empty button of the kind while fewer than three exist.
    void addButton(WhatsAppFormButton::Kind kind);
    void removeButton(int index);
    void setButton(int index, const WhatsAppFormButton& button);
    int addBlank(int selectionStart, int selectionEnd);

    // The document sent as the template's content, and its variables.
    Json buildContent() const;
    QStringList variables() const;

    bool validate();
    void submit();

private:
    QCoro::Task<> doSubmit();
    void syncExamples(const QString& body);

    std::optional<MessageTemplate> _editing;
    std::optional<TemplateComponent> _mediaHeader; // a stored header that is not text
    MessageTemplatesServices _services;
    std::function<void()> _close;
};
