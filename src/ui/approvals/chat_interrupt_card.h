#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The plain approval card of an interrupt without a payload kind: the
// assistant's question and "Approve" / "Decline". Each tap calls `action`
// with the interrupt id and "APPROVE" or "REJECT" at once.
class ChatInterruptCard : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const QString& interruptId, const QString& action)>;
    ChatInterruptCard(const QString& text, QString interruptId, Action action, QWidget* parent = nullptr);

    void handleApprove();
    void handleDecline();

private:
    QString _interruptId;
    Action _action;
};
