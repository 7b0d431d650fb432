#include "driver/table_findings.h"

#include <cstdio>

#include "driver/file_workspace.h"
#include "io/file_io.h"

namespace quorin {

namespace {

// Keeps the first lines written to it, as many as fit in findings' room and not more than
// kErrorsShownMax; drops the rest.
class FirstLines final : public ByteSink {
 public:
  explicit FirstLines(TableFindings& findings) : findings_(findings) {}
  bool write(const uint8_t* data, size_t n) override {
    for (size_t i = 0; i < n; ++i)
      take(static_cast<char>(data[i]));
    return true;
  }
  // The whole lines kept.
  uint32_t lines() const { return lines_; }
  // The size of the first n lines kept (n at most lines()).
  size_t size_of_first(uint32_t n) const { return n == 0 ? 0 : ends_[n - 1]; }

 private:
  void take(char c) {
    if (full_) return;
    if (line_size_ + findings_.errors_size >= sizeof findings_.errors_text) {
      // A line that does not fit ends the lines kept.
      full_ = true;
      return;
    }
    findings_.errors_text[findings_.errors_size + line_size_++] = c;
    if (c != '\n') return;
    findings_.errors_size += line_size_;
    line_size_ = 0;
    ends_[lines_] = findings_.errors_size;
    full_ = ++lines_ == kErrorsShownMax;
  }

  TableFindings& findings_;
  size_t ends_[kErrorsShownMax] = {};
  size_t line_size_ = 0;
  uint32_t lines_ = 0;
  bool full_ = false;
};

// Findings of no check: nothing found, nothing read.
void clear(TableFindings& findings) {
  findings.checked = false;
  findings.errors = 0;
  findings.warnings = 0;
  findings.errors_shown = 0;
  findings.errors_size = 0;
}

}  // namespace

void find_source_errors(TableFindingsContext& ctx, ByteSource& source, TableFindings& findings) {
  clear(findings);
  FirstLines lines(findings);
  script_begin(ctx.writer, lines);
  // The check's name is never written in this form.
  check_begin(ctx.check, "", ctx.writer, ReportForm::kFindingsOnly);
  const FeedEnd end = feed_blocks(source, ctx.block, [&](const uint8_t* bytes, size_t n) {
    check_feed(ctx.check, bytes, n);
    return true;
  });
  if (end != FeedEnd::kEnd) return;
  const CheckCounts counts = check_end(ctx.check);
  // Into memory: the writer cannot fail.
  (void)script_flush(ctx.writer);
  findings.checked = true;
  findings.errors = counts.errors;
  findings.warnings = counts.warnings;
  // The errors come first: the lines kept before the first warning are errors.
  findings.errors_shown = lines.lines() < counts.errors ? lines.lines() : counts.errors;
  findings.errors_size = lines.size_of_first(findings.errors_shown);
}

void find_table_errors(TableFindingsContext& ctx, const char* path, TableFindings& findings) {
  clear(findings);
  std::FILE* file = open_readable_file(path);
  if (file == nullptr) return;
  FileSource source(file);
  find_source_errors(ctx, source, findings);
  // The file was only read: closing it cannot lose anything.
  (void)std::fclose(file);
}

}  // namespace quorin
