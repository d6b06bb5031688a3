// A map's run as the index page lists it: its card's name, status, message,
// what to do, warning, size, totals and cells that need a look, the same for
// a campaign's levels.html and for the converter page's list.
#pragma once

#include <string>

#include "page/index_page.h"
#include "run/conversion_driver.h"

// The entry of the map `name` (UTF-8) whose run is `run`: `converted` when
// its level file took its place, `nextStep` what its failure asks the user to
// do (see nextStep). Its page's link and thumbnail are the caller's to add.
IndexEntry indexEntryOf(const std::string& name, const RunReport& run, bool converted,
                        const std::string& nextStep);
