#pragma once

#include "data/chat_records/question_card_payload.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class RovingFocusGroup;
class QVBoxLayout;
class ElegantTextField;
class KitLabel;
class PrimaryButton;
class QuestionOptionPill;

// The answer to a question card.
struct QuestionResponse {
    QStringList selectedValues; // chosen option values, in the order chosen
    std::optional<QString> freeText; // trimmed typed text
    std::optional<bool> confirmed; // the answer of a yes/no question
    friend bool operator==(const QuestionResponse&, const QuestionResponse&) = default;
};

using QuestionSubmit = std::function<void(const QuestionResponse&)>;

// The rules of the multi-select question, apart from its widgets.
namespace multi_select_rules {
// The guidance line for `picked` chosen values, or nothing.
std::optional<QString> helperText(
    int picked, std::optional<int> minSelections, std::optional<int> maxSelections);
bool canSubmit(int picked, std::optional<int> minSelections, bool allowFreeText, const QString& freeText);
} // namespace multi_select_rules

// The frame of every question: the question, the rationale, the body and a
// right-aligned "Continue" ("Saving…" while submitting) that is disabled
// while submitting or while the body cannot be submitted.
class QuestionCardShell : public QWidget {
    Q_OBJECT
public:
    QuestionCardShell(
        const QString& question, const QString& rationale, bool showContinue, QWidget* parent = nullptr);
    QVBoxLayout* bodyLayout() const { return _body; }
    void setContinueEnabled(bool enabled);
    void setSubmitting(bool submitting);
    PrimaryButton* continueButton() const { return _continue; }

Q_SIGNALS:
    void continueRequested();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    // Puts "Continue", made before the body's controls, after them in Tab
    // order, as the card reads.
    void placeContinueLast();
    QVBoxLayout* _body;
    PrimaryButton* _continue = nullptr;
    bool _canContinue = false;
    bool _submitting = false;
};

// Base of the four bodies: holds the shell, the submitting flag and the
// submit callback, which is never called while submitting.
class QuestionBody : public QWidget {
    Q_OBJECT
public:
    void setSubmitting(bool submitting);
    bool isSubmitting() const { return _submitting; }
    QuestionCardShell* shell() const { return _shell; }
    // Whether Continue is enabled now.
    virtual bool canSubmit() const = 0;

Q_SIGNALS:
    void submitted(const QuestionResponse& response);

protected:
    QuestionBody(const QString& question, const QString& rationale, bool showContinue,
        QuestionSubmit onSubmit, QWidget* parent);
    void fire(const QuestionResponse& response);
    void refreshContinue();
    virtual QuestionResponse response() const { return {}; }

private:
    QuestionCardShell* _shell;
    QuestionSubmit _onSubmit;
    bool _submitting = false;
};

class MultiSelectQuestion : public QuestionBody {
    Q_OBJECT
public:
    MultiSelectQuestion(const QString& question, const QList<QuestionCardOption>& options,
        const QString& rationale, std::optional<int> minSelections, std::optional<int> maxSelections,
        bool allowFreeText, QuestionSubmit onSubmit, QWidget* parent = nullptr);
    void toggle(const QString& value);
    const QStringList& selected() const { return _selected; }
    ElegantTextField* freeTextField() const { return _free; }
    QString helperText() const;
    bool canSubmit() const override;

protected:
    QuestionResponse response() const override;

private:
    void refresh();
    QList<QuestionOptionPill*> _pills;
    QStringList _selected;
    std::optional<int> _min, _max;
    bool _allowFree;
    ElegantTextField* _free = nullptr;
    KitLabel* _helper;
};

class RadioQuestion : public QuestionBody {
    Q_OBJECT
public:
    RadioQuestion(const QString& question, const QList<QuestionCardOption>& options, const QString& rationale,
        const std::optional<QString>& initialValue, bool allowFreeText, QuestionSubmit onSubmit,
        QWidget* parent = nullptr);
    void select(const QString& value);
    const std::optional<QString>& selected() const { return _selected; }
    ElegantTextField* freeTextField() const { return _free; }
    bool canSubmit() const override;

protected:
    QuestionResponse response() const override;

private:
    void refresh();
    QList<QuestionOptionPill*> _pills;
    // The options are one Tab stop (the picked one, else the first), walked
    // with the arrow keys as a group of radio buttons is.
    RovingFocusGroup* _stops;
    std::optional<QString> _selected;
    bool _allowFree;
    ElegantTextField* _free = nullptr;
};

class ProseQuestion : public QuestionBody {
    Q_OBJECT
public:
    ProseQuestion(const QString& question, const QString& rationale, const QString& initialText,
        bool allowEmpty, QuestionSubmit onSubmit, QWidget* parent = nullptr, const QString& placeholder = {},
        int minLines = 3, int maxLines = 6);
    ElegantTextField* field() const { return _field; }
    bool canSubmit() const override;

protected:
    QuestionResponse response() const override;

private:
    ElegantTextField* _field;
    bool _allowEmpty;
};

// "Yes" and "No": side by side at the right ("No" first) from 360 px of
// width, stacked ("Yes" above) below that.
class ConfirmationQuestion : public QuestionBody {
    Q_OBJECT
public:
    static constexpr int kRowWidth = 360;
    ConfirmationQuestion(const QString& question, const QString& rationale, QuestionSubmit onSubmit,
        QWidget* parent = nullptr, const QString& yesLabel = QStringLiteral("Yes"),
        const QString& noLabel = QStringLiteral("No"));
    PrimaryButton* yesButton() const { return _yes; }
    PrimaryButton* noButton() const { return _no; }
    bool isSideBySide() const { return _sideBySide; }
    bool canSubmit() const override { return !isSubmitting(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool sideBySide);
    PrimaryButton* _yes;
    PrimaryButton* _no;
    QWidget* _buttons;
    bool _sideBySide = false;
    bool _arranged = false;
};

// Everything a question card is made from. `kind` is none for a kind this
// client does not know; such a card shows its question as plain text.
struct QuestionCardSpec {
    std::optional<QuestionCardKind> kind;
    QString question;
    QList<QuestionCardOption> options;
    std::optional<int> minSelections;
    std::optional<int> maxSelections;
    bool allowFreeText = false;
    bool allowEmpty = false;
    QString rationale;
    std::optional<QString> initialValue;
};

// The assistant's structured question: picks the body for the kind and
// reports the answer through `onSubmit` (and submitted()).
class QuestionCard : public QWidget {
    Q_OBJECT
public:
    QuestionCard(const QuestionCardSpec& spec, QuestionSubmit onSubmit, QWidget* parent = nullptr);
    void setSubmitting(bool submitting);
    // The body (none for an unknown kind).
    QuestionBody* body() const { return _body; }

Q_SIGNALS:
    void submitted(const QuestionResponse& response);

private:
    QuestionBody* _body = nullptr;
};
