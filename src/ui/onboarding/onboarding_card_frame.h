#pragma once

#include <QString>
#include <QWidget>

class KitLabel;
class PrimaryButton;
class QVBoxLayout;

// The one frame of the onboarding cards: a heading, the rationale when not
// empty, a content slot, an error line (error red), an info line and a
// right-aligned primary button that shows its busy text and is disabled
// while busy. Texts from outside are shown as plain text.
class OnboardingCardFrame : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Options() { }
        QString heading;
        QString rationale;
        QString primaryText; // empty: no button
        QString busyText;
        QString objectName;
    };

    explicit OnboardingCardFrame(Options options, QWidget* parent = nullptr);

    // Where the card puts its own controls.
    QVBoxLayout* content() const { return _content; }
    void setContent(QWidget* widget);

    void setError(const QString& error);
    QString error() const;
    void setInfo(const QString& info);
    QString info() const;
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    void setPrimaryEnabled(bool enabled);
    void setPrimaryText(const QString& text);

    KitLabel* headingLabel() const { return _heading; }
    KitLabel* rationaleLabel() const { return _rationale; }
    KitLabel* errorLabel() const { return _error; }
    KitLabel* infoLabel() const { return _info; }
    PrimaryButton* primaryButton() const { return _primary; }

Q_SIGNALS:
    // The primary button was pressed while enabled and not busy.
    void primaryActivated();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshButton();

    Options _options;
    KitLabel* _heading;
    KitLabel* _rationale;
    QVBoxLayout* _content;
    KitLabel* _error;
    KitLabel* _info;
    PrimaryButton* _primary = nullptr;
    bool _busy = false;
    bool _enabled = true;
};
