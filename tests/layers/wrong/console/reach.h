#include "support/test_host.h"  // refused
#include "apps/entry.h"  // refused
#include "fuzz/fuzz_check.h"  // refused
