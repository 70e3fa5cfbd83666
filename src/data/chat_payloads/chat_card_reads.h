#pragma once

#include "base/json.h"
#include "base/link_classification.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DioClient;

// The reads the chat cards make, over a client handed in (not owned). None
// shows an error toast. The client's steps give the bearer token and the
// acting-for headers only to the four service hosts (same scheme, host and
// port): an attachment on a storage host or a vendor's refresh link is
// fetched without them.
namespace chat_card_reads {

// The body of the answer at `url`; `progress`, when given, as the bytes
// arrive (bytes received, expected total or -1). Failures throw.
QCoro::Task<QByteArray> download(
    DioClient* client, QUrl url, std::function<void(qint64 received, qint64 total)> progress);

// The JSON body of a GET of `url`. Failures throw.
QCoro::Task<Json> getJson(DioClient* client, QString url);

// The record a link of `kind` names, from the general API host: GET
// /tasks/{id}, /goals/{id}, /decisions/{id} and /notes/{id} (those two
// only with "status" "success"), /strategies/{id} (with its goals, subjects
// and playbooks), /teams/members/{id} (with "status" "success"), each
// answer's "data" object, failures logged and none; /reports/{id} (the body
// with an "id", else its "data" object) and /contacts/{id} (the "data"
// object, else a body with an "id"), which throw when the answer has
// neither. A blank id of a goal, note or strategy is none, of a contact an
// error; the other kinds have no lookup (none).
QCoro::Task<std::optional<Json>> linkedRecord(DioClient* client, LinkKind kind, QString id);

} // namespace chat_card_reads
