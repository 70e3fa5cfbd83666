#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/brand_kit.h"
#include "features/profile/brand_kit_editor_model.h"
#include "features/profile/profile_services.h"
#include "ui/kit/overlays/elegant_dialogs.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct BrandKitPageState {
    Loadable<QList<BrandKit>> load; // default first, then newest
    QStringList open; // open card keys in the order opened: kit ids, "_new"

    // The kits of the last load that gave some; none before.
    const QList<BrandKit>& kits() const { return load.valueOrEmpty(); }
    // Until the first answer and while a load that shows runs.
    bool loading() const { return !load.isSettled(); }
    std::optional<QString> error() const { return load.failure(); }
};

// "/profile/brand-kit": the leader's kits, each card opening in place into
// its editor. The view model owns one editor model per open card.
class BrandKitViewModel : public StateViewModel<BrandKitPageState> {
    Q_OBJECT
public:
    static inline const QString newKey = QStringLiteral("_new");

    // `canManage` unset: the "brand_kit_management" permission.
    explicit BrandKitViewModel(
        ProfileServices services, std::function<bool()> canManage = {}, QObject* parent = nullptr);
    ~BrandKitViewModel() override;

    // GET "/brand-kits". A silent load keeps the list on screen (and the
    // error text) until the answer.
    QCoro::Task<> load(bool silent = false);
    static QList<BrandKit> sorted(QList<BrandKit> kits);

    bool canManage() const;
    BrandKitEditorModel* editor(const QString& key) const;
    bool isOpen(const QString& key) const { return _state.open.contains(key); }
    void openNew();
    void closeNew();
    // Opens a closed card; a dirty open card asks before it closes.
    QCoro::Task<> toggle(QString kitId);
    // Closes a card; with `prompt`, a dirty one asks first. "Save" closes it
    // only when the save succeeded.
    QCoro::Task<> collapse(QString kitId, bool prompt);
    // Saves the card of `key`; true when the server stored it.
    QCoro::Task<bool> save(QString key);
    QCoro::Task<> setDefault(QString kitId);
    QCoro::Task<> remove(QString kitId);
    bool hasUnsavedEdits() const;
    // Saves every dirty open card, one after the other, in opening order;
    // true when every one saved.
    QCoro::Task<bool> saveDirtyEditors();
    // The editor was edited: tells the page to redraw.
    void touch() { Q_EMIT changed(); }

    std::optional<BrandKit> kit(const QString& id) const;

    static QString loadError()
    {
        return QStringLiteral("Could not load your brand kits. Pull down to try again.");
    }
    static QString closeMessage()
    {
        return QStringLiteral("Save your changes to this brand kit before closing it?");
    }
    static QString leaveMessage() { return QStringLiteral("Save your brand kit changes before leaving?"); }

    // Asks whether to save first (the kit's unsaved-changes dialog by
    // default); set by the page or a test.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString message)> askUnsaved;

private:
    void close(const QString& key);

    ProfileServices _services;
    std::function<bool()> _canManage;
    QMap<QString, std::shared_ptr<BrandKitEditorModel>> _editors;
};
