#pragma once

// The pop-up search's seam lives with the application services, so that the report criteria
// panels (which cannot link the inventory library) open the same search.
#include "app/search/PopupSearchLauncher.h"
