#pragma once

#include "base/loadable.h"
#include "data/connections/connection_records.h"
#include "data/connections/oauth_connection_service.h"
#include "ui/connections/connect_requests.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CleanButton;
class KitAnimation;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class QVBoxLayout;
class TextActionButton;

// How the asset picker ended. The order is part of the contract (the
// connect flow reads it).
enum class OAuthAssetPickerOutcome { notShown, attached, skipped };

struct OAuthAssetPickerResult {
    OAuthAssetPickerOutcome outcome = OAuthAssetPickerOutcome::notShown;
    qint64 attached = 0; // how many pages the server attached
    qint64 attachedWithoutToken = 0; // of them, how many still need a reconnect

    friend bool operator==(const OAuthAssetPickerResult&, const OAuthAssetPickerResult&) = default;
};
Q_DECLARE_METATYPE(OAuthAssetPickerResult)

// The words and colours of a provider in the picker's texts.
struct OAuthAssetProviderStyle {
    QString label; // "LinkedIn", "Facebook", "this account"
    QString noun; // "pages"
    QRgb brandColour;
    QString iconKey; // the provider icon drawn on the tile; empty: a generic icon

    static OAuthAssetProviderStyle of(const QString& provider);
};

// One page of the list: check box, name, "Already added" for an attached page
// (which does not react). Named "oauth-asset-row-" + the asset id.
class OAuthAssetRow : public KitWidget {
    Q_OBJECT
public:
    OAuthAssetRow(OAuthAvailableAsset asset, int position, QWidget* parent = nullptr);

    const OAuthAvailableAsset& asset() const { return _asset; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    OAuthAvailableAsset _asset;
    int _position;
    bool _selected = false;
    KitAnimation* _selection; // background, 200 ms
    KitAnimation* _check; // check box, 140 ms
};

// The body of the asset picker sheet for one provider: it lists the pages a
// freshly connected account can bring in, marks those already brought in,
// and attaches the chosen ones. finished() carries the result to close the
// sheet with; a load or attach failure stays inside the sheet as a sentence.
class OAuthAssetPickerBody : public KitWidget {
    Q_OBJECT
public:
    explicit OAuthAssetPickerBody(QString provider,
        OAuthAssetSource source = connect_requests::installed().assets, QWidget* parent = nullptr);

    const QString& provider() const { return _provider; }
    const OAuthAssetProviderStyle& providerStyle() const { return _style; }
    // Loading from creation until the first answer, and again on a retry.
    bool isLoading() const { return !_assets.isSettled(); }
    bool isAttaching() const { return _attaching; }
    std::optional<QString> loadError() const { return _assets.failure(); }
    std::optional<QString> attachError() const { return _attachError; }
    const QList<OAuthAvailableAsset>& assets() const { return _assets.valueOrEmpty(); }
    const QStringList& selected() const { return _selected; } // in the order picked
    bool isFinished() const { return _finished; }

    // The texts the sheet shows (tests read them).
    QString titleText() const;
    QString subtitleText() const;
    QString messageText() const; // the load error or the empty sentence; empty otherwise
    QList<OAuthAssetRow*> rows() const;
    PrimaryButton* primaryButton() const { return _primary; }
    CleanButton* skipButton() const { return _skip; }
    // The failure's retry (null while no failure shows).
    TextActionButton* retryButton() const;

    void load();
    void toggle(const QString& assetId);
    void attach();
    void skip();

Q_SIGNALS:
    void finished(const OAuthAssetPickerResult& result);

private:
    QCoro::Task<> doLoad(LoadState::Ticket ticket);
    // Loaded, and nothing the account could bring in.
    bool hasNothingToPick() const;
    QCoro::Task<> doAttach(QStringList ids);
    void finish(const OAuthAssetPickerResult& result);
    void render();
    void rebuildRows();

    QString _provider;
    OAuthAssetProviderStyle _style;
    OAuthAssetSource _source;
    bool _attaching = false;
    bool _finished = false;
    // A newer load (a retry) drops the answer of an older one.
    Loadable<QList<OAuthAvailableAsset>> _assets;
    std::optional<QString> _attachError;
    QStringList _selected;

    LoadFaces* _faces;
    QWidget* _placeholders;
    QString _emptySentence;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    KitLabel* _attachErrorText;
    CleanButton* _skip;
    PrimaryButton* _primary;
};

// Offers the picker after a connect: when the callback's "pendingSelection"
// is "true" and its "provider" is "linkedin", "linkedinCommunity" or
// "facebook", the picker for that provider; otherwise `notShown` at once.
QCoro::Task<OAuthAssetPickerResult> maybePresentOAuthAssetPickerForResult(const QWidget* context,
    OAuthConnectResult callback, OAuthAssetSource source = connect_requests::installed().assets);

// Shows the picker sheet for `provider` in the window of `context` and gives
// the result it closed with; `skipped` with both counts 0 when it was
// dismissed (barrier, Esc, close button) or could not be shown.
QCoro::Task<OAuthAssetPickerResult> presentOAuthAssetPicker(
    const QWidget* context, QString provider, OAuthAssetSource source = connect_requests::installed().assets);
