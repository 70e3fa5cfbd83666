#include "features/connections/vendor_location_reconciliation.h"

#include "base/async.h"
#include "features/connections/connections_root_frame.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

Router* vendorLocationRouter(const QPointer<QWidget>& where)
{
    return routerFor(where);
}

// The proposals, or the outcome that stands for them when the connection
// is gone or its provider has no locations; any other failure fails.
QCoro::Task<VendorLocationLoad> proposalsOrOutcome(
    std::function<QCoro::Task<VendorLocationProposalsResult>(QString)> fetch, QString id)
{
    VendorLocationLoad load;
    try {
        load.result = co_await fetch(id);
    } catch (const VendorLocationConnectionNotFoundException&) {
        load.outcome = VendorLocationLoad::Outcome::notFound;
    } catch (const VendorLocationUnsupportedProviderException&) {
        load.outcome = VendorLocationLoad::Outcome::unsupported;
    }
    co_return load;
}

} // namespace

VendorLocationServices VendorLocationServices::orDefaultsFor(QWidget* page) const
{
    VendorLocationServices out = *this;
    if (!out.fetchProposals)
        out.fetchProposals
            = [](QString id) { return VendorLocationService(&DioClient::instance()).fetchProposals(id); };
    if (!out.confirm)
        out.confirm = [](QString id, QList<VendorLocationMappingInput> mappings) {
            return VendorLocationService(&DioClient::instance()).confirmMappings(id, mappings);
        };
    QPointer<QWidget> where(page);
    if (!out.addBranch)
        out.addBranch = [where]() -> QCoro::Task<> {
            if (Router* router = vendorLocationRouter(where))
                co_await router->push(QStringLiteral("/profile/operates-subjects/add"));
        };
    if (!out.success)
        out.success = [where](const QString& title) { showSuccess(where.data(), title); };
    if (!out.goBack)
        out.goBack = [where] {
            Router* router = vendorLocationRouter(where);
            if (!router)
                return;
            router->backOr(QStringLiteral("/settings/accounts"));
        };
    return out;
}

VendorLocationViewModel::VendorLocationViewModel(
    QString connectionId, VendorLocationServices services, QObject* parent)
    : StateViewModel(parent)
    , _connectionId(std::move(connectionId))
    , _services(std::move(services))
{ }

QCoro::Task<> VendorLocationViewModel::load()
{
    QCoro::Task<VendorLocationLoad> task = proposalsOrOutcome(_services.fetchProposals, _connectionId);
    const Loadable<VendorLocationLoad>::Describe describe
        = [](std::exception_ptr failure) { return friendlyErrorMessage(failure); };
    const Loadable<VendorLocationLoad>::Changed changed = changedCallback([this] {
        if (_state.proposals.isSettled())
            adoptLoaded();
    });
    co_await _state.proposals.run(this, std::move(task), describe, changed);
}

void VendorLocationViewModel::adoptLoaded()
{
    // Every answer starts the choices afresh: from the rows' answers where
    // the leader gave one, else from the proposal.
    _state.choices.clear();
    _state.excludedSubjectIds.clear();
    const VendorLocationProposalsResult* loaded = result();
    if (!loaded)
        return;
    for (const VendorLocationProposalRow& row : loaded->proposals) {
        std::optional<QString> choice;
        if (row.isOperatorConfirmed()) {
            if (row.currentlyAnswer == QLatin1String("whole_business"))
                choice = QString::fromLatin1(wholeBusiness);
            else if (row.currentlyAnswer == QLatin1String("not_mine"))
                choice = QString::fromLatin1(notABranch);
            else
                choice = row.currentlyMappedSubjectId.value_or(QString::fromLatin1(notABranch));
        } else {
            choice = row.currentlyMappedSubjectId ? row.currentlyMappedSubjectId : row.proposedSubjectId;
        }
        if (choice)
            _state.choices.insert(row.vendorLocationKey, *choice);
        else
            _state.choices.remove(row.vendorLocationKey);
    }
}

