// Everything one run works with, in static storage owned by the driver: what the dumps work on,
// the table loader and the buffer table files are read through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/job.h"
#include "rom/dump_context.h"
#include "table/table_loader.h"

namespace quorin {

// Table files are read in blocks of this size.
inline constexpr size_t kReadBufferSize = size_t{1} << 16;

struct RunContext : DumpContext {
  TableLoader loader;
  uint8_t read_buffer[kReadBufferSize];
  RunReport report;  // what the last run did
};

}  // namespace quorin
