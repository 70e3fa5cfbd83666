#include "features/connections/connection_proposal_review.h"

#include "base/async.h"
#include "base/month_names.h"
#include "features/connections/connections_root_frame.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QStringList proposalTextEntries(const Json& list)
{
    QStringList out;
    for (const Json& item : list)
        if (item.is_string())
            out << QString::fromStdString(item.get<std::string>());
    return out;
}

// The proposal, or none when the connection has none.
QCoro::Task<std::optional<ConnectionProposalResponse>> proposalOrNone(
    std::function<QCoro::Task<ConnectionProposalResponse>(QString)> get, QString id)
{
    try {
        ConnectionProposalResponse proposal = co_await get(id);
        co_return proposal;
    } catch (const ConnectionProposalNotFoundException&) { }
    co_return std::nullopt;
}

} // namespace

ProposalReviewServices ProposalReviewServices::orDefaultsFor(QWidget* page) const
{
    ProposalReviewServices out = *this;
    if (!out.getProposal)
        out.getProposal
            = [](QString id) { return ConnectionProposalApi(&DioClient::instance()).getProposal(id); };
    if (!out.commit)
        out.commit = [](QString id, QList<DecisionGroupDto> groups) {
            return ConnectionProposalApi(&DioClient::instance()).commitProposal(id, groups);
        };
    if (!out.goBack) {
        QPointer<QWidget> where(page);
        out.goBack = [where] {
            Router* router = routerFor(where);
            if (!router)
                return;
            router->backOr(QStringLiteral("/settings/accounts"));
        };
    }
    return out;
}

ProposalReviewViewModel::ProposalReviewViewModel(
    QString connectionId, ProposalReviewServices services, QObject* parent)
    : StateViewModel(parent)
    , _connectionId(std::move(connectionId))
    , _services(std::move(services))
{ }

QCoro::Task<> ProposalReviewViewModel::load()
{
    QCoro::Task<std::optional<ConnectionProposalResponse>> task
        = proposalOrNone(_services.getProposal, _connectionId);
    const Loadable<std::optional<ConnectionProposalResponse>>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("Check your connection and try again."); };
    const Loadable<std::optional<ConnectionProposalResponse>>::Changed changed
        = changedCallback([this] { adoptLoaded(); });
    co_await _state.proposal.run(this, std::move(task), describe, changed);
}

void ProposalReviewViewModel::adoptLoaded()
{
    const ConnectionProposalResponse* loaded = _state.proposal.isLoaded() ? proposal() : nullptr;
    if (!loaded)
        return;
    _state.degraded = loaded->degraded;
    _state.committedAt = loaded->committedAt;
    _state.committed = loaded->committedAt.has_value();
}

const ConnectionProposalResponse* ProposalReviewViewModel::proposal() const
{
    const auto& value = _state.proposal.value();
    return value && *value ? &**value : nullptr;
}

ConnectionProposalResponse* ProposalReviewViewModel::editableProposal()
{
    auto& value = _state.proposal.value();
    return value && *value ? &**value : nullptr;
}

void ProposalReviewViewModel::reload()
{
    runDetached(load());
}

DecisionRowDto* ProposalReviewViewModel::rowAt(int group, int row)
{
    ConnectionProposalResponse* proposal = editableProposal();
    if (!proposal || group < 0 || group >= proposal->groups.size())
        return nullptr;
    QList<DecisionRowDto>& rows = proposal->groups[group].rows;
    return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
}

void ProposalReviewViewModel::toggleRow(int group, int row)
{
    if (_state.committed)
        return;
    if (DecisionRowDto* target = rowAt(group, row)) {
        target->ticked = !target->ticked;
        Q_EMIT groupChanged(group);
        Q_EMIT changed();
    }
}

void ProposalReviewViewModel::bulkRatify(int group)
{
    ConnectionProposalResponse* proposal = editableProposal();
    if (_state.committed || !proposal || group < 0 || group >= proposal->groups.size())
        return;
    for (DecisionRowDto& row : proposal->groups[group].rows)
        row.ticked = true;
    Q_EMIT groupChanged(group);
    Q_EMIT changed();
}

void ProposalReviewViewModel::rowPatched(int group, int row, const RowPatchResult& result)
{
    DecisionRowDto* target = rowAt(group, row);
    if (!target)
        return;
    const Json& patched = result.patched;
    if (!patched.is_object())
        return;
    if (const auto it = patched.find("condition"); it != patched.end() && it->is_string())
        target->condition = QString::fromStdString(it->get<std::string>());
    if (const auto it = patched.find("severity"); it != patched.end() && it->is_string())
        target->severity = QString::fromStdString(it->get<std::string>());
    if (const auto it = patched.find("streams"); it != patched.end() && it->is_array())
        target->streams = proposalTextEntries(*it);
    if (const auto it = patched.find("actions"); it != patched.end() && it->is_array())
        target->actions = proposalTextEntries(*it);
    if (const auto it = patched.find("ticked"); it != patched.end() && it->is_boolean())
        target->ticked = it->get<bool>();
    target->edited = true;
    Q_EMIT groupChanged(group);
    Q_EMIT changed();
}

