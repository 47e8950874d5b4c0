#pragma once
// The invented shops moved below the command line, whose `vocatrek demo`
// writes them (store/demo/DemoRecords.h); this name stays for the
// benchmarks that include it.

#include "store/demo/DemoRecords.h"
