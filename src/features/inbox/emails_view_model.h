#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/inbox/inbox_services.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

// One mailbox kind of the inbox's filter.
struct MailboxKind {
    QString kind; // "GMAIL", "OUTLOOK"
    QString label;
    QString provider; // the connector key sent
};

struct EmailsState {
    bool attentionOnly = false;
    QStringList kinds; // chosen mailbox kinds, in choice order
    QList<EmailThread> threads;
    std::optional<QString> nextCursor;
    int hotWindowDays = 30;
    // The first page's load; an older page belongs to the load it follows.
    // It fails only when no rows are on show: the error with "Try again".
    LoadOnly load;
    // An older page's load; a newer first page drops it.
    LoadOnly olderPage;
    // The check for new mail (a resync, then the first page again).
    LoadOnly mailCheck;

    // Until the first page's answer (a refresh behind the rows leaves it).
    bool loading() const { return !load.isSettled(); }
    bool loadFailed() const { return load.hasFailed(); }
    bool loadingMore() const { return olderPage.isLoading(); }
    bool checking() const { return mailCheck.isLoading(); }
};

// The e-mail inbox: first pages under a load number, older pages by cursor,
// the check for new mail. A failed first page shows an error, not an empty
// inbox; a failed refresh or older page keeps the rows and the cursor.
class EmailsViewModel : public StateViewModel<EmailsState> {
    Q_OBJECT
public:
    explicit EmailsViewModel(InboxServices services, QObject* parent = nullptr);

    static const QList<MailboxKind>& mailboxKinds();

    // With the skeleton: the rows, older pages and cursor go first.
    void load(bool skeleton = false);
    void loadMore();
    void checkForNewMail();
    void toggleKind(const QString& kind);
    void setAttentionOnly(bool attentionOnly);
    void open(const EmailThread& thread) const;
    void connectAccount() const;

    QString mailboxLabel() const;
    bool filtered() const;
    QString windowNote() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QString ageOf(const EmailThread& thread) const;
    std::optional<QString> provider() const;
    std::optional<QString> classification() const;
    QList<Json> snapshotItems() const; // none while loading
    static Json snapshotItem(const EmailThread& thread);
    static QString snapshotSummary(const QList<EmailThread>& threads);
    static QString threadRoute(const EmailThread& thread);
    static QStringList tagsOf(const EmailThread& thread);

private:
    QCoro::Task<> doLoad(bool skeleton);
    QCoro::Task<> doLoadMore();
    QCoro::Task<> doCheck();

    InboxServices _services;
    LoadState::Ticket _firstPage = 0; // the ticket of the newest first page's load
};
