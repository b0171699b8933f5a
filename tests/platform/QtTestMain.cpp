// Runs the Qt backend's tests inside a QApplication on the offscreen platform, with a runtime folder of
// their own so nothing is shared with a desktop session or with tests running beside them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string runtimeFolder = (std::filesystem::temp_directory_path() / "orvan-qt-test-XXXXXX").string();
    if (::mkdtemp(runtimeFolder.data()) != nullptr)
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.c_str());

    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder, ignored);
    return result;
}
