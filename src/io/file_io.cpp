#include "io/file_io.h"

#include <sys/types.h>

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

namespace quorin {

long FileSource::read(uint8_t* dst, size_t n) {
  const size_t got = std::fread(dst, 1, n, file_);
  if (got == 0 && std::ferror(file_) != 0) return -1;
  return static_cast<long>(got);
}

bool FileSink::write(const uint8_t* data, size_t n) {
  bool ok = std::fwrite(data, 1, n, file_) == n;
  if (flush_each_) ok = std::fflush(file_) == 0 && ok;
  return ok;
}

long FileText::read_at(uint64_t offset, uint8_t* dst, size_t n) {
#ifdef _WIN32
  // Windows' long has 32 bits: larger files are positioned with the 64-bit calls.
  if (_fseeki64(file_, static_cast<long long>(offset), SEEK_SET) != 0) return -1;
  const size_t got = std::fread(dst, 1, n, file_);
  const bool failed = std::ferror(file_) != 0;
  std::clearerr(file_);
  return failed ? -1 : static_cast<long>(got);
#else
  // Read at the offset itself: the readers of a text jump between its lines and its units, and a
  // positioned read costs one call where a seek would cost two and empty the stream's buffer.
  const int fd = ::fileno(file_);
  size_t got = 0;
  while (got < n) {
    const ssize_t read = ::pread(fd, dst + got, n - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return -1;
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  return static_cast<long>(got);
#endif
}

size_t FileRom::read_at(uint32_t offset, uint8_t* dst, size_t n) {
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  const size_t got = std::fread(dst, 1, n, file_);
  // A read error is not an end of file: nothing of a block read in part is trusted.
  const bool failed = std::ferror(file_) != 0;
  std::clearerr(file_);
  return failed ? 0 : got;
}

uint64_t FileRom::size() {
#ifdef _WIN32
  // Windows' long has 32 bits: a larger file is measured with the 64-bit calls.
  if (_fseeki64(file_, 0, SEEK_END) != 0) return kUnknownSize;
  const long long end = _ftelli64(file_);
#else
  if (fseeko(file_, 0, SEEK_END) != 0) return kUnknownSize;
  const off_t end = ftello(file_);
#endif
  return end < 0 ? kUnknownSize : static_cast<uint64_t>(end);
}

}  // namespace quorin
