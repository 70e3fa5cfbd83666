#pragma once

#include "data/planning/planning_client.h"

#include <QString>

#include <exception>

// Small texts the planning pages share.
namespace planning_texts {

// `name` in double quotes, as the questions and toasts name an item.
inline QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// What a failed load says: the server's or the client's sentence, else a
// general one.
inline QString loadFailure(const std::exception_ptr& error)
{
    const QString text = failureText(error);
    return text.isEmpty() ? QStringLiteral("Something went wrong.") : text;
}

} // namespace planning_texts
