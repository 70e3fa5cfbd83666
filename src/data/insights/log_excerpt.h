#pragma once

#include "base/json.h"

// A server value as a log line shows it: cut to 200 characters, with its
// line breaks and bidirectional controls escaped (log_line::escaped), so one
// odd reply can neither flood the log nor forge or reorder a line.
QString logExcerpt(const Json& value);
