#include "ui/content/paged_loader.h"

// PagedLoader is a template; its signals live in PagedLoaderSignals, whose
// meta-object is compiled with this library.
