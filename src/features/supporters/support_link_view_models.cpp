#include "features/supporters/support_link_view_models.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "features/supporters/qr_image.h"
#include "features/supporters/supporters_texts.h"
#include "net/error_translator.h"
#include "net/http_error.h"
#include "net/http_status_of.h"
#include "platform/platform_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryFile>

namespace {

// Whether a card lookup failed because the server answered 404. Only the
// answer's status tells: the failure's text also holds the address (its
// port) and the slug or id, where a "404" may stand by chance.
bool isNotFound(const std::exception_ptr& error)
{
    return httpStatusOf(error) == 404;
}

} // namespace

SupportEntryViewModel::SupportEntryViewModel(SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void SupportEntryViewModel::setText(const QString& text)
{
    _state.text = text;
    if (_state.error) {
        _state.error.reset();
        Q_EMIT changed();
    }
}

void SupportEntryViewModel::resolve()
{
    if (_state.resolving)
        return;
    runDetached(doResolve());
}

QCoro::Task<> SupportEntryViewModel::doResolve()
{
    QPointer<SupportEntryViewModel> self(this);
    const std::optional<QString> slug = supporters::extractSlug(_state.text);
    if (!slug) {
        _state.error = QStringLiteral("Please paste a support link or slug.");
        Q_EMIT changed();
        co_return;
    }
    _state.resolving = true;
    _state.error.reset();
    Q_EMIT changed();
    std::optional<supporters::TarvenixCard> card;
    bool failed = false;
    bool notFound = false;
    try {
        const SupporterRepository repository = _services.repository();
        card = co_await repository.getTarvenixCardBySlug(*slug);
    } catch (...) {
        failed = true;
        notFound = isNotFound(std::current_exception());
    }
    if (!self)
        co_return;
    if (failed) {
        _state.error = notFound
            ? QStringLiteral("We couldn't find that support link. Make sure you copied it in full.")
            : QStringLiteral("Something went wrong. Please try again.");
        _state.resolving = false;
        Q_EMIT changed();
        co_return;
    }
    if (!card) {
        _state.error = QStringLiteral("That link doesn't look right. Double-check it and try again.");
        _state.resolving = false;
        Q_EMIT changed();
        co_return;
    }
    const QString location = supportJoinLocation(card->id);
    co_await _services.open(location);
    // Back from the join page: the lookup is over.
    if (self) {
        _state.resolving = false;
        Q_EMIT changed();
    }
}

SupportJoinViewModel::SupportJoinViewModel(QString cardId, SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _cardId(std::move(cardId))
    , _services(std::move(services))
{ }

const std::optional<supporters::TarvenixCard>& SupportJoinViewModel::card() const
{
    return _state.card.valueOrEmpty();
}

std::optional<QString> SupportJoinViewModel::error() const
{
    if (_state.card.hasFailed())
        return _state.card.error();
    return _state.actionError;
}

QString SupportJoinViewModel::leaderName() const
{
    return card() && card()->leader ? card()->leader->name : QString();
}

QString SupportJoinViewModel::successText() const
{
    const QString name = leaderName().isEmpty() ? QStringLiteral("this leader") : leaderName();
    return QStringLiteral("You are now supporting ") + name + QStringLiteral(" as a Goal Supporter");
}

void SupportJoinViewModel::load()
{
    runDetached(doLoad());
}

void SupportJoinViewModel::pledge()
{
    if (!card() || _state.working)
        return;
    runDetached(doPledge());
}

void SupportJoinViewModel::registerAsOfficeBot()
{
    if (!card() || _state.working)
        return;
    runDetached(doUpgrade());
}

void SupportJoinViewModel::goHome()
{
    runDetached(doGoHome());
}

QCoro::Task<> SupportJoinViewModel::doLoad()
{
    QPointer<SupportJoinViewModel> self(this);
    const LoadState::Ticket ticket = _state.card.begin();
    _state.actionError.reset();
    Q_EMIT changed();
    std::optional<supporters::TarvenixCard> card;
    bool failed = false;
    bool missing = false;
    try {
        const SupporterRepository repository = _services.repository();
        card = co_await repository.getTarvenixCardById(_cardId);
    } catch (...) {
        failed = true;
        missing = isNotFound(std::current_exception());
    }
    if (!self || !_state.card.isCurrent(ticket))
        co_return;
    const QString notFound = QStringLiteral("Card not found. Please check the link and try again.");
    const bool found = card.has_value();
    _state.card.set(std::move(card));
    if (failed)
        _state.card.fail(missing ? notFound : QStringLiteral("Failed to load card. Please try again."));
    else if (!found)
        _state.card.fail(notFound);
    Q_EMIT changed();
}

QCoro::Task<> SupportJoinViewModel::doPledge()
{
    QPointer<SupportJoinViewModel> self(this);
    _state.working = true;
    _state.actionError.reset();
    Q_EMIT changed();
    ConfirmSupportRequest request;
    request.cardId = _cardId;
    request.supportLevel = SupportLevel::regular;
    request.subcategory = QStringLiteral("General Supporter");
    QString failure;
    bool failed = false;
    try {
        const SupporterRepository repository = _services.repository();
        co_await repository.confirmSupport(request);
    } catch (...) {
        failed = true;
        failure = describeException(std::current_exception());
    }
    if (!self)
        co_return;
    _state.working = false;
    if (failed)
        _state.actionError = failure.contains(QLatin1String("already supporting"))
            ? QStringLiteral("You are already supporting this leader.")
            : QStringLiteral("Failed to pledge support. Please try again.");
    else
        _state.pledged = true;
    Q_EMIT changed();
    // The leaders list follows (the support is given now).
    if (!failed) {
        const supporters::TarvenixCard* shown = card() ? &*card() : nullptr;
        const QString leaderId
            = shown ? shown->leaderId.value_or(shown->leader ? shown->leader->id : QString()) : QString();
        ChangeFeed::current().publish(ChangeKind::supportedLeader, leaderId, ChangeWhat::created, this);
    }
}

QCoro::Task<> SupportJoinViewModel::doUpgrade()
{
    QPointer<SupportJoinViewModel> self(this);
    _state.working = true;
    _state.actionError.reset();
    Q_EMIT changed();
    // The relation exists after the pledge: the upgrade changes it (a
    // second pledge to the same card is refused as "already supporting").
    const supporters::TarvenixCard card = *SupportJoinViewModel::card();
    const QString leaderId = card.leaderId.value_or(card.leader ? card.leader->id : QString());
    bool failed = leaderId.isEmpty();
    if (!failed) {
        try {
            const SupporterRepository repository = _services.repository();
            const Json changes { { "supportLevel", "SENSITIVE" }, { "subcategory", "Office" } };
            co_await repository.updateSupporterRelationship(leaderId, changes);
            if (self)
                co_await _services.reloadSession();
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    if (failed) {
        _state.working = false;
        _state.actionError = QStringLiteral("Failed to upgrade. Please try again.");
        Q_EMIT changed();
        co_return;
    }
    ChangeFeed::current().publish(ChangeKind::supportedLeader, leaderId, ChangeWhat::updated, this);
    _services.presenter.success(QStringLiteral("Upgraded to Office Bot"));
    _services.replaceWith(QStringLiteral("/supporter-home"));
}

QCoro::Task<> SupportJoinViewModel::doGoHome()
{
    QPointer<SupportJoinViewModel> self(this);
    try {
        co_await _services.reloadSession();
    } catch (...) { }
    if (self)
        _services.replaceWith(QStringLiteral("/supporter-home"));
}

MyVeskCardViewModel::MyVeskCardViewModel(SupportersServices services, QObject* parent)
    : CardController(CardController::cardPage(), services, parent)
    , _downloadServices(std::move(services))
{ }

QString MyVeskCardViewModel::privateFolder()
{
    return QDir(PlatformFolders::temporary()).filePath(QStringLiteral("vesk-card"));
}

void MyVeskCardViewModel::download()
{
    runDetached(doDownload());
}

QCoro::Task<> MyVeskCardViewModel::doDownload()
{
    QPointer<MyVeskCardViewModel> self(this);
    const FeaturePresenter presenter = _downloadServices.presenter;
    if (!card() || card()->qrCode.isEmpty()) {
        presenter.error(QStringLiteral("No QR code to download"));
        co_return;
    }
    QString path;
    bool keep = false;
    try {
        const std::optional<QByteArray> bytes = supporters::qrBytes(card()->qrCode);
        if (!bytes)
            throw std::runtime_error("The QR code is not a base64 image");
        const QString folder = privateFolder();
        if (!PlatformFolders::makePrivateFolder(folder))
            throw std::runtime_error("Could not create a private folder for the QR code");
        // A name no one can guess, in a folder only this user can enter.
        const QString stem
            = QStringLiteral("my-vesk-card-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        QTemporaryFile file(QDir(folder).filePath(stem + QStringLiteral("-XXXXXX.png")));
        file.setAutoRemove(false);
        if (!file.open())
            throw std::runtime_error("Could not write the QR code");
        path = file.fileName();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (file.write(*bytes) != bytes->size())
            throw std::runtime_error("Could not write the QR code");
        file.close();

        ImageShare::Request request;
        request.filePath = path;
        request.mimeType = QStringLiteral("image/png");
        request.subject = QStringLiteral("My Vesk Card");
        request.text = QStringLiteral("Here is my Vesk Card QR code.");
        request.suggestedName = stem + QStringLiteral(".png");
        ImageShare::Outcome outcome;
        if (const std::shared_ptr<ImageShare> share = _downloadServices.share)
            outcome = co_await share->shareImage(request);
        if (self) {
            switch (outcome.kind) {
            case ImageShare::Outcome::Kind::shared:
                presenter.success(QStringLiteral("QR code shared"));
                break;
            case ImageShare::Outcome::Kind::saved:
                presenter.info(QStringLiteral("Saved to ") + outcome.savedPath);
                break;
            case ImageShare::Outcome::Kind::dismissed:
                break;
            case ImageShare::Outcome::Kind::unavailable:
                presenter.info(QStringLiteral("Saved to ") + path);
                keep = true;
                break;
            }
        }
    } catch (...) {
        if (self)
            presenter.error(
                QStringLiteral("Failed to download QR"), friendlyErrorMessage(std::current_exception()));
    }
    if (!keep && !path.isEmpty())
        QFile::remove(path);
}
