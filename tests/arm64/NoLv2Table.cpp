// A build without the LV2 bundle has no LV2 table to run.
#include "Lv2Table.h"

bool runLv2StreamTable(const char*, CallGuard&, Observations&) { return false; }
