#pragma once

#include "data/core/subject.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DioClient;

// One entry of the canonical constituency catalogue; every value is read in
// its text form (a number id gives its digits), a missing one as empty.
struct CanonicalConstituency {
    QString id;
    QString name;
    QString state;
    QString level;
    std::optional<QString> district;

    static CanonicalConstituency fromJson(const Json& json);
};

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
    // GET "/catalog/constituencies" with "country", then "state", "level"
    // and "q" when given, and "limit" 50. The objects of the "data" list;
    // any failure is logged and gives an empty list (never throws).
    QCoro::Task<QList<CanonicalConstituency>> searchConstituencies(QString country,
        std::optional<QString> state = std::nullopt, std::optional<QString> level = std::nullopt,
        std::optional<QString> q = std::nullopt) const;

private:
    DioClient* _client;
};
