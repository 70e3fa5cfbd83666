#pragma once

#include <QWidget>

class PrimaryButton;

// The follow-up a failure offers.
enum class FriendlyErrorAction { retry, reconnect, signIn, none };

// A failure said in friendly words (the error translator's result).
struct FriendlyErrorContent {
    QString title;
    QString message;
    FriendlyErrorAction action = FriendlyErrorAction::retry;
};

// The friendly error state: centred at the top (at most 1,280 pixels wide
// with 96-pixel margins on expanded windows, 20 pixels around), a standard
// card with an accent border holding the title as a section label, the
// message and, unless the action is none, a right-aligned button: "Try again"
// (retryRequested(); disabled when setRetryAvailable(false)), "Open
// Connections" (navigationRequested("/settings")) or "Sign in"
// (navigationRequested("/login")).
class FriendlyErrorView : public QWidget {
    Q_OBJECT
public:
    explicit FriendlyErrorView(
        const FriendlyErrorContent& error, bool retryAvailable = true, QWidget* parent = nullptr);

    PrimaryButton* actionButton() const { return _button; }

Q_SIGNALS:
    void retryRequested();
    void navigationRequested(const QString& location);

private:
    PrimaryButton* _button = nullptr;
};
