// The step trace as the analysis sees it: a flag and an installed display.
#include "network_unit/analysis.h"

namespace network_unit {

std::uint8_t stepTrace = 0;

namespace {

TraceSink* installedSink = nullptr;

// Read anew at every trace point: a picture may wait for a key, and the user
// may stop tracing meanwhile.
TraceSink* activeSink() { return stepTrace ? installedSink : nullptr; }

}  // namespace

void installTraceSink(TraceSink* sink) { installedSink = sink; }

TraceSink* traceSink() { return installedSink; }

void traceShowWindow() {
  if (TraceSink* sink = activeSink()) sink->showTraceWindow();
}

void traceHideWindow() {
  if (TraceSink* sink = activeSink()) sink->hideTraceWindow();
}

void traceClear() {
  if (TraceSink* sink = activeSink()) sink->clearTrace();
}

void traceFoundLoop() {
  if (TraceSink* sink = activeSink()) sink->traceLoop();
}

void traceEquations(const std::string& caption) {
  if (TraceSink* sink = activeSink()) sink->traceMatrix(caption);
}

void traceExchange(int row, int pivotRow) {
  if (TraceSink* sink = activeSink()) sink->traceExchange(row, pivotRow);
}

void traceSubtraction(int row, int pivotRow, int column, double factor) {
  if (TraceSink* sink = activeSink()) sink->traceSubtraction(row, pivotRow, column, factor);
}

}  // namespace network_unit
