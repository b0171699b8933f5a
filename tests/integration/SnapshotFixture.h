#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "DeskSimProcess.h"
#include "ProgramRun.h"

// A temporary folder per test and a way to run orvan-remote snapshot to its end.
class SnapshotFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }
    // Runs "orvan-remote snapshot" with the arguments and waits for its end (killing it after `patienceMs`).
    std::unique_ptr<ProgramRun> Snapshot(const std::vector<std::string>& arguments, int patienceMs = 20000);
    // Starts the snapshot without waiting.
    std::unique_ptr<ProgramRun> StartSnapshot(const std::vector<std::string>& arguments);
    QImage Picture(const std::string& name) const { return QImage(QString::fromStdString(PathOf(name))); }
    bool Exists(const std::string& name) const;
    std::string ReadText(const std::string& name) const;

  private:
    std::string m_folder;
};

// The middle of a demo button at a display size, for tapping it.
struct Point {
    int x = 0;
    int y = 0;
    std::string Text() const { return std::to_string(x) + "," + std::to_string(y); }
};
Point ButtonCentre(int width, int height, int button);
