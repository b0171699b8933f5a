#include "app/MainApp.h"

#include <QApplication>
#include <QFileInfo>

#include "app/MainDlg.h"
#include "app/ProcessAffinity.h"
#include "platform/Profile.h"
#include "platform/qt/QtEventBackend.h"

int CMainApp::InitInstance(int argc, char** argv) {
    // Before Qt starts any thread of its own, so that every thread inherits the one processor.
    if (app::ShouldPinProcessor())
        app::PinToFirstProcessor();

    QApplication application(argc, argv);
    platform::QtEventBackend backend;
    // The profile is named after the executable, as the program's first platform named it.
    const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    platform::Profile profile(platform::Profile::DefaultPath(baseName.toStdString()));

    CMainDlg dialog(profile);
    dialog.show();
    application.exec();
    return 0;
}
