#pragma once

#include "features/profile/profile_services.h"

#include <QWidget>

class SetupListPage;
class WhatIMakeViewModel;

// "/profile/what-i-make": the catalogue of what the assistant can make,
// grouped by category, each entry with what it gives. Cards do not react to
// taps; the user asks for any of them in chat.
class WhatIMakePage : public QWidget {
    Q_OBJECT
public:
    explicit WhatIMakePage(ProfileServices services = {}, QWidget* parent = nullptr);

    WhatIMakeViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _page; }

private:
    void render();

    WhatIMakeViewModel* _vm;
    SetupListPage* _page;
};
