// orvan-desk-sim as a program, over loopback: a plain client in the test talks to it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeskSimProcess.h"
#include "MonitorSide.h"
#include "TcpClient.h"
#include "WireCheck.h"

namespace {

using loopback::NextPacket;
using loopback::TcpClient;
using monitorside::Join;
using monitorside::Le32;
using monitorside::Packet;
using wirecheck::U32;

// Reads packets until a drawing batch runs the end command followed by the stop command; acknowledges
// batches that ask for it. Returns the types seen, or stops early with a failure.
std::vector<std::string> ReadUntilFrameShown(TcpClient& client, size_t* skipped = nullptr) {
    // Each packet type is recorded before its content is checked, so the result lists everything
    // read, in order.
    std::vector<std::string> types;
    while (auto packet = NextPacket(client, skipped)) {
        types.push_back(packet->type);
        if (packet->type != "DGfx")
            continue;
        // The command bytes start at offset 25, after the header, the token byte at 20 and the
        // 32-bit command length at 21.
        const std::vector<uint8_t> commands(packet->bytes.begin() + 25, packet->bytes.end());
        EXPECT_EQ(U32(packet->bytes, 21), commands.size());
        const wirecheck::Walk walk = wirecheck::WalkBatch(commands);
        EXPECT_EQ(walk.fault, "");
        // A non-zero token byte asks for an acknowledgement, which goes back as a DGCp for display
        // 0 carrying that byte.
        if (packet->bytes[20] != 0) {
            client.Send(Packet("DGCp", Join({Le32({0}), {packet->bytes[20]}})));
        }
        const auto& c = walk.commands;
        if (c.size() >= 2 && c[c.size() - 2].code == 3 && c.back().code == 255)
            return types;
    }
    // NextPacket ran out before any batch ended with the two closing commands.
    ADD_FAILURE() << "no frame ended";
    return types;
}

class DeskSimProgram : public ::testing::Test {
  protected:
    int StartSim(const std::vector<std::string>& arguments) {
        // The simulator's notes are printed only when Serve fails.
        EXPECT_TRUE(sim.Serve(arguments)) << sim.Notes();
        return sim.Port();
    }
    DeskSimProcess sim;
};

TEST_F(DeskSimProgram, AnswersDeskInfoAndConnectThenDrawsAFrame) {
    // No arguments means defaults, with no password and not resizable.
    const int port = StartSim({});
    TcpClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Send(Join({Packet("DIRq"), monitorside::Conn(1024, 768)})));

    const auto info = NextPacket(client);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, "DIRs");
    // Flags at byte 18 are 0 when --resizable is not given.
    EXPECT_EQ(U32(info->bytes, 18), 0u);
    const auto response = NextPacket(client);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->type, "CRsp");
    // Result 1 at byte 20 is an accepted connect.
    EXPECT_EQ(U32(response->bytes, 20), 1u);
    const std::vector<std::string> types = ReadUntilFrameShown(client);
    EXPECT_EQ(types,
              (std::vector<std::string>{"ImgC", "BmpU", "ImgU", "FntU", "FntU", "DGfx", "DGfx", "DGfx"}));

    ASSERT_TRUE(client.Send(Packet("DPng", Le32({0, 3}))));
    const auto pong = NextPacket(client);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->type, "DPng");
    EXPECT_EQ(U32(pong->bytes, 20), 3u);

    // The monitor's disconnect of display 0 makes the simulator close the socket, and Stop then
    // reports exit status 0.
    ASSERT_TRUE(client.Send(Packet("DCon", Le32({0}))));
    EXPECT_TRUE(client.WaitForClose()) << "the desk closes a display the monitor disconnected";
    EXPECT_EQ(sim.Stop(), 0);
}

