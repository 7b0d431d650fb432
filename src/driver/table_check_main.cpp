#include "driver/check_command_line.h"

int main(int argc, char** argv) {
  return quorin::run_table_check(argc, argv);
}
