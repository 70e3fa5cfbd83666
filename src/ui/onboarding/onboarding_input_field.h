#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CircularLoader;
class ElegantTextField;
class KitLabel;
class PrimaryButton;

// The labelled text box with "Continue" of the older onboarding cards: it
// owns its text and hands the trimmed answer to its caller, who saves it and
// says when it is busy. The initial text is read once; a new question makes
// a new field.
class OnboardingInputField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Options() { }
        QString label;
        std::optional<QString> hint;
        std::optional<QString> note;
        int maxLines = 1; // 1: a single-line box, else multi-line
        std::optional<QString> initialText;
        QWidget* extra = nullptr; // between the note and the button; the field takes it
        bool canSubmit = true;
    };

    OnboardingInputField(
        Options options, std::function<void(const QString& answer)> onSubmit, QWidget* parent = nullptr);

    void setLoading(bool loading);
    void setCanSubmit(bool canSubmit);
    bool hasText() const { return _hasText; }
    bool submitEnabled() const;
    // The button's press: the trimmed text to the callback, when allowed.
    void submit();

    ElegantTextField* field() const { return _field; }
    PrimaryButton* button() const { return _button; }
    // How often the field redrew for a change of its has-text flag.
    int redraws() const { return _redraws; }

private:
    void refresh();

    Options _options;
    std::function<void(const QString&)> _onSubmit;
    ElegantTextField* _field;
    PrimaryButton* _button;
    CircularLoader* _spinner;
    bool _hasText = false;
    bool _loading = false;
    int _redraws = 0;
};
