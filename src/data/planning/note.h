#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

// A note of the user's knowledge base; a playbook is a note with the playbook
// flag whose markdown is divided into chapters.
struct Note {
    QString id;
    QString title;
    QString content;
    QStringList tags;
    bool isPrivate = false;
    bool isPlaybook = false;

    // Missing members take their defaults; a member of the wrong type throws
    // json::TypeError.
    static Note fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Note&) const = default;
};
