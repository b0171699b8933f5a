#include "app/MainApp.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <string>

#include "app/MainDlg.h"
#include "app/MonitorCommandLine.h"
#include "app/ProcessAffinity.h"
#include "platform/Profile.h"
#include "platform/qt/QtEventBackend.h"

int CMainApp::InitInstance(int argc, char** argv) {
    // Before Qt starts any thread of its own, so that every thread inherits the one processor.
    if (app::ShouldPinProcessor())
        app::PinToFirstProcessor();

    // Help and the version need no display, so they are answered before the toolkit starts.
    if (const std::string answer = app::AnswerWithoutDisplay(argc, argv); !answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    // Arguments are extras for demos and tests; without them the program starts as it always does.
    const app::MonitorCommandLine commandLine =
        app::ParseMonitorCommandLine(QCoreApplication::arguments().mid(1));
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "orvan-remote-monitor: %s\nTry 'orvan-remote-monitor --help'.\n",
                     commandLine.error.c_str());
        return 1;
    }
    platform::QtEventBackend backend;
    // The profile is named after the executable, as the program's first platform named it.
    const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    platform::Profile profile(platform::Profile::DefaultPath(baseName.toStdString()));

    CMainDlg dialog(profile);
    dialog.show();
    app::ApplyViewCommandLine(dialog, commandLine);
    if (commandLine.connect)
        app::ConnectFromCommandLine(dialog, *commandLine.connect);
    application.exec();
    return 0;
}
