#include <gtest/gtest.h>
#include "tests/e2e/driver.h"
TEST(Placeholder, Builds) {}
