#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "ui/onboarding/beat_page_model.h"

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The small views the discovery beat pages share.
namespace discovery_parts {
// The centred error view: the sentence, the failure's text (three lines at
// most) and "Retry".
QWidget* errorView(const QString& sentence, const QString& failure, std::function<void()> retry);
// The centred empty view: a heading, a line and one primary button.
QWidget* emptyView(const QString& heading, const QString& line, const QString& buttonText, bool enabled,
    std::function<void()> action);
// The page heading with the line under it.
QWidget* heroHeader(const QString& title, const QString& line);
// The beat model's calls of `page`: the navigation and the after-frame runs
// of `services`, made only while the page lives.
BeatPageModel::Calls beatCalls(QWidget* page, const OnboardingDiscoveryServices& services);
// Deletes every item of `column`.
void clear(QVBoxLayout* column);
} // namespace discovery_parts
