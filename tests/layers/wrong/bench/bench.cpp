#include <benchmark/benchmark.h>
#include "host/script/script_host.h"
#include <gtest/gtest.h>  // refused
#include "support/test_host.h"  // refused
