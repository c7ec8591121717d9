#include "platform/Files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/Report.h"

namespace platform::files {

namespace fs = std::filesystem;

namespace {

std::string Normalise(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string Join(const std::string& folder, const std::string& n) {
  std::string f = Normalise(folder);
  if (f.empty()) return n;
  if (f.back() != '/') f += '/';
  return f + n;
}

// A normalised name with its "." and ".." steps taken by the name alone, as
// Windows takes them: "a/../b" is "b". None when the name is absolute or its
// ".." steps climb above the folder it is joined to.
std::optional<std::string> StepsTaken(std::string_view name) {
  if (!name.empty() && name[0] == '/') return std::nullopt;
  std::vector<std::string_view> kept;
  for (size_t start = 0; start <= name.size();) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    const std::string_view step = name.substr(start, slash - start);
    start = slash + 1;
    if (step.empty() || step == ".") continue;
    if (step != "..") {
      kept.push_back(step);
    } else if (kept.empty()) {
      return std::nullopt;
    } else {
      kept.pop_back();
    }
  }
  std::string taken;
  for (std::string_view step : kept) {
    if (!taken.empty()) taken += '/';
    taken += step;
  }
  return taken;
}

void ReportOutside(const std::string& name, const std::string& folder) {
  ReportOnce("The name \"" + ShownText(name) + "\" leads out of the folder \"" + ShownText(folder) +
             "\" it is joined to: it is not opened.");
}

// What a file of this mode is, when it is not a regular file.
const char* NotARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a regular file";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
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

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over, to be closed by its new owner.
  int Release() { return std::exchange(fd_, -1); }
  // Closes now; false (errno set) when the close reports an error.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The read error FailReadsForTesting asks for, and the file it is for.
std::string failingReadPath;
int failingReadError = 0;

bool ReadFailsForTesting(const std::string& path) {
  if (failingReadPath.empty()) return false;
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string() == failingReadPath;
}

// What ReadRegularFile reads when it reads everything, not a head.
constexpr size_t WHOLE_FILE = SIZE_MAX;

// Reads the open file of `size` bytes: its first `count` bytes, or with
// WHOLE_FILE all of it.
ReadStatus ReadOpenFile(int fd, size_t size, size_t count, size_t maxSize,
                        std::vector<uint8_t>& bytes, int& error) {
  if (size > maxSize) return ReadStatus::TOO_LARGE;
  bytes.resize(std::min(size, count));
  size_t done = 0;
  uint8_t probe[4096];
  for (;;) {
    // Past the size the file had, a whole file is read on in case it has
    // grown since; a head ends there.
    const bool full = done == bytes.size();
    if (full && count != WHOLE_FILE) break;
    uint8_t* into = full ? probe : bytes.data() + done;
    const size_t room = full ? sizeof probe : bytes.size() - done;
    const ssize_t n = ::read(fd, into, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return ReadStatus::FAILED;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
    if (done > maxSize) return ReadStatus::TOO_LARGE;
    if (full) bytes.insert(bytes.end(), probe, probe + n);
  }
  bytes.resize(done);
  return ReadStatus::READ;
}

// Opens `path` with `flags` if it is a regular file, or creates one with
// O_CREAT; -1 with `error` set for anything else. Nothing else is opened:
// opening a FIFO could wait for ever, and a device can react to being opened.
// The open does not wait either, should a FIFO take the name in between.
int OpenRegular(const std::string& path, int flags, int& error, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
  if (file.get() < 0) {
    error = errno;
    return -1;
  }
  if (::fstat(file.get(), &st) != 0) {
    error = errno;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return file.Release();
}

ReadStatus ReadRegularFile(const std::string& path, size_t count, size_t maxSize,
                           std::vector<uint8_t>& bytes, int& error) {
  struct stat st {};
  Descriptor file(OpenRegular(path, O_RDONLY, error, st));
  if (file.get() < 0)
    return error == ENOENT || error == ENOTDIR ? ReadStatus::MISSING : ReadStatus::FAILED;
  if (ReadFailsForTesting(path)) {
    error = failingReadError;
    return ReadStatus::FAILED;
  }
  return ReadOpenFile(file.get(), static_cast<size_t>(st.st_size), count, maxSize, bytes, error);
}

ReadStatus ReadInto(const std::string& path, size_t count, size_t maxSize,
                    std::vector<uint8_t>& bytes, int* error) {
  bytes.clear();
  int why = 0;
  const ReadStatus status = ReadRegularFile(path, count, maxSize, bytes, why);
  if (status != ReadStatus::READ) bytes = {};
  if (error) *error = why;
  return status;
}

void ReportTooLarge(const std::string& path, const ByteLimit& limit) {
  ReportOnce(ShownText(path) + " is larger than the " + std::to_string(limit.bytes) + " bytes " +
             limit.what + " may hold: it is not read.");
}

// Says on stderr why `path` was not saved, and whether an old file stays
// there; always false.
bool SaveFailed(const std::string& path, const char* what, int error, bool oldFileThere) {
  std::fprintf(stderr, "Cannot save %s (%s: %s); %s.\n", ShownText(path).c_str(), what,
               std::strerror(error), oldFileThere ? "the old file is kept" : "nothing is written");
  return false;
}

// True when `error` is in `refusals`: what a file system answers for a call
// it cannot make at all (FAT has no modes, a network share may flush no
// folder), rather than a failure of this call.
bool Refused(int error, std::initializer_list<int> refusals) {
  return std::find(refusals.begin(), refusals.end(), error) != refusals.end();
}

// Gives the file the old file's permission bits. That is a courtesy: where
// the file system cannot change modes, the file keeps the mode the folder
// gives a new file, and the save goes on.
bool CopyMode(int fd, mode_t mode) {
  return ::fchmod(fd, mode) == 0 || Refused(errno, {ENOSYS, EPERM, ENOTSUP, EOPNOTSUPP});
}

// fsync, where the file system can flush at all; false (errno set) when the
// flush itself fails.
bool Flush(int fd) {
  return ::fsync(fd) == 0 || Refused(errno, {EINVAL, ENOSYS, ENOTSUP, EOPNOTSUPP});
}

// What a save replaces: the path itself, or the regular file a link leads to.
struct SaveTarget {
  std::string path;
  bool exists = false;
  mode_t mode = 0;  // permission bits of the old file
};

// True when `path` is `folder` or lies in it, both absolute and normal.
bool Within(const fs::path& path, const fs::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end() || (std::next(f) == folder.end() && f->empty());
}

// The folder a save of `path` stays in: the working directory for a path
// inside it by its name, as every name the game saves is, else the folder
// the path names (a tool's own path).
fs::path SaveFolder(const fs::path& absolute, const fs::path& working) {
  return Within(absolute, working) ? working : absolute.parent_path();
}

// Refuses a save of `path` that a link would take out of the folder it stays
// in, naming the first link on the way that leads out; true when the save
// stays inside. Where the file is not there, its folder must stay inside.
bool StaysInside(const std::string& path, bool exists) {
  std::error_code ec;
  const fs::path working = fs::current_path(ec);
  if (ec) return SaveFailed(path, "look-up", ec.value(), exists);
  const fs::path joined = working / path;
  const fs::path absolute = joined.lexically_normal();
  const fs::path folder = SaveFolder(absolute, working);
  const fs::path realFolder = fs::weakly_canonical(folder, ec);
  if (ec) return SaveFailed(path, "look-up", ec.value(), exists);
  const fs::path reached = exists
                               ? fs::canonical(joined, ec)
                               : fs::weakly_canonical(joined.parent_path(), ec) / joined.filename();
  if (ec) return SaveFailed(path, "look-up", ec.value(), exists);
  if (Within(reached, realFolder)) return true;
  // The link to name: the first step below the folder that leads out of it.
  std::string link = "it";
  fs::path step = folder;
  for (auto it = std::next(absolute.begin(), std::distance(folder.begin(), folder.end()));
       it != absolute.end(); ++it) {
    step /= *it;
    std::error_code unread;
    if (fs::is_symlink(step, unread) && !Within(fs::weakly_canonical(step, unread), realFolder)) {
      if (step != absolute) link = ShownText(step.lexically_relative(folder).string());
      break;
    }
  }
  std::fprintf(stderr,
               "Cannot save %s: %s is a link that leads out of the folder %s, to %s; nothing "
               "is written.\n",
               ShownText(path).c_str(), link.c_str(), ShownText(folder.string()).c_str(),
               ShownText(reached.string()).c_str());
  return false;
}

bool FindSaveTarget(const std::string& path, SaveTarget& target) {
  target.path = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return StaysInside(path, false);
    return SaveFailed(path, "look-up", errno, false);
  }
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const fs::path followed = fs::canonical(path, ec);
    if (ec) {
      std::error_code unread;
      std::fprintf(stderr,
                   "Cannot save %s: it is a link to %s, which is not there; nothing is "
                   "written.\n",
                   ShownText(path).c_str(),
                   ShownText(fs::read_symlink(path, unread).string()).c_str());
      return false;
    }
    target.path = followed.string();
    if (::stat(target.path.c_str(), &st) != 0) return SaveFailed(path, "look-up", errno, false);
  }
  if (!StaysInside(path, true)) return false;
  if (!S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "Cannot save %s: %s; it is left as it was.\n", ShownText(path).c_str(),
                 NotARegularFile(st.st_mode));
    return false;
  }
  target.exists = true;
  target.mode = st.st_mode & 07777;
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The temporary files of a save: the file's name, this, and TEMPORARY_LENGTH
// of TEMPORARY_LETTERS.
constexpr std::string_view TEMPORARY_MARK = ".tmp-";
constexpr std::string_view TEMPORARY_LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t TEMPORARY_LENGTH = 8;

bool IsTemporaryOf(std::string_view entry, std::string_view file) {
  if (entry.size() != file.size() + TEMPORARY_MARK.size() + TEMPORARY_LENGTH) return false;
  if (!entry.starts_with(file)) return false;
  entry.remove_prefix(file.size());
  if (!entry.starts_with(TEMPORARY_MARK)) return false;
  entry.remove_prefix(TEMPORARY_MARK.size());
  return entry.find_first_not_of(TEMPORARY_LETTERS) == std::string_view::npos;
}

// Removes the temporaries that saves of `path` killed on the way left beside
// it: regular files only, never a link or a folder of that name.
void RemoveStaleTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string file = target.filename().string();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!IsTemporaryOf(entry.filename().string(), file)) continue;
    std::error_code kind;
    if (fs::is_regular_file(it->symlink_status(kind)) && ::unlink(entry.c_str()) != 0)
      std::fprintf(stderr, "Cannot remove the stale temporary file %s (%s).\n",
                   ShownText(entry.string()).c_str(), std::strerror(errno));
  }
}

