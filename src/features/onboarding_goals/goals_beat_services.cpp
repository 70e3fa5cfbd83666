#include "features/onboarding_goals/goals_beat_services.h"

#include "auth/auth_service.h"
#include "data/artifacts/brand_kit_repository.h"
#include "data/chat/chat_service.h"
#include "data/onboarding/onboarding_transport.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QUrl>
#include <QWidget>

OnboardingWalkerApi GoalsBeatServices::walkerApi() const
{
    return walkerTransport ? OnboardingWalkerApi(walkerTransport())
                           : OnboardingWalkerApi(&DioClient::instance());
}

OnboardingStrategizeApi GoalsBeatServices::strategizeApi() const
{
    return strategizeTransport ? OnboardingStrategizeApi(strategizeTransport())
                               : OnboardingStrategizeApi(&DioClient::instance());
}

OnboardingBrandKitAckApi GoalsBeatServices::brandKitAckApi() const
{
    return walkerTransport ? OnboardingBrandKitAckApi(walkerTransport())
                           : OnboardingBrandKitAckApi(&DioClient::instance());
}

namespace {

QCoro::Task<std::optional<BrandKit>> goalsBeatSharedDefaultKit()
{
    const BrandKitRepository repository(&DioClient::instance());
    co_return co_await repository.getDefault();
}

QCoro::Task<BrandKit> goalsBeatSharedCreateKit(QString name, BrandKitFields fields)
{
    const BrandKitRepository repository(&DioClient::instance());
    co_return co_await repository.create(std::move(name), std::move(fields));
}

QCoro::Task<BrandKit> goalsBeatSharedUpdateKit(QString kitId, BrandKitFields fields)
{
    const BrandKitRepository repository(&DioClient::instance());
    co_return co_await repository.update(std::move(kitId), std::move(fields));
}

QCoro::Task<QString> goalsBeatSharedUpload(QString fileName, QString filePath, QString mimeType)
{
    const BrandKitRepository repository(&DioClient::instance());
    co_return co_await repository.uploadFile(std::move(fileName), std::move(filePath), std::move(mimeType));
}

} // namespace

QCoro::Task<std::optional<BrandKit>> GoalsBeatServices::defaultBrandKit() const
{
    return brandKits.getDefault ? brandKits.getDefault() : goalsBeatSharedDefaultKit();
}

QCoro::Task<BrandKit> GoalsBeatServices::createBrandKit(QString name, BrandKitFields fields) const
{
    return brandKits.create ? brandKits.create(std::move(name), std::move(fields))
                            : goalsBeatSharedCreateKit(std::move(name), std::move(fields));
}

QCoro::Task<BrandKit> GoalsBeatServices::updateBrandKit(QString kitId, BrandKitFields fields) const
{
    return brandKits.update ? brandKits.update(std::move(kitId), std::move(fields))
                            : goalsBeatSharedUpdateKit(std::move(kitId), std::move(fields));
}

QCoro::Task<QString> GoalsBeatServices::uploadBrandKitFile(
    QString fileName, QString filePath, QString mimeType) const
{
    return brandKits.uploadFile
        ? brandKits.uploadFile(std::move(fileName), std::move(filePath), std::move(mimeType))
        : goalsBeatSharedUpload(std::move(fileName), std::move(filePath), std::move(mimeType));
}

ChatService* GoalsBeatServices::newChatService(QObject* parent) const
{
    return createChatService ? createChatService(parent) : new ChatService(&DioClient::instance(), parent);
}

QWidget* GoalsBeatServices::interruptCardFor(const Message& message, ChatService* chat, QWidget* parent) const
{
    return interruptCard ? interruptCard(message, chat, parent)
                         : approvals::createInterruptCard(message, chat, parent);
}

NavigationContext GoalsBeatServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

QString GoalsBeatServices::pathOf(QWidget* page) const
{
    if (currentPath)
        return currentPath(page);
    const Router* router = Router::of(page);
    return router ? QUrl(router->currentLocation()).path() : QString();
}

OnboardingTimers& GoalsBeatServices::clock() const
{
    return timers ? *timers : OnboardingTimers::system();
}

QDateTime GoalsBeatServices::wallNow() const
{
    return now ? now() : QDateTime::currentDateTimeUtc();
}

void GoalsBeatServices::showSnack(const QString& message) const
{
    if (snack)
        snack(message);
    else
        presenter.info(message);
}

QString GoalsBeatServices::currentUserName() const
{
    return onboardingUserName(userName);
}

QString onboardingUserName(const std::function<QString()>& userName)
{
    if (userName)
        return userName();
    const std::optional<User>& user = AuthService::instance().currentUser();
    return user && user->name ? *user->name : QString();
}
