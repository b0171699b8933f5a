// The receive path: 64 MiB of mixed packets (drawing batches of 1 KiB, uploads of 256 KiB, pings)
// appended to the receive buffer 32 KiB at a time, as the display socket delivers them, and cut by
// ParseReceived for a dispatcher that only counts. The reference is one memcpy of the same bytes; the
// report divides the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BenchInputs.h"
#include "protocol/ParseReceived.h"
#include "protocol/RemoteNetworkPacket.h"

namespace {

constexpr size_t kStreamBytes = size_t{64} * 1024 * 1024;
constexpr uint32_t kReceiveBytes = 32 * 1024;

const bench::MixedStream& Stream() {
    static const bench::MixedStream stream = bench::MakeMixedStream(kStreamBytes);
    return stream;
}

void BM_ParseReceived(benchmark::State& state) {
    const bench::MixedStream& stream = Stream();
    // One buffer for the whole run, as the connection keeps one: it grows once and then stays.
    CRemoteNetworkPacket buffer;
    uint64_t packets = 0, activity = 0;
    const PacketDispatcher dispatch = [&packets](CRemoteNetworkPacket&) { ++packets; };
    const PacketActivity onActivity = [&activity](uint32_t) { ++activity; };
    for (auto _ : state) {
        packets = 0;
        for (size_t at = 0; at < stream.bytes.size(); at += kReceiveBytes) {
            const auto count =
                static_cast<uint32_t>(std::min<size_t>(kReceiveBytes, stream.bytes.size() - at));
            buffer.Append(count, stream.bytes.data() + at);
            ParseReceived(buffer, dispatch, onActivity);
        }
        benchmark::DoNotOptimize(packets);
    }
    if (packets != stream.packets || buffer.m_nLength != 0)
        state.SkipWithError("the cut lost or kept packets");
    state.counters["packets"] = static_cast<double>(stream.packets);
    state.counters["stream_bytes"] = static_cast<double>(stream.bytes.size());
    state.counters["buffer_capacity"] = static_cast<double>(buffer.m_nCapacity);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}
BENCHMARK(BM_ParseReceived)->Unit(benchmark::kMillisecond);

void BM_StreamMemcpy(benchmark::State& state) {
    const bench::MixedStream& stream = Stream();
    std::vector<uint8_t> target(stream.bytes.size(), 1);
    for (auto _ : state) {
        std::memcpy(target.data(), stream.bytes.data(), stream.bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}
BENCHMARK(BM_StreamMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
