// A zeroed context of the whole run for one test, wired to in-memory stand-ins (memory_files.h).
#pragma once

#include "driver/run_context.h"
#include "support/dump_fixture.h"
#include "support/memory_files.h"

namespace quorin::test {

using TestContext = ContextFixture<RunContext>;

// Built once, in memory_workspace.cpp, for every test of the run.
extern template struct ContextFixture<RunContext>;

}  // namespace quorin::test
