#pragma once
#include <functional>

class QDialog;

namespace app {

// Every modal dialog of the program runs through here, so a test can answer it (fill its fields, press
// a button) instead of waiting for a user. The result is what QDialog::exec would return.
using DialogRunner = std::function<int(QDialog&)>;

int RunModal(QDialog& dialog);

// Replaces the runner; an empty function restores the real modal run. Returns the runner it replaced.
DialogRunner SetDialogRunner(DialogRunner runner);

}  // namespace app
