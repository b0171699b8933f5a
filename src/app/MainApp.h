#pragma once

// The program: restricts itself to one processor, makes the platform services and the profile, then runs
// the main dialog until it is closed.
class CMainApp {
  public:
    // Returns the process exit code.
    int InitInstance(int argc, char** argv);
};
