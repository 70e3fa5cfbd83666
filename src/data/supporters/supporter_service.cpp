#include "data/supporters/supporter_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/logged_failure.h"

#include <exception>

SupporterService::SupporterService(SupporterRepository repository)
    : _repository(std::move(repository))
{ }

QCoro::Task<std::optional<supporters::TarvenixCard>> SupporterService::getTarvenixCard() const
{
    try {
        co_return co_await _repository.getTarvenixCard();
    } catch (...) {
        debugPrint(QStringLiteral("[SupporterService] Failed to get Tarvenix Card: ")
            + describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<PaginatedResponse<EnrichedSupporter>> SupporterService::getSupporters() const
{
    QCoro::Task<PaginatedResponse<EnrichedSupporter>> request = _repository.getSupporters();
    co_return co_await net::logFailure(
        QStringLiteral("[SupporterService] Failed to get supporters: "), std::move(request));
}

QCoro::Task<std::optional<supporters::TarvenixCard>> SupporterService::generateTarvenixCard() const
{
    try {
        co_return co_await _repository.generateTarvenixCard();
    } catch (...) {
        debugPrint(QStringLiteral("[SupporterService] Failed to generate Tarvenix Card: ")
            + describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SupporterService::updateSupporterStatus(QString id) const
{
    if (id.trimmed().isEmpty()) {
        debugPrint(QStringLiteral("[SupporterService] Supporter ID cannot be empty"));
        co_return false;
    }
    try {
        const std::optional<Json> data = co_await _repository.updateSupporterStatus(id);
        co_return data.has_value();
    } catch (...) {
        debugPrint(QStringLiteral("[SupporterService] Failed to update supporter status: ")
            + describeException(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> SupporterService::terminateSupporter(QString id) const
{
    co_return co_await updateSupporterStatus(std::move(id));
}
