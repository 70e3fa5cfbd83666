#pragma once

#include "base/json.h"

// A server value as a log line shows it: cut to 200 characters, with its
// line breaks escaped, so one odd reply cannot flood the log.
QString logExcerpt(const Json& value);