// Creates a temporary file beside `path` under a name nobody else holds;
// -1 (errno set) when none can be made.
int CreateTemporary(const std::string& path, std::string& temp) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + std::string(TEMPORARY_MARK);
    for (size_t i = 0; i < TEMPORARY_LENGTH; ++i)
      temp += TEMPORARY_LETTERS[random() % TEMPORARY_LETTERS.size()];
    // Created with the mode a new file gets; the umask applies as it would to fopen.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteFully(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Flushes a folder, so that a rename in it survives a crash, where the file
// system can flush a folder at all.
bool FlushFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.get() >= 0 && Flush(dir.get());
}

// The names an old file is kept under: `path` followed by `suffix` (number
// 0), then by `suffix` and ".1", ".2" ...
std::string KeptName(const std::string& path, const char* suffix, int number) {
  return path + suffix + (number == 0 ? "" : "." + std::to_string(number));
}

// True when the regular file `kept` (never a link) already holds the old file
// at `path`: its second name, or a copy of the same bytes, left by a save
// that was killed before its new file took `path`.
bool AlreadyKept(const std::string& kept, const std::string& path) {
  struct stat keptStat {
  }, pathStat{};
  if (::lstat(kept.c_str(), &keptStat) != 0 || !S_ISREG(keptStat.st_mode) ||
      ::stat(path.c_str(), &pathStat) != 0)
    return false;
  if (keptStat.st_dev == pathStat.st_dev && keptStat.st_ino == pathStat.st_ino) return true;
  if (keptStat.st_size != pathStat.st_size) return false;
  Descriptor a(::open(kept.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  Descriptor b(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (a.get() < 0 || b.get() < 0) return false;
  uint8_t x[65536], y[sizeof x];
  for (;;) {
    const ssize_t n = ::read(a.get(), x, sizeof x);
    if (n < 0) return false;
    if (n == 0) return ::read(b.get(), y, 1) == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t m = ::read(b.get(), y + done, size_t(n - done));
      if (m <= 0) return false;
      done += m;
    }
    if (std::memcmp(x, y, size_t(n)) != 0) return false;
  }
}

// Copies the file at `path`, with its permission bits where the file system
// keeps them (CopyMode), under the free name
// `kept`: into a temporary of `path` first, flushed, then renamed, so that
// `kept` is never a part of a copy. False (errno set) on failure, with
// nothing left behind.
bool CopyAside(const std::string& path, mode_t mode, const std::string& kept) {
  Descriptor from(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (from.get() < 0) return false;
  std::string copy;
  Descriptor to(CreateTemporary(path, copy));
  if (to.get() < 0) return false;
  bool copied = CopyMode(to.get(), mode);
  uint8_t buffer[65536];
  while (copied) {
    const ssize_t n = ::read(from.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    copied = WriteFully(to.get(), {buffer, size_t(n)});
  }
  if (copied && Flush(to.get()) && to.Close() && ::rename(copy.c_str(), kept.c_str()) == 0)
    return true;
  const int error = errno;
  ::unlink(copy.c_str());
  errno = error;
  return false;
}

// Makes the complete file `temp` the file at `path` and keeps the old one
// under a free KeptName, `kept`, or under one that already holds it. The old
// file gets its second name first, so that the rename of the new one only
// takes its first name and `path` never names nothing: a hard link, or where
// the file system has none, a copy. False (errno set) on failure, with the old
// file still at `path` and no second name made for it.
bool ReplaceKeepingOld(const std::string& temp, const std::string& path, mode_t mode,
                       const char* suffix, std::string& kept) {
  bool made = false;
  for (int number = 0; !made; ++number) {
    kept = KeptName(path, suffix, number);
    if (AlreadyKept(kept, path)) break;
    if (PathTaken(kept)) continue;
    if (::link(path.c_str(), kept.c_str()) == 0 || (errno != EEXIST && CopyAside(path, mode, kept)))
      made = true;
    else if (errno != EEXIST)
      return false;
  }
  if (::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  if (made) ::unlink(kept.c_str());
  errno = error;
  return false;
}

}  // namespace

std::string Resolve(const std::string& name, const std::string& folder) {
  std::string normalised = Normalise(name);
  if (!folder.empty()) {
    std::optional<std::string> inside = StepsTaken(normalised);
    if (!inside) {
      ReportOutside(name, folder);
      return {};
    }
    normalised = std::move(*inside);
  }
  const std::string joined = Join(folder, normalised);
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

ReadStatus ReadPath(const std::string& path, std::vector<uint8_t>& bytes, int* error,
                    size_t maxSize) {
  return ReadInto(path, WHOLE_FILE, maxSize, bytes, error);
}

ReadStatus ReadHead(const std::string& path, size_t count, std::vector<uint8_t>& bytes, int* error,
                    size_t maxSize) {
  return ReadInto(path, std::min(count, WHOLE_FILE - 1), maxSize, bytes, error);
}

ReadStatus Read(const std::string& name, std::vector<uint8_t>& bytes, const ByteLimit& limit,
                const std::string& folder, int* error) {
  const std::string path = Resolve(name, folder);
  const ReadStatus status = ReadPath(path, bytes, error, limit.bytes);
  if (status == ReadStatus::TOO_LARGE) ReportTooLarge(path, limit);
  return status;
}

bool ReadAll(const std::string& name, std::vector<uint8_t>& bytes, const ByteLimit& limit,
             const std::string& folder) {
  return Read(name, bytes, limit, folder) == ReadStatus::READ;
}

bool Exists(const std::string& name, const std::string& folder) {
  std::error_code ec;
  return fs::is_regular_file(Resolve(name, folder), ec);
}

bool IdentifyFile(const std::string& path, FileIdentity& out) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_ctim.tv_sec),
         int64_t(st.st_ctim.tv_nsec)};
  return true;
}

bool PathTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool ReplacePath(const std::string& path, std::span<const uint8_t> bytes, const char* keepSuffix,
                 std::string* keptAs) {
  if (path.empty()) {
    std::fprintf(stderr, "Cannot save a file without a name.\n");
    return false;
  }
  SaveTarget target;
  if (!FindSaveTarget(path, target)) return false;
  RemoveStaleTemporaries(target.path);
  std::string temp;
  Descriptor file(CreateTemporary(target.path, temp));
  if (file.get() < 0) return SaveFailed(path, "create", errno, target.exists);
  auto fail = [&](const char* what) {
    const int error = errno;
    ::unlink(temp.c_str());
    return SaveFailed(path, what, error, target.exists);
  };
  if (target.exists && !CopyMode(file.get(), target.mode)) return fail("permissions");
  if (!WriteFully(file.get(), bytes)) return fail("write");
  if (!Flush(file.get())) return fail("flush");
  if (!file.Close()) return fail("close");
  if (keepSuffix && target.exists) {
    std::string kept;
    if (!ReplaceKeepingOld(temp, target.path, target.mode, keepSuffix, kept)) return fail("rename");
    if (keptAs) *keptAs = kept;
  } else if (::rename(temp.c_str(), target.path.c_str()) != 0) {
    return fail("rename");
  }
  if (!FlushFolder(FolderOf(target.path))) {
    std::fprintf(stderr, "%s is saved, but its folder could not be flushed (%s).\n",
                 ShownText(path).c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

bool WriteAllAtomic(const std::string& name, const uint8_t* bytes, size_t size,
                    const std::string& folder) {
  return ReplacePath(Resolve(name, folder), {bytes, size});
}

std::FILE* OpenForWriting(const std::string& path, bool append, int* error) {
  int why = 0;
  struct stat st {};
  Descriptor file(OpenRegular(path, O_WRONLY | O_CREAT | (append ? O_APPEND : 0), why, st));
  // Emptied only once it is known to be a regular file.
  if (file.get() >= 0 && !append && ::ftruncate(file.get(), 0) != 0) why = errno;
  std::FILE* stream = why == 0 ? ::fdopen(file.get(), append ? "a" : "w") : nullptr;
  if (stream) {
    file.Release();
  } else if (why == 0) {
    why = errno;
  }
  if (error) *error = why;
  return stream;
}

std::string ReadFailure(const std::string& path, int error) {
  if (path.empty()) return "its name leads out of the folder it is read from";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotARegularFile(st.st_mode);
  return std::strerror(error);
}

void FailReadsForTesting(const std::string& path, int error) {
  std::error_code ec;
  failingReadPath = path.empty() ? "" : fs::absolute(path, ec).lexically_normal().string();
  failingReadError = error;
}

}  // namespace platform::files
