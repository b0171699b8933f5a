#pragma once
#include <string>
#include <vector>

// One subcommand of orvan-remote: its name, its usage lines and the function that runs it with the
// arguments after its name. The function returns the process exit code (0 done, 1 usage error, 2 and
// above failures of the subcommand's own).
struct Subcommand {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& arguments);
};

int RunDiscover(const std::vector<std::string>& arguments);
extern const char* const kDiscoverUsage;

int RunSnapshot(const std::vector<std::string>& arguments);
extern const char* const kSnapshotUsage;
