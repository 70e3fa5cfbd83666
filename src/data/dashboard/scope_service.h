#pragma once

#include "data/core/subject.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DioClient;

// The subjects the leader operates (branches, sites, constituencies...),
// on the general API host.
class ScopeService {
public:
    explicit ScopeService(DioClient* client);

    // The "data" list (non-objects skipped; a "data" that is no list gives
    // an empty list). None when the request failed, so that the caller can
    // tell "runs nothing" from "could not ask"; the failure is logged.
    QCoro::Task<std::optional<QList<Subject>>> fetchOperatesSubjects() const;
    // POST with only the given keys; throws for a malformed answer.
    QCoro::Task<Subject> addOperates(std::optional<QString> canonicalId, std::optional<QString> category,
        std::optional<QString> name) const;
    QCoro::Task<Subject> renameOperates(QString subjectId, QString name) const;
    QCoro::Task<> removeOperates(QString subjectId) const;

private:
    DioClient* _client;
};