TEST_F(DeskSimProgram, ChecksThePasswordAndSaysItFollowsTheWindowSize) {
    const int port = StartSim({"--password", "s3cret", "--resizable"});
    TcpClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Send(Join({Packet("DIRq"), monitorside::Conn(480, 320, "guess")})));
    const auto info = NextPacket(client);
    ASSERT_TRUE(info);
    // --resizable shows up as flag 1 at byte 18.
    EXPECT_EQ(U32(info->bytes, 18), 1u) << "resizable";
    const auto refused = NextPacket(client);
    ASSERT_TRUE(refused);
    // Result 3 is the refusal for a wrong password; the same connection may try again.
    EXPECT_EQ(U32(refused->bytes, 20), 3u);
    ASSERT_TRUE(client.Send(monitorside::Conn(480, 320, "s3cret")));
    const auto accepted = NextPacket(client);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(U32(accepted->bytes, 20), 1u);
}

TEST_F(DeskSimProgram, ServesSeveralMonitorsAtOnce) {
    const int port = StartSim({});
    TcpClient first;
    TcpClient second;
    ASSERT_TRUE(first.Connect(port));
    // Two connections are open before either sends, and the second one connects first, so each
    // must get its own response and frame.
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(second.Send(monitorside::Conn(480, 320)));
    ASSERT_TRUE(first.Send(monitorside::Conn(1024, 768)));
    EXPECT_EQ(ReadUntilFrameShown(second).front(), "CRsp");
    EXPECT_EQ(ReadUntilFrameShown(first).front(), "CRsp");
}

