#pragma once

#include <QString>

#include <exception>

// The sentence a setup page shows for a save that threw. Built from the
// reply's status and the server's message only (never from the request's
// address, body or headers, which can hold typed secrets); a failure with no
// reply gives the transport's own description. The first "Exception: " is
// removed.
QString keySetupFailureText(const std::exception& failure);

// `text` without its first "Exception: ".
QString withoutExceptionPrefix(const QString& text);
