#pragma once

// Kept for the tests that include this name; the fixtures live in tests/support.
#include "tests/support/datasets.h"
