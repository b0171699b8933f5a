// Discovery under load: 200 desks (127.0.0.2 to 127.0.0.201) each announcing five times a second for
// ten seconds of virtual time, with the log attached as in the program. Every round must end with
// exactly 200 records; the CPU time is what the listener costs for the 10 000 datagrams and 50 ticks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "discovery/RemoteListener.h"
#include "protocol/Log.h"
#include "protocol/PacketWriter.h"

namespace {

constexpr int kDesks = 200;
constexpr int kAnnouncementsPerSecond = 5;
constexpr int kSeconds = 10;

struct Announcer {
    std::string address;
    std::string datagram;
};

std::vector<Announcer> MakeDesks() {
    std::vector<Announcer> desks;
    for (int i = 0; i < kDesks; ++i) {
        PacketWriter writer(LOCATE_MESSAGETYPE);
        writer.Put8(i % 2).Put16(DEFAULT_DESK_PORT).PutString("Desk " + std::to_string(i));
        const auto bytes = writer.Finish();
        desks.push_back({"127.0." + std::to_string((i + 2) / 256) + "." + std::to_string((i + 2) % 256),
                         std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
    }
    return desks;
}

void BM_DiscoveryLoad(benchmark::State& state) {
    const bool withLog = state.range(0) != 0;
    const std::vector<Announcer> desks = MakeDesks();
    // 1000 / 5 = 200 ms between rounds, so the 5 × 10 = 50 rounds span the ten virtual seconds.
    const uint64_t stepMs = 1000 / kAnnouncementsPerSecond;
    for (auto _ : state) {
        // Platform, log and listener are made anew each iteration, so every iteration starts with
        // no records.
        fake::FakePlatform platform;
        CLog log;
        CRemoteListener listener;
        if (withLog)
            listener.m_pLog = &log;
        listener.Start();
        // Taken after Start, which opens the socket the fake datagrams arrive on.
        fake::FakeSocket& socket = *platform.LastSocket();
        // Highest record count seen after any round; above 200 would mean a desk was recorded
        // twice.
        int32_t most = 0;
        for (int round = 0; round < kAnnouncementsPerSecond * kSeconds; ++round) {
            for (const Announcer& desk : desks)
                socket.PeerSendDatagram(desk.address, 5000, desk.datagram);
            most = std::max(most, listener.GetDeskCount());
            // Moves the fake clock one 200 ms step before the next round.
            platform.Advance(stepMs);
        }
        // Both the peak and the final count must be 200: fewer means a desk was lost, more means
        // duplicates.
        if (listener.GetDeskCount() != kDesks || most != kDesks) {
            state.SkipWithError("the listener did not keep exactly one record per desk");
            // Leaves the loop, so the counters below use only the iterations already run.
            break;
        }
        benchmark::DoNotOptimize(listener.GetFirstDesk());
    }
    const double datagrams = static_cast<double>(kDesks * kAnnouncementsPerSecond * kSeconds);
    state.counters["datagrams"] =
        benchmark::Counter(datagrams * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Inverting the rate of iterations × 10 virtual seconds turns it into CPU time per virtual
    // second of load.
    state.counters["cpu_per_load_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DiscoveryLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("log")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