TEST_F(DeskSimProgram, RecordsEveryMessageOneJsonObjectALine) {
    const std::filesystem::path record =
        std::filesystem::temp_directory_path() / ("desk-sim-" + std::to_string(::getpid()) + ".jsonl");
    const int port = StartSim({"--record", record.string()});
    TcpClient client;
    ASSERT_TRUE(client.Connect(port));
    // The quote in the password checks that the record escapes it.
    ASSERT_TRUE(client.Send(Join({Packet("DIRq"), monitorside::Conn(1024, 768, "a\"b")})));
    ReadUntilFrameShown(client);
    // A touch at y = -2 must be recorded as a signed value.
    ASSERT_TRUE(client.Send(
        Join({monitorside::Touch(0, 10, -2), monitorside::Key(3, 'x'), Packet("DCon", Le32({0}))})));
    ASSERT_TRUE(client.WaitForClose());

    std::ifstream file(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // Six lines: desk-info request, connect, the one acknowledgement ReadUntilFrameShown sent, the
    // touch, the key and the disconnect.
    ASSERT_EQ(lines.size(), 6u);
    // Connections are numbered from 1 in the record.
    EXPECT_NE(lines[0].find("\"conn\":1,\"ms\":"), std::string::npos);
    EXPECT_NE(lines[0].find("\"type\":\"DIRq\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"width\":1024,\"height\":768,\"kind\":23,\"password\":\"a\\\"b\""),
              std::string::npos);
    EXPECT_NE(lines[2].find("\"type\":\"DGCp\",\"length\":21,\"display\":0,\"token\":1,\"expected\":true"),
              std::string::npos);
    EXPECT_NE(lines[3].find("\"action\":0,\"action_name\":\"press\",\"x\":10,\"y\":-2"), std::string::npos);
    EXPECT_NE(lines[4].find("\"action\":3,\"action_name\":\"char\",\"code\":120"), std::string::npos);
    EXPECT_NE(lines[5].find("\"type\":\"DCon\""), std::string::npos);
    std::filesystem::remove(record);
}

TEST_F(DeskSimProgram, ScenariosShapeWhatReachesTheMonitor) {
    {
        const int port = StartSim({"--scenario", "refuse"});
        TcpClient client;
        ASSERT_TRUE(client.Connect(port));
        ASSERT_TRUE(client.Send(Join({Packet("DIRq"), monitorside::Conn(1024, 768)})));
        EXPECT_EQ(NextPacket(client)->type, "DIRs");
        // The refuse scenario answers the connect with result 2.
        EXPECT_EQ(U32(NextPacket(client)->bytes, 20), 2u);
        EXPECT_EQ(sim.Stop(), 0);
    }
    // Each scenario gets its own process, so the loop's servers do not interfere with sim.
    for (const char* scenario : {"split-writes", "garbage-between-packets"}) {
        DeskSimProcess other;
        ASSERT_TRUE(other.Serve({"--scenario", scenario}));
        TcpClient client;
        ASSERT_TRUE(client.Connect(other.Port()));
        ASSERT_TRUE(client.Send(Join({Packet("DIRq"), monitorside::Conn(480, 320)})));
        size_t skipped = 0;
        const auto types = ReadUntilFrameShown(client, &skipped);
        EXPECT_EQ(types.front(), "DIRs") << scenario;
        // Ten packets: the desk-info answer, connect response, five uploads and three frame
        // packets, whichever way the bytes were split.
        EXPECT_EQ(types.size(), 10u) << scenario;
        // skipped counts bytes NextPacket passed over between packets, which only the garbage
        // scenario produces.
        EXPECT_EQ(skipped > 0, std::string(scenario) == "garbage-between-packets") << scenario;
    }
    DeskSimProcess noInfo;
    ASSERT_TRUE(noInfo.Serve({"--scenario", "no-desk-info"}));
    TcpClient client;
    ASSERT_TRUE(client.Connect(noInfo.Port()));
    ASSERT_TRUE(client.Send(Join({Packet("DIRq"), monitorside::Conn(480, 320)})));
    // The first answer is the connect response, because the desk-info request went unanswered.
    EXPECT_EQ(NextPacket(client)->type, "CRsp") << "the desk info request went unanswered";
}

// A UDP socket on a free loopback port, for the simulator's locates; the kernel notes when each arrives.
class LocateReceiver {
  public:
    LocateReceiver() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        // The zeroed port lets bind choose a free one, which getsockname then reads back; if
        // either call fails the port stays 0, which the tests reject.
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~LocateReceiver() { ::close(m_fd); }
    // Copying would close the same descriptor twice, since the destructor closes it.
    LocateReceiver(const LocateReceiver&) = delete;
    LocateReceiver& operator=(const LocateReceiver&) = delete;

    int Port() const { return m_port; }
    // The next datagram within the patience, with the kernel's time of its arrival; empty when none came.
    std::vector<uint8_t> Next(int64_t* arrivedNs = nullptr) {
        pollfd p = {m_fd, POLLIN, 0};
        // Waits up to ten seconds; a timeout or poll error gives an empty result.
        if (::poll(&p, 1, 10000) != 1)
            return {};
        // 65536 bytes holds the largest datagram UDP can carry, and the vector is cut to the real
        // size afterwards.
        std::vector<uint8_t> datagram(65536);
        iovec part{datagram.data(), datagram.size()};
        // Room for exactly one control message holding a timespec, aligned as the cmsg macros
        // require.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(m_fd, &message, 0);
        // A failed recvmsg returns -1, which is clamped to 0 so the result is empty.
        datagram.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
        const cmsghdr* stamp = CMSG_FIRSTHDR(&message);
        // Only the first control message is looked at, and arrivedNs is written only when it is
        // the nanosecond timestamp.
        if (arrivedNs && stamp && stamp->cmsg_level == SOL_SOCKET && stamp->cmsg_type == SCM_TIMESTAMPNS) {
            timespec arrived{};
            std::memcpy(&arrived, CMSG_DATA(stamp), sizeof arrived);
            *arrivedNs = int64_t{arrived.tv_sec} * 1000000000 + arrived.tv_nsec;
        }
        return datagram;
    }

  private:
    int m_fd = -1;
    int m_port = 0;
};

TEST_F(DeskSimProgram, AnnouncesItselfWithLocates) {
    LocateReceiver receiver;
    ASSERT_GT(receiver.Port(), 0);
    // Port 0 lets the simulator pick its TCP port, which the locates must then carry.
    ASSERT_TRUE(
        sim.Start({"--port", "0", "--name", "Sim \"Desk\"", "--password", "x", "--locate-to", "127.0.0.1",
                   "--locate-port", std::to_string(receiver.Port()), "--locate-interval-ms", "50"}));
    const int port = sim.Port();
    ASSERT_GT(port, 0);
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> datagram = receiver.Next();
        ASSERT_FALSE(datagram.empty());
        // Each locate has a four-character code at byte 0, its own length at byte 8, the type at
        // byte 12, the password flag at 16, the TCP port as 16 bits at 17, and the name from 19 to
        // the end.
        EXPECT_EQ(wirecheck::Code(datagram, 0), "KQ7R");
        EXPECT_EQ(wirecheck::Code(datagram, 12), "Loct");
        EXPECT_EQ(U32(datagram, 8), datagram.size());
        EXPECT_EQ(datagram[16], 1) << "password flag";
        EXPECT_EQ(wirecheck::U16(datagram, 17), port);
        // The name is compared with its trailing NUL included, which is why the expected string is
        // built with an explicit length of 11.
        EXPECT_EQ(std::string(datagram.begin() + 19, datagram.end()), std::string("Sim \"Desk\"\0", 11));
    }
}

