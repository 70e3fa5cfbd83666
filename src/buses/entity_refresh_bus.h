#pragma once

#include "data/chat/chat_service.h"

#include <QObject>

// Counts the chat stream's announcements that goals, source adapters or
// subjects changed on the server. A reader keeps the value it last acted on
// and reloads when the current value differs. changed() follows every bump.
class EntityRefreshBus : public QObject, public ChatEntityRefreshTarget {
    Q_OBJECT
public:
    static EntityRefreshBus& instance();

    int goalsVersion() const { return _goals; }
    int sourceAdaptersVersion() const { return _sourceAdapters; }
    int subjectsVersion() const { return _subjects; }
    int versionSum() const { return _goals + _sourceAdapters + _subjects; }

    void notifyGoalsChanged() override;
    void notifySourceAdaptersChanged() override;
    void notifySubjectsChanged() override;

Q_SIGNALS:
    void changed();

private:
    EntityRefreshBus() = default;
    int _goals = 0;
    int _sourceAdapters = 0;
    int _subjects = 0;
};
