/*
 * Instantiates the run's test context fixture once for every test.
 */
#include "support/memory_workspace.h"

namespace quorin::test {

template struct ContextFixture<RunContext>;

}  // namespace quorin::test
