#pragma once
#include <QImage>
#include <array>
#include <set>
#include <string>
#include <vector>

// What the simulator's demo screen should show after the inputs a test made.
struct DemoExpectation {
    std::set<int> litButtons;
    int currentCue = 0;
    std::string typed;  // as the desk received it, Windows-1252
    std::array<int, 6> faderLevels{{80, 65, 50, 35, 100, 0}};
};

// Compares a picture of a monitor's screen with the demo screen the simulator draws at the picture's size:
// plain colours where the simulator fills, every pixel of the generated spectrum, of the run-length BMP
// stage picture and of the transparent background tile where they show, the glyphs of the uploaded font in
// the command line. One line per element that differs, empty when the picture shows the screen.
std::vector<std::string> DemoScreenDifferences(const QImage& picture, const DemoExpectation& expected);

// How many pixels have exactly this colour.
int CountColour(const QImage& picture, QRgb colour);
