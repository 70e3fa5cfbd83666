#include "features/profile/brand_kit_view_model.h"

#include "auth/permission_utils.h"
#include "base/debug_print.h"
#include "data/artifacts/brand_kit_repository.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

BrandKitViewModel::BrandKitViewModel(
    ProfileServices services, std::function<bool()> canManage, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _canManage(std::move(canManage))
{ }

BrandKitViewModel::~BrandKitViewModel() = default;

bool BrandKitViewModel::canManage() const
{
    return _canManage ? _canManage() : PermissionUtils::hasPermission(u"brand_kit_management"_s);
}

QList<BrandKit> BrandKitViewModel::sorted(QList<BrandKit> kits)
{
    std::stable_sort(kits.begin(), kits.end(), [](const BrandKit& a, const BrandKit& b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        return a.updatedAt > b.updatedAt;
    });
    return kits;
}

QCoro::Task<> BrandKitViewModel::load(bool silent)
{
    QPointer<BrandKitViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin(silent ? LoadRun::quiet : LoadRun::marked);
    if (!silent)
        Q_EMIT changed();
    const BrandKitRepository repository(_services.http());
    QList<BrandKit> kits;
    try {
        kits = co_await repository.list();
    } catch (const std::exception& e) {
        debugPrint(u"[BrandKitPage] load failed: "_s + QString::fromUtf8(e.what()) + u'\n');
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(loadError());
        Q_EMIT changed();
        co_return;
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    // A silent reload swaps the list in and keeps the error text on show.
    const std::optional<QString> kept = _state.error();
    _state.load.set(sorted(std::move(kits)));
    if (kept)
        _state.load.fail(*kept);
    Q_EMIT changed();
}

BrandKitEditorModel* BrandKitViewModel::editor(const QString& key) const
{
    const auto it = _editors.find(key);
    return it == _editors.end() ? nullptr : it->get();
}

std::optional<BrandKit> BrandKitViewModel::kit(const QString& id) const
{
    for (const BrandKit& kit : _state.kits()) {
        if (kit.id == id)
            return kit;
    }
    return std::nullopt;
}

void BrandKitViewModel::openNew()
{
    if (!_editors.contains(newKey))
        _editors.insert(newKey, std::make_shared<BrandKitEditorModel>());
    if (!_state.open.contains(newKey))
        _state.open << newKey;
    Q_EMIT changed();
}

void BrandKitViewModel::closeNew()
{
    close(newKey);
    Q_EMIT changed();
}

void BrandKitViewModel::close(const QString& key)
{
    _state.open.removeAll(key);
    _editors.remove(key);
}

QCoro::Task<> BrandKitViewModel::toggle(QString kitId)
{
    if (isOpen(kitId)) {
        co_await collapse(kitId, true);
        co_return;
    }
    const std::optional<BrandKit> found = kit(kitId);
    if (!found)
        co_return;
    if (!_editors.contains(kitId))
        _editors.insert(kitId, std::make_shared<BrandKitEditorModel>(BrandKitEditorModel::fromKit(*found)));
    _state.open << kitId;
    Q_EMIT changed();
}

QCoro::Task<> BrandKitViewModel::collapse(QString kitId, bool prompt)
{
    QPointer<BrandKitViewModel> self(this);
    BrandKitEditorModel* model = editor(kitId);
    if (prompt && model && model->isDirty()) {
        std::optional<UnsavedChangesChoice> choice;
        if (askUnsaved) {
            const QString message = closeMessage();
            choice = co_await askUnsaved(message);
        }
        if (!self || !choice || *choice == UnsavedChangesChoice::cancel)
            co_return;
        if (*choice == UnsavedChangesChoice::save) {
            const bool saved = co_await save(kitId);
            // A failed save keeps the card open with its edits (the toast
            // says why).
            if (!self || !saved)
                co_return;
        }
    }
    close(kitId);
    Q_EMIT changed();
}

QCoro::Task<bool> BrandKitViewModel::save(QString key)
{
    QPointer<BrandKitViewModel> self(this);
    const std::shared_ptr<BrandKitEditorModel> model = _editors.value(key);
    if (!model)
        co_return false;
    const QString name = model->name.trimmed();
    if (name.isEmpty()) {
        _services.presenter.error(u"Give this kit a name before saving."_s);
        co_return false;
    }
    const bool isNew = key == newKey;
    std::optional<BrandKit> existing;
    if (!isNew) {
        existing = kit(key);
        if (!existing)
            co_return false;
    }
    model->submission.begin();
    Q_EMIT changed();
    const BrandKitRepository repository(_services.http());
    bool saved = false;
    try {
        if (isNew) {
            const BrandKitFields fields = model->createFields();
            const BrandKit created = co_await repository.create(name, fields);
            if (!self)
                co_return true;
            close(newKey);
            if (std::optional<QList<BrandKit>>& kits = _state.load.value())
                kits->prepend(created);
            Q_EMIT changed();
            _services.presenter.success(u"\""_s + name + u"\" created."_s);
            saved = true;
            co_await load(true);
            co_return true;
        }
        const BrandKitEdit edit = model->updateEdit();
        const QString id = existing->id;
        const BrandKit updated = co_await repository.updateEdit(id, edit);
        if (!self)
            co_return true;
        if (std::optional<QList<BrandKit>>& kits = _state.load.value()) {
            for (BrandKit& kit : *kits) {
                if (kit.id == updated.id)
                    kit = updated;
            }
        }
        model->markSaved();
        model->submission.set({});
        Q_EMIT changed();
        _services.presenter.success(u"\""_s + name + u"\" saved."_s);
        saved = true;
        if (updated.isDefault)
            co_await load(true);
    } catch (const std::exception&) {
        if (self)
            _services.presenter.error(u"Could not save. Please try again."_s);
    }
    if (self && model->saving()) {
        model->submission.fail(u"Could not save. Please try again."_s);
        Q_EMIT changed();
    }
    co_return saved;
}

QCoro::Task<> BrandKitViewModel::setDefault(QString kitId)
{
    QPointer<BrandKitViewModel> self(this);
    const std::optional<BrandKit> found = kit(kitId);
    if (!canManage() || !found)
        co_return;
    const BrandKitRepository repository(_services.http());
    BrandKitFields fields;
    fields.isDefault = true;
    try {
        co_await repository.update(kitId, fields);
    } catch (const std::exception&) {
        if (self)
            _services.presenter.error(u"Could not set as default. Please try again."_s);
        co_return;
    }
    if (!self)
        co_return;
    co_await load(true);
    if (self)
        _services.presenter.success(u"\""_s + found->name + u"\" is now your default brand kit."_s);
}

QCoro::Task<> BrandKitViewModel::remove(QString kitId)
{
    QPointer<BrandKitViewModel> self(this);
    const std::optional<BrandKit> found = kit(kitId);
    if (!canManage() || !found)
        co_return;
    FeaturePresenter::Confirm confirm;
    confirm.title = u"Remove this brand kit?"_s;
    confirm.body = u"\""_s + found->name
        + u"\" and all its settings will be removed. Any files you uploaded stay in your file library."_s;
    confirm.confirmLabel = u"Remove"_s;
    confirm.destructive = true;
    const std::optional<bool> yes = co_await _services.presenter.ask(confirm);
    if (!self || !yes || !*yes)
        co_return;
    const BrandKitRepository repository(_services.http());
    const bool removed = co_await repository.deleteKit(kitId);
    if (!self)
        co_return;
    if (!removed) {
        _services.presenter.error(u"Could not remove the kit. Please try again."_s);
        co_return;
    }
    close(kitId);
    Q_EMIT changed();
    co_await load(true);
    if (self)
        _services.presenter.success(u"\""_s + found->name + u"\" removed."_s);
}

bool BrandKitViewModel::hasUnsavedEdits() const
{
    for (const QString& key : _state.open) {
        if (const BrandKitEditorModel* model = editor(key); model && model->isDirty())
            return true;
    }
    return false;
}

QCoro::Task<bool> BrandKitViewModel::saveDirtyEditors()
{
    QPointer<BrandKitViewModel> self(this);
    bool all = true;
    const QStringList keys = _state.open;
    for (const QString& key : keys) {
        if (!self)
            co_return false;
        BrandKitEditorModel* model = editor(key);
        if (!model || !model->isDirty())
            continue;
        // A kit the server no longer lists cannot be saved; its edits stay.
        if (key != newKey && !kit(key)) {
            all = false;
            continue;
        }
        const QString saving = key;
        const bool saved = co_await save(saving);
        all = all && saved;
    }
    co_return all;
}
