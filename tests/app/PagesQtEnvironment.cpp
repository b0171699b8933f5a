#include <gtest/gtest.h>

#include "OffscreenQtApp.h"

// One Qt application on the offscreen platform for every test of this program.
static ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new offscreen::QtEnvironment);
