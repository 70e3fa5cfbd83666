#pragma once

#include "data/chat_payloads/pending_action_snapshot.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class DioClient;
template<typename T> class SharedFlight;

// The drafted replies (pending actions of type "DM_REPLY") of one
// direct-message thread, approved or declined at once on screen.
//
// changed() fires whenever `items` or `loaded` change, and once after every
// refresh; never after dispose(). Approve and decline are optimistic: the
// draft shows its new status (with `sending`) at once, the server's view
// replaces it at the next refresh, and a failure restores the draft as it was.
class PendingActionsForThreadService : public QObject {
    Q_OBJECT
public:
    // `platform` as the server's filter names it: "WHATSAPP", "INSTAGRAM-DM",
    // "FACEBOOK-MESSENGER", or another platform name in upper case.
    PendingActionsForThreadService(
        QString platform, QString threadId, DioClient* client, QObject* parent = nullptr);
    ~PendingActionsForThreadService() override;

    const QString& platform() const { return _platform; }
    const QString& threadId() const { return _threadId; }
    const QList<PendingActionSnapshot>& items() const { return _items; }
    bool isLoaded() const { return _loaded; }
    bool isDisposed() const { return _disposed; }
    bool isInFlight(const QString& id) const { return _inFlight.contains(id); }
    // The first snapshot with that id.
    std::optional<PendingActionSnapshot> itemOrNull(const QString& id) const;

    // Loads the thread's actions. Never throws. Single-flight: a call while a
    // refresh runs waits for that one and sends nothing.
    QCoro::Task<> refresh();
    // Puts a snapshot another call returned (a new or rewritten draft) in
    // place of the one with its id, or at the end.
    void upsertSnapshot(const PendingActionSnapshot& snapshot);
    // Throw PendingActionApiError on failure. A second call for a draft
    // already on its way, or for an id the thread does not hold, does nothing.
    QCoro::Task<> approve(QString actionId);
    QCoro::Task<> decline(QString actionId, std::optional<QString> reason = std::nullopt);
    // Ends the service: running calls stop touching `items` and no further
    // change is announced. Also done on destruction.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> doRefresh();
    QCoro::Task<> doDecide(QString actionId, bool approving, std::optional<QString> reason);
    void replace(const PendingActionSnapshot& snapshot);
    void notify();

    DioClient* _client;
    QString _platform;
    QString _threadId;
    QList<PendingActionSnapshot> _items;
    QSet<QString> _inFlight;
    std::shared_ptr<SharedFlight<bool>> _runningRefresh;
    bool _loaded = false;
    bool _disposed = false;
};