void ProposalReviewViewModel::commit()
{
    runDetached(doCommit());
}

QCoro::Task<> ProposalReviewViewModel::doCommit()
{
    if (!proposal() || _state.committing || _state.committed)
        co_return;
    QPointer<ProposalReviewViewModel> self(this);
    _state.committing = true;
    _state.commitError.reset();
    Q_EMIT changed();
    const auto commit = _services.commit;
    const QString id = _connectionId;
    const QList<DecisionGroupDto> groups = proposal()->groups;
    std::optional<ConnectionProposalCommitResult> result;
    bool conflict = false;
    try {
        result = co_await commit(id, groups);
    } catch (const ConnectionProposalConflictException&) {
        conflict = true;
    } catch (...) { }
    if (!self)
        co_return;
    _state.committing = false;
    if (result) {
        _state.committed = true;
        _state.committedAt = result->committedAt;
    } else if (conflict) {
        _state.committed = true;
        _state.lockedEarlier = true;
    } else {
        _state.commitError = QStringLiteral("Something went wrong. Please try again.");
    }
    Q_EMIT changed();
}

void ProposalReviewViewModel::goBack()
{
    if (_services.goBack)
        _services.goBack();
}

int ProposalReviewViewModel::tickedRowCount() const
{
    return proposal() ? proposal()->tickedRowCount() : 0;
}

QString ProposalReviewViewModel::commitLabel() const
{
    return QStringLiteral("Lock in these rules (") + QString::number(tickedRowCount()) + QLatin1Char(')');
}

bool ProposalReviewViewModel::showsCommitArea() const
{
    return !_state.committed && !_state.proposal.hasFailed() && proposal() && !proposal()->groups.isEmpty();
}

QString ProposalReviewViewModel::doneLine() const
{
    if (_state.lockedEarlier)
        return QStringLiteral("Already locked in from an earlier pass.");
    return lockedInLine(_state.committedAt);
}

QString ProposalReviewViewModel::lockedInLine(const std::optional<QString>& committedAt)
{
    const std::optional<QDateTime> when = committedAt ? json::parseDateTime(*committedAt) : std::nullopt;
    if (!when || !when->isValid())
        return QStringLiteral("Locked in. I'll follow these rules from here.");
    const QDate day = when->toLocalTime().date();
    return QStringLiteral("Locked in on ") + QString::number(day.day()) + QLatin1Char(' ')
        + month_names::shortName(day.month()) + QStringLiteral(". I'll follow these rules from here.");
}

ConnectionProposalReviewPage::ConnectionProposalReviewPage(
    QString connectionId, ProposalReviewServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new ProposalReviewViewModel(std::move(connectionId), services.orDefaultsFor(this), this))
{
    setObjectName(QStringLiteral("connection-proposal-review-page"));
    QPointer<ProposalReviewViewModel> model(_vm);
    const ConnectionsRootColumn column
        = installConnectionsRootPage(this, QStringLiteral("Rules to review"), 16, [model] {
              if (model)
                  model->goBack();
          });
    _body = new QWidget;
    _bodyLayout = connectionsPlainColumn(_body, 16);
    // While it loads: a heading, a line, then two cards of three and two lines.
    auto* skeleton = new QWidget;
    QVBoxLayout* skeletonColumn = connectionsPlainColumn(skeleton, 16);
    skeletonColumn->addWidget(connectionsShimmerBar(24, skeleton));
    skeletonColumn->addWidget(connectionsShimmerBar(14, skeleton));
    for (int bars : { 3, 2 }) {
        auto* card = new ElegantCard(skeleton);
        for (int i = 0; i < bars; ++i)
            card->bodyLayout()->addWidget(connectionsShimmerBar(14, card));
        skeletonColumn->addWidget(card);
    }
    skeletonColumn->addStretch(1);
    _faces = new LoadFaces(_body);
    _faces->setLoadingFace(skeleton);
    _faces->setFailedTitle(QStringLiteral("I had trouble loading these rules."));
    ElegantEmptyState::Content nothing;
    nothing.title = QStringLiteral("Nothing to review for this connection yet.");
    _faces->setEmptyContent(nothing);
    connect(_faces, &LoadFaces::retryRequested, _vm, &ProposalReviewViewModel::reload);
    column.layout->addWidget(_faces);

    connect(_vm, &ProposalReviewViewModel::changed, this, &ConnectionProposalReviewPage::render);
    connect(_vm, &ProposalReviewViewModel::groupChanged, this, [this](int group) {
        const ConnectionProposalResponse* proposal = _vm->proposal();
        if (proposal && group >= 0 && group < _cards.size() && group < proposal->groups.size())
            _cards[group]->setGroup(proposal->groups[group], _vm->state().committed);
    });
    render();
    _vm->reload();
}

