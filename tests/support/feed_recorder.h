#pragma once

#include "account_state/change_feed.h"

#include <QList>
#include <QObject>

#include <initializer_list>

// Records what the current account scope's change feed tells, as a page
// subscribed to `kinds` hears it (every kind when none is named).
struct FeedRecorder : QObject {
    QList<Change> changes;
    int deliveries = 0;

    explicit FeedRecorder(std::initializer_list<ChangeKind> kinds = {
                              ChangeKind::contact,
                              ChangeKind::contactList,
                              ChangeKind::goal,
                              ChangeKind::sourceAdapter,
                              ChangeKind::subject,
                              ChangeKind::playbook,
                              ChangeKind::followUpPlan,
                              ChangeKind::note,
                              ChangeKind::task,
                              ChangeKind::tracker,
                              ChangeKind::supportedLeader,
                              ChangeKind::dashboardConfig,
                          })
    {
        ChangeFeed::current().subscribe(this, kinds, [this](const ChangeBatch& batch) {
            ++deliveries;
            changes << batch.changes;
        });
    }
};
