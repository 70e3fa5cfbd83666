#pragma once

#include "data/chat/message.h"

#include <QList>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QVBoxLayout;

// A run of interrupts shown as one group: a summary line, a switcher over
// the members and one member at a time. When the member on show is answered
// the group moves on to the next waiting one by itself; members off show stay
// built, so their unsent notes and edits survive switching.
class PendingApprovalGroup : public QWidget {
    Q_OBJECT
public:
    enum class MemberState { waiting, done, declined, lapsed };
    using MemberBuilder = std::function<QWidget*(const Message& message, QWidget* parent)>;

    PendingApprovalGroup(QList<Message> members, MemberBuilder builder, QWidget* parent = nullptr);

    // The transcript's new values of the run's messages.
    void setMembers(QList<Message> members);
    const QString& activeId() const { return _activeId; }
    int activeIndex() const;
    // As a choice in the switcher.
    void choose(int index);
    QString summary() const;
    QStringList switcherLabels() const;

    static MemberState stateOf(const Message& member);
    static bool isFinished(const Message& member);
    static QString labelOf(const Message& member, int position);

private:
    std::optional<QString> firstWaitingId() const;
    std::optional<QString> nextWaitingIdAfter(int position) const;
    void rebuildChrome();
    void rebuildMembers(const QList<Message>& previous);

    QList<Message> _members;
    MemberBuilder _builder;
    QString _activeId;
    QVBoxLayout* _chrome;
    QWidget* _chromeBox;
    QStackedLayout* _stack;
    QHash<QString, QWidget*> _built;
};
