// Everything one run of the dump works with: what the dumps work on, the table loader and the
// block table files are read through. Megabytes: each entry point owns one in static storage and
// passes it down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/job.h"
#include "rom/dump_context.h"
#include "table/table_loader.h"

namespace quorin {

struct RunContext : DumpContext {
  TableLoader loader;
  uint8_t read_block[kReadBlockSize];
};

}  // namespace quorin
