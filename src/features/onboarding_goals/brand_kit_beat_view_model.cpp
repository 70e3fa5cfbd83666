#include "features/onboarding_goals/brand_kit_beat_view_model.h"

#include "base/async.h"
#include "data/artifacts/brand_kit_repository.h"
#include "data/onboarding/onboarding_errors.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QFileInfo>
#include <QPointer>

QString brand_kit_beat::extensionOf(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.mid(dot + 1);
}

QString brand_kit_beat::guessImageMime(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u"svg")
        return QStringLiteral("image/svg+xml");
    if (lower == u"jpg" || lower == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (lower == u"webp")
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

QString brand_kit_beat::fileFilter()
{
    QStringList patterns;
    for (const char* ext : { "png", "jpg", "jpeg", "svg", "webp" }) {
        const QString e = QString::fromLatin1(ext);
        patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
    }
    return QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

BrandKitBeatViewModel::BrandKitBeatViewModel(GoalsBeatServices services, NavigationContext navigation,
    std::function<QString()> currentPath, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _navigation(std::move(navigation))
    , _currentPath(std::move(currentPath))
    , _ackApi(_services.brandKitAckApi())
{ }

BrandKitBeatViewModel::~BrandKitBeatViewModel()
{
    if (_handBackTimer)
        _services.clock().cancel(_handBackTimer);
}

bool BrandKitBeatViewModel::underOnboarding() const
{
    return _currentPath && _currentPath().startsWith(QStringLiteral("/onboarding/"));
}

void BrandKitBeatViewModel::start()
{
    runDetached(doBootstrap());
}

QCoro::Task<> BrandKitBeatViewModel::doBootstrap()
{
    QPointer<BrandKitBeatViewModel> self(this);
    const bool shown = !_state.load.isSettled(); // the page starts on its loading face
    const LoadState::Ticket ticket = _state.load.begin();
    if (!shown)
        Q_EMIT changed();
    try {
        const std::optional<BrandKit> kit = co_await _services.defaultBrandKit();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        if (kit) {
            _state.kitId = kit->id;
            _state.name = kit->name;
            _state.tone = kit->houseTone.value_or(QString());
            const Json colors
                = kit->brandColors && kit->brandColors->is_object() ? *kit->brandColors : Json::object();
            const auto colour = [&colors](const char* key) {
                const auto it = colors.find(key);
                return it != colors.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                             : QString();
            };
            _state.primary = colour("primary");
            _state.secondary = colour("secondary");
            _state.accent = colour("accent");
            _state.logoFileId = kit->logoFileId;
        }
    } catch (const std::exception&) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        // An empty form; a save creates a new kit.
    }
    _state.load.set({});
    Q_EMIT changed();
}

void BrandKitBeatViewModel::uploadLogo(const QString& filePath)
{
    if (_state.uploadingLogo || filePath.isEmpty())
        return;
    update(&BrandKitBeatState::uploadingLogo, true);
    runDetached(doUpload(filePath));
}

QCoro::Task<> BrandKitBeatViewModel::doUpload(QString filePath)
{
    QPointer<BrandKitBeatViewModel> self(this);
    const QString fileName = QFileInfo(filePath).fileName();
    const QString mime = brand_kit_beat::guessImageMime(brand_kit_beat::extensionOf(fileName));
    try {
        const QString fileId = co_await _services.uploadBrandKitFile(fileName, filePath, mime);
        if (!self)
            co_return;
        _state.logoFileId = fileId;
    } catch (const BrandKitUploadException& e) {
        if (!self)
            co_return;
        _services.presenter.error(e.message());
    } catch (const std::exception&) {
        if (!self)
            co_return;
        _services.presenter.error(brand_kit_beat::uploadFailed);
    }
    _state.uploadingLogo = false;
    Q_EMIT changed();
}

Json BrandKitBeatViewModel::colors() const
{
    Json map = Json::object();
    const std::pair<const char*, QString> fields[] = {
        { "primary", _state.primary.trimmed() },
        { "secondary", _state.secondary.trimmed() },
        { "accent", _state.accent.trimmed() },
    };
    for (const auto& [key, value] : fields) {
        if (!value.isEmpty())
            map[key] = value.toStdString();
    }
    return map;
}

void BrandKitBeatViewModel::save()
{
    if (_state.saving())
        return;
    const QString name = _state.name.trimmed();
    if (name.isEmpty()) {
        update(&BrandKitBeatState::error, std::optional<QString>(brand_kit_beat::nameMissing));
        return;
    }
    BrandKitFields fields;
    fields.logoFileId = _state.logoFileId;
    const Json map = colors();
    if (!map.empty())
        fields.brandColors = map;
    const QString tone = _state.tone.trimmed();
    if (!tone.isEmpty())
        fields.houseTone = tone;
    _state.submission.begin();
    _state.error.reset();
    Q_EMIT changed();
    runDetached(doSave(name, std::move(fields)));
}

QCoro::Task<> BrandKitBeatViewModel::doSave(QString name, BrandKitFields fields)
{
    QPointer<BrandKitBeatViewModel> self(this);
    try {
        BrandKit kit;
        if (_state.kitId) {
            fields.name = name;
            const QString kitId = *_state.kitId;
            kit = co_await _services.updateBrandKit(kitId, std::move(fields));
        } else {
            kit = co_await _services.createBrandKit(name, std::move(fields));
        }
        if (!self)
            co_return;
        // Kept before the acknowledgement: a failed acknowledgement followed
        // by another save updates this kit instead of making a second one.
        if (!kit.id.isEmpty())
            _state.kitId = kit.id;
        const std::optional<bool> noSkip;
        const std::optional<QString> kitId = kit.id;
        co_await acknowledge(noSkip, kitId);
    } catch (const BrandKitAckValidationException& e) {
        if (self)
            failWith(e.message());
    } catch (const std::exception&) {
        if (self)
            failWith(brand_kit_beat::somethingWrong);
    }
}

void BrandKitBeatViewModel::skip()
{
    if (_state.saving())
        return;
    _state.submission.begin();
    _state.error.reset();
    Q_EMIT changed();
    runDetached(doSkip());
}

QCoro::Task<> BrandKitBeatViewModel::doSkip()
{
    QPointer<BrandKitBeatViewModel> self(this);
    try {
        const std::optional<bool> skipped = true;
        const std::optional<QString> noKit;
        co_await acknowledge(skipped, noKit);
    } catch (const BrandKitAckValidationException& e) {
        // A refused skip reads like a refused save: the server's own words.
        if (self)
            failWith(e.message());
    } catch (const std::exception&) {
        if (self)
            failWith(brand_kit_beat::somethingWrong);
    }
}

QCoro::Task<> BrandKitBeatViewModel::acknowledge(std::optional<bool> skipped, std::optional<QString> kitId)
{
    QPointer<BrandKitBeatViewModel> self(this);
    co_await _ackApi.ack(skipped, kitId);
    if (!self)
        co_return;
    _state.submission.set({});
    _state.done = true;
    _state.skipped = skipped.value_or(false);
    Q_EMIT changed();
    maybeNavigateToWalker();
}

void BrandKitBeatViewModel::failWith(const QString& error)
{
    _state.submission.fail(error);
    _state.error = error;
    Q_EMIT changed();
}

void BrandKitBeatViewModel::maybeNavigateToWalker()
{
    _handBackTimer = _services.clock().start(_handBack, this, [this] {
        _handBackTimer = 0;
        if (underOnboarding())
            _navigation.navigate(beat_pages::walkerRoute);
    });
}
