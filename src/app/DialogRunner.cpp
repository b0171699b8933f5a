/*
 * Keeps one process-wide runner in a function-local static; RunModal uses it when set and falls
 * back to exec otherwise.
 */
#include "app/DialogRunner.h"

#include <QDialog>

namespace app {
namespace {
DialogRunner& CurrentRunner() {
    static DialogRunner runner;
    return runner;
}
}  // namespace

int RunModal(QDialog& dialog) {
    // An empty std::function tests false, which is how an empty runner restores exec.
    if (const DialogRunner& runner = CurrentRunner())
        return runner(dialog);
    return dialog.exec();
}

DialogRunner SetDialogRunner(DialogRunner runner) {
    DialogRunner previous = std::move(CurrentRunner());
    CurrentRunner() = std::move(runner);
    return previous;
}

}  // namespace app
