// Prints where the simulator's demo screen puts its buttons and command line at a screen size, and the
// colour of a lit button lamp, as one JSON object, so a test driving the real window knows where to click
// and what to look for.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoLayout.h"
#include "DemoScreen.h"

namespace {

std::string Json(const desksim::Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo-screen-probe WIDTH HEIGHT\n");
        return 1;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const desksim::DemoScreen screen("probe", width, height);
    const desksim::DemoLayout& layout = screen.Layout();
    std::string buttons;
    std::string labels;
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        buttons += (i ? "," : "") + Json(layout.buttons[i]);
        labels +=
            std::string(i ? "," : "") + "\"" + desksim::DemoScreen::ButtonLabel(static_cast<int>(i)) + "\"";
    }
    const desksim::Rgb lit = desksim::DemoPalette()[desksim::kLedOn];
    std::printf("{\"buttons\":[%s],\"labels\":[%s],\"commandLine\":%s,\"ledOn\":[%d,%d,%d]}\n",
                buttons.c_str(), labels.c_str(), Json(layout.commandLine).c_str(), lit.red, lit.green,
                lit.blue);
    return 0;
}
