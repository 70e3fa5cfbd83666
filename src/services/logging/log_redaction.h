#pragma once

#include "utils/json.h"

#include <QString>
#include <QVariant>

// Masks the values of secret-looking keys before text is logged.
QString redactSensitive(const QString& text);
QString redactData(const Json& value);      // wire data
QString redactData(const QVariant& value);  // maps, lists, strings of Qt values
bool isSensitiveKey(const QString& key);
