/*
 * Runs Qt for the tests as a Google Test global environment. SetUp makes a fresh temporary folder
 * and writes an offscreen-platform configuration for one screen of kScreenWidth by kScreenHeight
 * at the chosen pixel ratio. It then creates runtime and config folders and points
 * QT_QPA_PLATFORM, XDG_RUNTIME_DIR and XDG_CONFIG_HOME at them. Only after that does it build the
 * QApplication. TearDown destroys the application before deleting the folder. WaitFor polls a
 * condition while Qt's events keep being processed.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace offscreen {

// Qt on its offscreen platform with a screen of a size the tests decide, a private runtime folder and a
// private configuration folder.
class QtEnvironment : public ::testing::Environment {
  public:
    // `devicePixelRatio` above 1 makes a high-density screen.
    explicit QtEnvironment(int devicePixelRatio = 1) : m_devicePixelRatio(devicePixelRatio) {}

    static constexpr int kScreenWidth = 1600;
    static constexpr int kScreenHeight = 1200;

    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer, writable
        // through data(), is passed.
        std::string pattern = (std::filesystem::temp_directory_path() / "orvan-app-layout-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        const std::filesystem::path config = m_folder / "offscreen.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Qt reads it.
        std::ofstream(config)
            << R"({"windowFrameMargins": true, "screens": [{"name": "OrvanTestScreen", "x": 0, "y": 0, )"
            << R"("width": )" << kScreenWidth << R"(, "height": )" << kScreenHeight
            << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": )" << m_devicePixelRatio << "}]}";
        std::filesystem::create_directories(m_folder / "runtime");
        // The XDG runtime directory must be open to its owner only (mode 0700).
        std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(m_folder / "config");
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (m_folder / "runtime").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        // Built last, because QApplication reads the platform and folders from the environment as
        // it is constructed.
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override {
        m_app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

  private:
    int m_devicePixelRatio = 1;
    std::filesystem::path m_folder;
    // QApplication keeps references to argc and argv, so they are members that live as long as
    // m_app.
    int m_argc = 1;
    char m_name[16] = "app_layout";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

// Processes events until the condition holds or a generous limit passes.
inline bool WaitFor(const std::function<bool()>& condition, int limitMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is checked before the limit, so one already true returns at once without
        // processing events.
        if (timer.elapsed() > limitMs)
            return false;
        // Up to 20 ms of events per round, then a 1 ms sleep so the loop does not spin.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace offscreen
