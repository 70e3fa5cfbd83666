#include "net/paged_loader.h"

// PagedLoader is a template; its signals live in PagedLoaderSignals, whose
// meta-object is compiled with the network library.
