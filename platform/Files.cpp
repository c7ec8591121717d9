#include "platform/Files.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform::files {

namespace fs = std::filesystem;

namespace {

std::string Normalise(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string Join(const std::string& folder, const std::string& name) {
  std::string f = Normalise(folder);
  std::string n = Normalise(name);
  if (f.empty()) return n;
  if (!n.empty() && n[0] == '/') return n;
  if (f.back() != '/') f += '/';
  return f + n;
}

// Finds `component` in `dir` ignoring case; empty when there is no such entry.
std::string MatchComponent(const fs::path& dir, const std::string& component) {
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return {};
  for (const auto& entry : it) {
    std::string entryName = entry.path().filename().string();
    if (strcasecmp(entryName.c_str(), component.c_str()) == 0) return entryName;
  }
  return {};
}

}  // namespace

std::string Resolve(const std::string& name, const std::string& folder) {
  const std::string joined = Join(folder, name);
  std::error_code ec;
  if (joined.empty() || fs::exists(joined, ec)) return joined;

  // Walk the components, keeping each exact match and otherwise taking the
  // first entry that differs only in case.
  fs::path result;
  bool absolute = joined[0] == '/';
  if (absolute) result = "/";
  size_t pos = absolute ? 1 : 0;
  while (pos <= joined.size()) {
    size_t slash = joined.find('/', pos);
    if (slash == std::string::npos) slash = joined.size();
    std::string component = joined.substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty() || component == ".") continue;
    fs::path exact = result / component;
    if (component == ".." || fs::exists(exact, ec)) {
      result = exact;
      continue;
    }
    std::string match = MatchComponent(result, component);
    if (match.empty()) return joined;
    result /= match;
  }
  return result.string();
}

std::FILE* Open(const std::string& name, const char* mode, const std::string& folder) {
  return std::fopen(Resolve(name, folder).c_str(), mode);
}

bool ReadAll(const std::string& name, std::vector<uint8_t>& bytes, const std::string& folder) {
  bytes.clear();
  const std::string path = Resolve(name, folder);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (n < sizeof buffer) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) bytes.clear();
  return ok;
}

bool Exists(const std::string& name, const std::string& folder) {
  std::error_code ec;
  return fs::is_regular_file(Resolve(name, folder), ec);
}

bool WriteAllAtomic(const std::string& name, const uint8_t* bytes, size_t size,
                    const std::string& folder) {
  const std::string path = Resolve(name, folder);
  const std::string temp = path + ".tmp";
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "Cannot save %s (%s: %s); the old file is kept.\n", path.c_str(), what,
                 std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("create");
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("flush");
  }
  if (::close(fd) != 0) return fail("close");
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
  return true;
}

}  // namespace platform::files
