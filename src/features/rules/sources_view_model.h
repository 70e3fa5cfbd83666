#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/input_stream.h"
#include "features/rules/rules_services.h"
#include "ui/composer/contextual_list_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct SourcesState {
    // The last successful load: the rows in server order and how many the
    // server has.
    Loadable<InputStreamListResult> list;
    QSet<QString> expanded; // ids whose details are open
    QString search;
};

// The watched sources ("/input-streams"): the first 100 sources of the
// page's provider (the active and paused ones, or the failing and paused
// ones for "needs-attention"), searched in memory. It reloads when the
// source-adapter counter of the refresh bus moved, and after its own changes
// only through that counter.
class SourcesViewModel : public StateViewModel<SourcesState> {
    Q_OBJECT
public:
    SourcesViewModel(std::optional<QString> provider, std::optional<QString> health, RulesServices services,
        QObject* parent = nullptr);

    const RulesServices& services() const { return _services; }
    const std::optional<QString>& provider() const { return _provider; }
    bool hasProvider() const { return _provider && !_provider->isEmpty(); }
    bool needsAttention() const { return _health == QStringLiteral("needs-attention"); }
    QString title() const;

    void load();
    QCoro::Task<> reload();
    void setSearch(const QString& text);
    void toggleExpanded(const QString& id);

    // The loaded rows, in server order.
    QList<InputStreamRow> rows() const;
    QList<InputStreamRow> displayed() const;
    // "Showing 100 of 130" when the server has more than it sent.
    QString capNotice() const;
    // Distinct rules bound to the loaded sources; 0 hides the link row.
    int rulesLinkCount() const;
    void openRules();
    void addSource(); // seeds the composer with "Watch the "

    void pause(const InputStreamRow& row);
    void resume(const InputStreamRow& row);
    void stop(const InputStreamRow& row);
    void changeCadence(const InputStreamRow& row);

    ContextualListContent snapshotContent() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doPause(InputStreamRow row, bool resume);
    QCoro::Task<> doStop(InputStreamRow row);
    QCoro::Task<> doCadence(InputStreamRow row);

    std::optional<QString> _provider;
    std::optional<QString> _health;
    RulesServices _services;
};