const VendorLocationProposalsResult* VendorLocationViewModel::result() const
{
    if (_state.proposals.hasFailed() || !_state.proposals.value() || !_state.proposals.value()->result)
        return nullptr;
    return &*_state.proposals.value()->result;
}

void VendorLocationViewModel::reload()
{
    runDetached(load());
}

void VendorLocationViewModel::choose(const QString& vendorLocationKey, const QString& value)
{
    if (_state.choices.value(vendorLocationKey) == value && _state.choices.contains(vendorLocationKey))
        return;
    _state.choices.insert(vendorLocationKey, value);
    Q_EMIT changed();
}

std::optional<QString> VendorLocationViewModel::choiceFor(const QString& vendorLocationKey) const
{
    const auto it = _state.choices.constFind(vendorLocationKey);
    return it == _state.choices.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

VendorLocationBody VendorLocationViewModel::body() const
{
    const LoadState& load = _state.proposals;
    if (!load.isSettled())
        return VendorLocationBody::skeleton;
    if (load.isLoaded() && _state.proposals.value()->outcome == VendorLocationLoad::Outcome::notFound)
        return VendorLocationBody::notFound;
    if (load.isLoaded() && _state.proposals.value()->outcome == VendorLocationLoad::Outcome::unsupported)
        return VendorLocationBody::unsupported;
    if (!result())
        return VendorLocationBody::loadError;
    return result()->proposals.isEmpty() ? VendorLocationBody::empty : VendorLocationBody::rows;
}

QList<OperatorPlace> VendorLocationViewModel::pickablePlaces() const
{
    QList<OperatorPlace> out;
    if (!result())
        return out;
    for (const OperatorPlace& place : result()->places)
        if (!_state.excludedSubjectIds.contains(place.subjectId))
            out.append(place);
    return out;
}

int VendorLocationViewModel::answeredCount() const
{
    if (!result())
        return 0;
    QSet<QString> answered;
    for (const VendorLocationProposalRow& row : result()->proposals)
        if (_state.choices.contains(row.vendorLocationKey))
            answered.insert(row.vendorLocationKey);
    return int(answered.size());
}

QString VendorLocationViewModel::confirmLabel() const
{
    const int count = answeredCount();
    return count > 0 ? QStringLiteral("Confirm locations (") + QString::number(count) + QLatin1Char(')')
                     : QStringLiteral("Confirm locations");
}

bool VendorLocationViewModel::canConfirm() const
{
    return result() && !_state.confirming && answeredCount() > 0;
}

QList<VendorLocationMappingInput> VendorLocationViewModel::mappings() const
{
    QList<VendorLocationMappingInput> out;
    if (!result())
        return out;
    for (const VendorLocationProposalRow& row : result()->proposals) {
        const std::optional<QString> choice = choiceFor(row.vendorLocationKey);
        if (!choice)
            continue;
        VendorLocationMappingInput input;
        input.vendorLocationKey = row.vendorLocationKey;
        input.vendorDisplayName = row.vendorDisplayName;
        if (*choice == QLatin1String(notABranch)) {
            input.answer = QStringLiteral("not_mine");
        } else if (*choice == QLatin1String(wholeBusiness)) {
            input.answer = QStringLiteral("whole_business");
        } else {
            input.answer = QStringLiteral("branch");
            input.subjectId = *choice;
        }
        out.append(input);
    }
    return out;
}

void VendorLocationViewModel::confirm()
{
    runDetached(doConfirm());
}

QCoro::Task<> VendorLocationViewModel::doConfirm()
{
    if (!canConfirm())
        co_return;
    QPointer<VendorLocationViewModel> self(this);
    _state.confirming = true;
    _state.confirmError.reset();
    Q_EMIT changed();
    const auto confirm = _services.confirm;
    const QString id = _connectionId;
    const QList<VendorLocationMappingInput> sent = mappings();
    bool done = false;
    std::optional<QStringList> notOwned;
    try {
        co_await confirm(id, sent);
        done = true;
    } catch (const VendorLocationPlaceNotOwnedException& refusal) {
        notOwned = refusal.offending;
    } catch (...) { }
    if (!self)
        co_return;
    if (done) {
        _state.confirming = false;
        Q_EMIT changed();
        if (_services.success)
            _services.success(QStringLiteral("Locations confirmed"));
        goBack();
        co_return;
    }
    _state.confirming = false;
    if (notOwned) {
        for (const QString& offending : *notOwned)
            _state.excludedSubjectIds.insert(offending);
        QStringList names;
        for (const VendorLocationProposalRow& row : result()->proposals) {
            const std::optional<QString> choice = choiceFor(row.vendorLocationKey);
            if (choice && notOwned->contains(*choice)) {
                names << row.vendorDisplayName;
                _state.choices.remove(row.vendorLocationKey);
            }
        }
        _state.confirmError = names.isEmpty()
            ? QStringLiteral("One of those pointed at a branch that no longer exists. Pick again.")
            : names.join(QStringLiteral(", "))
                + QStringLiteral(" pointed at a branch that no longer exists. Pick again.");
    } else {
        _state.confirmError = QStringLiteral("Something went wrong. Please try again.");
    }
    Q_EMIT changed();
}

void VendorLocationViewModel::addBranch()
{
    runDetached(doAddBranch());
}

QCoro::Task<> VendorLocationViewModel::doAddBranch()
{
    QPointer<VendorLocationViewModel> self(this);
    const auto add = _services.addBranch;
    if (add)
        co_await add();
    if (self)
        co_await self->load();
}

void VendorLocationViewModel::goBack()
{
    if (_services.goBack)
        _services.goBack();
}

QString VendorLocationViewModel::headerText() const
{
    const QString provider = result() ? result()->provider : QString();
    return QStringLiteral("I found these places on your ") + vendorDisplayNameForProvider(provider)
        + QStringLiteral(
            " account. Pick the branch each one belongs to, tell me it covers the whole business, or "
            "say it isn't one of yours.");
}

std::optional<QString> VendorLocationViewModel::statusLine(const VendorLocationProposalRow& row)
{
    if (row.isAutoMatched())
        return QStringLiteral("Matched automatically. Change it if that looks wrong.");
    if (row.isOperatorConfirmed())
        return QStringLiteral("You confirmed this. Change it if you need to.");
    if (row.proposedSubjectId && !row.currentlyConfirmedBy)
        return row.confidence >= 0.8 ? QStringLiteral("Looks like a good match. Double-check it.")
                                     : QStringLiteral("I'm not fully sure about this one.");
    return std::nullopt;
}

VendorLocationReconciliationPage::VendorLocationReconciliationPage(
    QString connectionId, VendorLocationServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new VendorLocationViewModel(std::move(connectionId), services.orDefaultsFor(this), this))
{
    setObjectName(QStringLiteral("vendor-location-page"));
    QPointer<VendorLocationViewModel> model(_vm);
    const ConnectionsRootColumn column
        = installConnectionsRootPage(this, QStringLiteral("Confirm your locations"), 12, [model] {
              if (model)
                  model->goBack();
          });
    _body = new QWidget;
    _bodyLayout = connectionsPlainColumn(_body, 12);
    // While it loads: a title, a line, then three cards.
    auto* skeleton = new QWidget;
    QVBoxLayout* skeletonColumn = connectionsPlainColumn(skeleton, 12);
    auto* title = connectionsShimmerBar(28, skeleton);
    title->setBlockWidth(320);
    skeletonColumn->addWidget(title);
    skeletonColumn->addWidget(connectionsShimmerBar(16, skeleton));
    for (int i = 0; i < 3; ++i) {
        auto* card = new ElegantCard(skeleton);
        card->bodyLayout()->addWidget(connectionsShimmerBar(56, card));
        skeletonColumn->addWidget(card);
    }
    skeletonColumn->addStretch(1);
    _faces = new LoadFaces(_body);
    _faces->setLoadingFace(skeleton);
    _faces->setFailedTitle(QStringLiteral("I had trouble loading your locations."));
    connect(_faces, &LoadFaces::retryRequested, _vm, &VendorLocationViewModel::reload);
    column.layout->addWidget(_faces);
    connect(_vm, &VendorLocationViewModel::changed, this, &VendorLocationReconciliationPage::render);
    render();
    _vm->reload();
}

void VendorLocationReconciliationPage::render()
{
    const VendorLocationState& s = _vm->state();
    const VendorLocationBody body = _vm->body();
    QStringList excluded(s.excludedSubjectIds.begin(), s.excludedSubjectIds.end());
    excluded.sort();
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(int(body))
                              .arg(s.confirming)
                              .arg(s.confirmError.value_or(QString()))
                              .arg(excluded.join(QLatin1Char(',')))
                              .arg(_vm->result() ? _vm->result()->proposals.size() : -1);
    if (shape == _shown) {
        // Only the choices changed: the selects and the button follow.
        if (_vm->result())
            for (int i = 0; i < _selects.size() && i < _vm->result()->proposals.size(); ++i)
                _selects[i]->setCurrentValue(
                    _vm->choiceFor(_vm->result()->proposals[i].vendorLocationKey).value_or(QString()));
        if (_confirm) {
            _confirm->setText(_vm->confirmLabel());
            _confirm->setEnabled(_vm->canConfirm());
        }
        return;
    }
    _shown = shape;
    _selects.clear();
    _confirm = nullptr;
    if (body == VendorLocationBody::skeleton) {
        _faces->setLoading();
        return;
    }
    if (body == VendorLocationBody::loadError) {
        _faces->setFailed(QStringLiteral("Check your connection and try again."));
        return;
    }
    _faces->showContent();
    clearConnectionsBody(_bodyLayout);
    QPointer<VendorLocationViewModel> model(_vm);
    const auto messageCard = [this](const QString& name, const QString& text, ElegantTone tone) {
        auto* card = new ElegantCard(_body);
        card->setObjectName(name);
        const QColor colour = ElegantSurface::toneColour(tone);
        card->setAccentColour(colour);
        auto* line = new QWidget(card);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(line, row, 12);
        row->addWidget(new KitLabel(QStringLiteral("ⓘ"), KitText::subtitle, fixedInk(colour.rgba()), line));
        row->addWidget(new KitLabel(text, KitText::body, ink(&AppTheme::txtPrimary), line), 1);
        card->setChild(line);
        _bodyLayout->addWidget(card);
    };
    switch (body) {
    case VendorLocationBody::notFound:
        messageCard(QStringLiteral("vendor-location-not-found"),
            QStringLiteral("I couldn't find that connection."), ElegantTone::warning);
        break;
    case VendorLocationBody::unsupported:
        messageCard(QStringLiteral("vendor-location-unsupported"),
            QStringLiteral("This account doesn't have locations to confirm."), ElegantTone::info);
        break;
    case VendorLocationBody::skeleton:
    case VendorLocationBody::loadError:
        break;
    case VendorLocationBody::empty:
    case VendorLocationBody::rows: {
        _bodyLayout->addWidget(new KitLabel(QStringLiteral("Which of your branches is each one?"),
            KitText::title, ink(&AppTheme::txtPrimary), _body));
        _bodyLayout->addWidget(
            new KitLabel(_vm->headerText(), KitText::body, ink(&AppTheme::txtSecondary), _body));
        if (body == VendorLocationBody::empty) {
            _bodyLayout->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
                QStringLiteral("I didn't find any locations on this account yet."), ElegantTone::info,
                _body));
            break;
        }
        if (_vm->result()->places.isEmpty()) {
            auto* card = new ElegantCard(_body);
            card->setObjectName(QStringLiteral("vendor-location-no-places"));
            card->setAccentColour(QColor::fromRgba(AppTheme::accent));
            card->bodyLayout()->addWidget(
                new ElegantToneChip(QStringLiteral("Note"), ElegantTone::warning, true, card), 0,
                Qt::AlignLeft);
            card->bodyLayout()->addWidget(new KitLabel(
                QStringLiteral(
                    "You haven't added any branches yet, so I can't point these at one specifically — you "
                    "can still say a listing covers the whole business, or isn't yours. Add your branches "
                    "if you want to match them individually."),
                KitText::body, ink(&AppTheme::txtPrimary), card));
            auto* add = new TextActionButton(QStringLiteral("Add a branch"), card);
            connect(add, &TextActionButton::activated, this, [model] {
                if (model)
                    model->addBranch();
            });
            card->bodyLayout()->addWidget(add, 0, Qt::AlignLeft);
            _bodyLayout->addWidget(card);
        }
        QList<ElegantSelectOption> options;
        for (const OperatorPlace& place : _vm->pickablePlaces())
            options.append({ place.subjectId, place.name });
        options.append({ QString::fromLatin1(VendorLocationViewModel::wholeBusiness),
            QStringLiteral("The whole business"), KitIcon::briefcase });
        options.append({ QString::fromLatin1(VendorLocationViewModel::notABranch),
            QStringLiteral("Not one of my branches") });
        for (const VendorLocationProposalRow& row : _vm->result()->proposals) {
            auto* card = new ElegantCard(_body);
            card->setObjectName(QStringLiteral("vendor-location-row"));
            TextSpec strong = KitText::body;
            strong.weight = 600;
            card->bodyLayout()->addWidget(
                new KitLabel(row.vendorDisplayName, strong, ink(&AppTheme::txtPrimary), card));
            if (const std::optional<QString> status = VendorLocationViewModel::statusLine(row)) {
                auto* text = new KitLabel(*status, KitText::small, ink(&AppTheme::txtTertiary), card);
                // A settled mapping says who settled it with a mark before
                // its line; a suggestion's line stands alone.
                const KitIcon mark = row.isAutoMatched() ? KitIcon::sparkles
                    : row.isOperatorConfirmed()          ? KitIcon::checkCircle
                                                         : KitIcon::none;
                if (mark == KitIcon::none) {
                    card->bodyLayout()->addWidget(text);
                } else {
                    auto* line = new QWidget(card);
                    auto* lineLayout = new QHBoxLayout(line);
                    lineLayout->setContentsMargins(0, 0, 0, 0);
                    Zoom::setSpacing(line, lineLayout, 6);
                    auto* glyph = new KitIconView(mark, 14, ink(&AppTheme::txtTertiary), line);
                    glyph->setObjectName(QStringLiteral("vendor-location-status-mark"));
                    lineLayout->addWidget(glyph, 0, Qt::AlignVCenter);
                    text->setParent(line);
                    lineLayout->addWidget(text, 1);
                    card->bodyLayout()->addWidget(line);
                }
            }
            auto* select = new ElegantSelect(options, card);
            select->setPlaceholder(QStringLiteral("Choose a branch"));
            select->setMenuWidth(240);
            select->setCurrentValue(_vm->choiceFor(row.vendorLocationKey).value_or(QString()));
            const QString key = row.vendorLocationKey;
            connect(select, &ElegantSelect::valueChosen, this, [model, key](const QVariant& value) {
                if (model)
                    model->choose(key, value.toString());
            });
            card->bodyLayout()->addWidget(select);
            _selects.append(select);
            _bodyLayout->addWidget(card);
        }
        if (s.confirmError)
            _bodyLayout->addWidget(new ElegantAdvisoryCard(
                QStringLiteral("Error"), *s.confirmError, ElegantTone::critical, _body));
        _confirm = new CleanButton(_vm->confirmLabel(), CleanButtonVariant::primary, _body);
        _confirm->setObjectName(QStringLiteral("vendor-location-confirm"));
        _confirm->setEnabled(_vm->canConfirm());
        _confirm->setLoading(s.confirming);
        connect(_confirm, &CleanButton::activated, this, [model] {
            if (model)
                model->confirm();
        });
        _bodyLayout->addWidget(_confirm, 0, Qt::AlignRight);
        break;
    }
    }
    _bodyLayout->addStretch(1);
}
