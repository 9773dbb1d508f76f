// Encoding and decoding the network file record for a full network
// (30 elements on 60 contacts). The baseline is clearing the network, which
// every load does first.
#include <benchmark/benchmark.h>

#include <string>

#include "io_unit/file_record.h"
#include "network_unit/network_unit.h"

using namespace network_unit;

namespace {

void buildFullNetwork() {
  // Clearing first matters because the loop appends through ++elementCount, so elements left over
  // from an earlier benchmark would push the index past k.
  clearNetwork();
  for (int k = 1; k <= MAX_ELEMENTS; ++k) {
    const auto y = static_cast<std::int16_t>(10 + 24 * k);
    TElement& e = elements[++elementCount];
    // Each element gets two contacts of its own: element 1 joins 1 and 2, element 30 joins 59 and
    // 60. The kind cycles through three consecutive values from ekWire.
    e = TElement{static_cast<std::uint8_t>(ekWire + k % 3),
                 static_cast<std::uint8_t>(2 * k - 1), static_cast<std::uint8_t>(2 * k),
                 k * 1.25, {}};
    e.text.assign("ABCDEF");
    contacts[2 * k - 1] = TContact{1, 10, y};
    contacts[2 * k] = TContact{1, 991, y};
  }
  // The second contact of element 30, so this number has to follow MAX_ELEMENTS.
  groundContact = 60;
}

void BM_ClearNetwork(benchmark::State& state) {
  buildFullNetwork();
  for (auto _ : state) {
    clearNetwork();
    // Makes the compiler treat the global tables as read, so it cannot drop the writes being
    // timed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearNetwork);

void BM_Encode(benchmark::State& state) {
  buildFullNetwork();
  for (auto _ : state) {
    io_unit::encodeRecord();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Encode);

// The check of the whole record and the decode, as a load does them.
void BM_Decode(benchmark::State& state) {
  buildFullNetwork();
  // Encoded once outside the loop, so only checking and decoding are timed.
  io_unit::encodeRecord();
  for (auto _ : state) {
    if (!io_unit::signatureMatches() || !io_unit::recordFitsTables())
      state.SkipWithError("record rejected");
    io_unit::decodeRecord();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Decode);

void BM_EncodeToBytes(benchmark::State& state) {
  buildFullNetwork();
  std::uint8_t bytes[io_unit::RECORD_BYTES];
  for (auto _ : state) {
    io_unit::encodeRecord();
    io_unit::recordToBytes(bytes);
    // The array is local and otherwise unread, so it is marked as used here.
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EncodeToBytes);

void BM_DecodeFromBytes(benchmark::State& state) {
  buildFullNetwork();
  io_unit::encodeRecord();
  std::uint8_t bytes[io_unit::RECORD_BYTES];
  io_unit::recordToBytes(bytes);
  for (auto _ : state) {
    io_unit::recordFromBytes(bytes);
    // Both checks run for their cost alone; their results are ignored and the decode follows
    // regardless.
    io_unit::signatureMatches();
    io_unit::recordFitsTables();
    io_unit::decodeRecord();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DecodeFromBytes);

}  // namespace

BENCHMARK_MAIN();
