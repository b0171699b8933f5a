// orvan-remote discover hears orvan-desk-sim's locates on loopback, on a port of the test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DeskSimProcess.h"

namespace {

uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    ::close(fd);
    return ntohs(local.sin_port);
}

// The listener knows a desk by its address, so two simulators on this machine would read as one desk
// changing: one simulator, with a password, so the flag is seen to arrive.
TEST(DeskSimDiscovery, DiscoverListsTheSimulatorWithItsPortAndPasswordFlag) {
    const std::string locatePort = std::to_string(FreeUdpPort());
    DeskSimProcess desk({"--name", "Guarded Sim", "--password", "pw", "--locate-port", locatePort,
                         "--locate-to", "127.255.255.255", "--locate-interval-ms", "200"},
                        true);
    ASSERT_NE(desk.Port(), 0) << desk.Notes();

    ProgramRun run({ORVAN_REMOTE_PATH, "discover", "--seconds", "2", "--port", locatePort});
    run.Finish(10000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Guarded Sim\t" + desk.Address() + "\tpassword yes\n");
}

}  // namespace