void ConnectionProposalReviewPage::render()
{
    const ProposalReviewState& s = _vm->state();
    const ConnectionProposalResponse* loaded = _vm->proposal();
    // The body is rebuilt only when what it is made of changes; ticks and
    // rewordings update the cards in place.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                              .arg(int(s.proposal.phase()))
                              .arg(loaded != nullptr)
                              .arg(s.committed)
                              .arg(s.committing)
                              .arg(s.commitError.value_or(QString()))
                              .arg(s.degraded)
                              .arg(loaded ? loaded->groups.size() : -1)
                              .arg(loaded ? loaded->proposalId : QString());
    if (_commit)
        _commit->setText(_vm->commitLabel());
    if (shape == _shown)
        return;
    _shown = shape;
    _cards.clear();
    _commit = nullptr;
    if (!s.proposal.isLoaded() || !loaded) {
        _faces->show(s.proposal, true);
        return;
    }
    clearConnectionsBody(_bodyLayout);
    QPointer<ProposalReviewViewModel> model(_vm);
    const ConnectionProposalResponse& proposal = *loaded;
    _bodyLayout->addWidget(new KitLabel(
        QStringLiteral("The rules I'll follow here"), KitText::title, ink(&AppTheme::txtPrimary), _body));
    if (!proposal.focusNote.isEmpty())
        _bodyLayout->addWidget(
            new KitLabel(proposal.focusNote, KitText::body, ink(&AppTheme::txtSecondary), _body));
    if (s.degraded)
        _bodyLayout->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
            QStringLiteral("I'm still learning about this account. These will get sharper."),
            ElegantTone::warning, _body));
    for (int g = 0; g < proposal.groups.size(); ++g) {
        DecisionGroupCard::Callbacks callbacks;
        callbacks.api.emplace(&DioClient::instance());
        callbacks.onToggleRow = [model, g](int row) {
            if (model)
                model->toggleRow(g, row);
        };
        callbacks.onBulkRatify = [model, g] {
            if (model)
                model->bulkRatify(g);
        };
        callbacks.onRowPatched = [model, g](int row, const RowPatchResult& result) {
            if (model)
                model->rowPatched(g, row, result);
        };
        callbacks.onReload = [model] {
            if (model)
                model->reload();
        };
        auto* card = new DecisionGroupCard(proposal.groups[g], s.committed, callbacks, _body);
        _cards.append(card);
        _bodyLayout->addWidget(card);
    }
    if (proposal.groups.isEmpty())
        _bodyLayout->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
            QStringLiteral("I don't have enough to work with yet. Try again shortly."), ElegantTone::info,
            _body));
    if (s.committed) {
        const QColor green = QColor::fromRgba(AppTheme::successGreen);
        auto* done = new ElegantCard(_body);
        done->setObjectName(QStringLiteral("proposal-done"));
        done->setAccentColour(green);
        auto* line = new QWidget(done);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(line, row, 12);
        row->addWidget(
            new KitLabel(QStringLiteral("✓"), KitText::subtitle, fixedInk(AppTheme::successGreen), line));
        row->addWidget(new KitLabel(_vm->doneLine(), KitText::body, ink(&AppTheme::txtPrimary), line), 1);
        done->setChild(line);
        _bodyLayout->addWidget(done);
    } else if (_vm->showsCommitArea()) {
        if (s.commitError)
            _bodyLayout->addWidget(new ElegantAdvisoryCard(
                QStringLiteral("Error"), *s.commitError, ElegantTone::critical, _body));
        _commit = new CleanButton(_vm->commitLabel(), CleanButtonVariant::primary, _body);
        _commit->setObjectName(QStringLiteral("proposal-commit"));
        _commit->setEnabled(!s.committing);
        _commit->setLoading(s.committing);
        connect(_commit, &CleanButton::activated, this, [model] {
            if (model)
                model->commit();
        });
        _bodyLayout->addWidget(_commit, 0, Qt::AlignRight);
    }
    _bodyLayout->addStretch(1);
    _faces->showContent();
}
