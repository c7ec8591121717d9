#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace platform::files {

// The game names its data files as they were stored: relative to the working
// directory, with backslashes as folder separators, written for a file system
// that ignores case. Resolve turns such a name into a path here, and the
// functions taking a `name` go through it. A folder is joined onto the name
// instead of changing the process's directory. The functions taking a `path`
// use it as it stands: tools and command lines give plain paths.

// The path of `name` inside `folder` (either may be empty): backslashes become
// slashes; when that exact path does not exist, each component is matched
// without regard to case against what the folder holds. When nothing matches,
// the joined path itself is returned, so a create or an error names it.
//
// A name joined onto a folder comes from a data file (a track file, an image
// list, a mesh), which names files of that folder only. Its "." and ".."
// steps are taken by the name alone, as Windows takes them, before any
// component is looked up: "a\..\b" is "b" of the folder, whether or not "a"
// is there. A name that is absolute, or whose ".." steps climb above the
// folder ("..\x", "a\..\..\x"), is refused: a line on stderr says so (once
// for each name and folder) and the result is empty, which names no file
// (opening, reading and saving it fail). A name without a folder is one the
// game itself spells ("state0.dat", "cfg\track1.crp") or a tool's path, used
// as it stands.
std::string Resolve(const std::string& name, const std::string& folder = "");

// fopen of the resolved path; null when it cannot be opened.
std::FILE* Open(const std::string& name, const char* mode, const std::string& folder = "");

// What reading a whole file found. A file that is there but cannot be read (no
// permission, an I/O error, not a regular file) is not a missing file: nothing
// may be written over it on the strength of that read.
enum class ReadStatus {
  READ,
  MISSING,
  FAILED,
  TOO_LARGE,  // larger than the reader's limit: nothing of it was read
};

// Reads the whole regular file at `path` into `bytes` (one allocation of its
// size), or nothing of a file of more than `maxSize` bytes: its size is looked
// up before anything of it is read. On every status but READ `bytes` is
// empty, and on MISSING and FAILED `error` (when given) receives the errno
// that says why.
ReadStatus ReadPath(const std::string& path, std::vector<uint8_t>& bytes, int* error = nullptr,
                    size_t maxSize = SIZE_MAX);

// ReadPath of no more than the first `count` bytes (all of a shorter file),
// so that a header can be checked before the body is read. A file of more
// than `maxSize` bytes is TOO_LARGE here as well.
ReadStatus ReadHead(const std::string& path, size_t count, std::vector<uint8_t>& bytes,
                    int* error = nullptr, size_t maxSize = SIZE_MAX);

// What a read of `path` that was MISSING or FAILED with `error` (or an
// OpenForWriting that failed) found, for a message that has already named
// the file: "it is a FIFO, not a regular file" (or a folder, a device), else
// the text of `error`; for the empty path a refused name resolves to, "its
// name leads out of the folder it is read from".
std::string ReadFailure(const std::string& path, int error);

// The most bytes a kind of data file may hold, which follows from the counts
// its reader takes, and the kind's name for the message ("a point file").
struct ByteLimit {
  size_t bytes;
  const char* what;
};

// ReadPath of the resolved name within `limit`. A larger file is not read
// and a line on stderr says so (once for each path): "PATH is larger than
// the N bytes a point file may hold: it is not read."
ReadStatus Read(const std::string& name, std::vector<uint8_t>& bytes, const ByteLimit& limit,
                const std::string& folder = "", int* error = nullptr);

// True when the resolved name could be read whole into `bytes` (Read).
bool ReadAll(const std::string& name, std::vector<uint8_t>& bytes, const ByteLimit& limit,
             const std::string& folder = "");

// True when the name resolves to an existing regular file.
bool Exists(const std::string& name, const std::string& folder = "");

// What tells one regular file from every other while it is not rewritten:
// the file system's device and file number (so that every name of it, in any
// case, through any steps or links, finds the same), with its size and the
// time of its last change (of its bytes, its permissions or its names), which
// a file written anew in place changes.
struct FileIdentity {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t changedSeconds = 0, changedNanoseconds = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the regular file at the plain path `path` (a link is
// followed); false when there is none.
bool IdentifyFile(const std::string& path, FileIdentity& out);

// True when anything at all (a file, a folder, a link, even a broken one) has
// the plain path `path`.
bool PathTaken(const std::string& path);

// Replaces the file at `path` with `bytes` so that a crash or a full disk never
// leaves it half written: a temporary file with a name of its own is created
// beside it, written, flushed to disk and renamed over it, and then the folder
// is flushed. A new file gets the usual permissions; an old one keeps its
// permission bits where the file system keeps modes (FAT does not: there the
// file gets the folder's mode for new files). Where the file system cannot
// flush a file or a folder at all, or has no hard links, the save goes on
// without; the rename that makes it whole is never left out. A symbolic link
// is followed, and the regular file it leads to is replaced while the link
// stays. Anything but a regular file (a folder, a FIFO, a device, a broken
// link) is refused. On failure the old file is left as it was, no temporary
// file remains, the reason goes to stderr and false is returned. The
// temporary is named after the file, "NAME.tmp-" and 8 letters or digits;
// such regular files beside it, left by a save that was killed, are removed
// first.
//
// A save stays in its folder: the working directory for a path inside it by
// its name (every name the game saves), else the folder the path names. A
// path that a link, the file's own or one of its folders', takes out of that
// folder is refused, naming the link, and nothing is written; so the
// temporary and the kept file, made beside the file, are made inside it too.
//
// With `keepSuffix`, the old file is not lost but kept beside it as NAME
// followed by the suffix, or by the suffix and ".1", ".2" ... when that is
// taken (nothing is replaced), and `keptAs` (when given) receives that path.
// A kept name that already holds the old file (the same file, or the same
// bytes, left by a save that was killed) is used again. The old file gets its
// kept name as a second name (a hard link), or as a copy where the file
// system has no hard links, before the complete new file replaces it, so
// that at every moment NAME is the old file or the new one: when the save
// fails, the old file is still NAME, as it was, and has no kept name made.
bool ReplacePath(const std::string& path, std::span<const uint8_t> bytes,
                 const char* keepSuffix = nullptr, std::string* keptAs = nullptr);

// ReplacePath of the resolved name.
bool WriteAllAtomic(const std::string& name, const uint8_t* bytes, size_t size,
                    const std::string& folder = "");

// Opens the plain path `path` for writing as a stream, as the files a
// developer switch names are opened: only a regular file, created when it is
// not there, emptied, or with `append` added to. Anything else there (a
// FIFO, a device, a folder) is not opened, so nothing waits; null then, or
// when the file cannot be opened, and `error` (when given) receives the
// errno that ReadFailure turns into words.
std::FILE* OpenForWriting(const std::string& path, bool append, int* error = nullptr);

// Makes every read of the file at `path` fail with `error` (an errno value) as
// if the disk had reported it, so that tests running as root, who may read any
// file, can reach the read-error paths. An empty path ends it.
void FailReadsForTesting(const std::string& path, int error);

}  // namespace platform::files
