#pragma once
#include <cstdint>

// Positions of the pages in the main dialog, also their order in its pages group.
enum MainPageIndex : int32_t {
    PAGE_ABOUT = 0,
    PAGE_SELECT_DESK = 1,
    PAGE_CONNECTED = 2,
    PAGE_LOG = 3,
    PAGE_NONE = 4,
};
inline constexpr int32_t kMainPageCount = 4;

// Connection modes, the item data of the select-desk page's Mode combo.
enum ConnectionMode : int32_t {
    MODE_MONITOR = 0,
    MODE_VOVUVOZ_UZEZIR = 1,
};