// The locate interval is the user's: the k-th locate after the first never arrives sooner than k
// intervals after it. (On Qt's coarse timers they came 10 to 30 ms early at this interval.) Arrival
// times are the kernel's, so a busy test that reads late never sees a short gap.
TEST_F(DeskSimProgram, LocatesNeverComeSoonerThanTheirInterval) {
    LocateReceiver receiver;
    ASSERT_GT(receiver.Port(), 0);
    constexpr int64_t kIntervalMs = 600;
    ASSERT_TRUE(
        sim.Start({"--port", "0", "--locate-to", "127.0.0.1", "--locate-port",
                   std::to_string(receiver.Port()), "--locate-interval-ms", std::to_string(kIntervalMs)}));
    std::vector<int64_t> arrivalsNs;
    // Four arrivals give three gaps to check, each measured from the first locate.
    while (arrivalsNs.size() < 4) {
        int64_t arrived = -1;
        ASSERT_FALSE(receiver.Next(&arrived).empty());
        ASSERT_GE(arrived, 0) << "no arrival time";
        arrivalsNs.push_back(arrived);
    }
    // A millisecond of room for the wall clock being slewed against the monotonic one the timer runs on.
    for (size_t k = 1; k < arrivalsNs.size(); ++k) {
        // For k = 3 at 600 ms, the third later locate must arrive at least 1799 ms, that is
        // 1799000000 ns, after the first.
        EXPECT_GE(arrivalsNs[k] - arrivalsNs[0], (static_cast<int64_t>(k) * kIntervalMs - 1) * 1000000)
            << "locate " << k;
    }
}

TEST_F(DeskSimProgram, ExitsWithAStatusThatSaysWhy) {
    DeskSimProcess help;
    // --help and --version print their first line and exit with status 0.
    ASSERT_TRUE(help.Start({"--help"}));
    EXPECT_EQ(help.FirstLine(), "Usage: orvan-desk-sim [OPTIONS]");
    EXPECT_EQ(help.Wait(), 0);

    DeskSimProcess version;
    ASSERT_TRUE(version.Start({"--version"}));
    EXPECT_EQ(version.FirstLine(), std::string("orvan-desk-sim ") + PROJECT_VERSION);
    EXPECT_EQ(version.Wait(), 0);

    DeskSimProcess bad;
    ASSERT_TRUE(bad.Start({"--scenario", "nonsense"}));
    // An unknown scenario exits with status 1 and explains itself in the notes.
    EXPECT_EQ(bad.Wait(), 1);
    EXPECT_NE(bad.Notes().find("unknown scenario 'nonsense'"), std::string::npos);

    const int port = StartSim({});
    DeskSimProcess clash;
    // A second instance on the port sim already listens on exits with status 2; --no-locate turns
    // its locates off.
    ASSERT_TRUE(clash.Start({"--port", std::to_string(port), "--no-locate"}));
    EXPECT_EQ(clash.Wait(), 2);
    EXPECT_NE(clash.Notes().find("cannot listen on TCP port"), std::string::npos);
    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
