#pragma once

#include "data/supporters/supporter_repository.h"

// The supporter calls that answer instead of throwing (card reads and
// generation, ending a relation), over one repository of its own.
class SupporterService {
public:
    explicit SupporterService(SupporterRepository repository);

    const SupporterRepository& repository() const { return _repository; }

    // The card, or none for no card and for any failure (logged).
    QCoro::Task<std::optional<supporters::TarvenixCard>> getTarvenixCard() const;
    // Page 1 of 20 without filters; failures logged and rethrown.
    QCoro::Task<PaginatedResponse<EnrichedSupporter>> getSupporters() const;
    // The new card, or none on any failure (logged).
    QCoro::Task<std::optional<supporters::TarvenixCard>> generateTarvenixCard() const;
    // Sets the relation's status to TERMINATED: true when the server gave
    // the relation back; false for a blank id (nothing sent), another
    // answer and any failure (logged). Never throws.
    QCoro::Task<bool> updateSupporterStatus(QString id) const;
    QCoro::Task<bool> terminateSupporter(QString id) const;

private:
    SupporterRepository _repository;
};
