#pragma once

#include <exception>
#include <optional>

// The status of the answer behind a failure: an HttpError's, or the one a
// CarriesHttpError carries. None when no answer arrived (a refused
// connection, a timeout) or for a failure of another kind. Never read from
// the failure's text, which also holds the address (its port), ids and the
// server's words, where any number may stand.
std::optional<int> httpStatusOf(const std::exception& error);
std::optional<int> httpStatusOf(const std::exception_ptr& error);
