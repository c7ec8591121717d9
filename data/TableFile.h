#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/CipherKeys.h"

// The largest data file the game reads or writes: far above what any of them
// holds (the settings take tens of bytes, a player profile a few hundred). A
// larger file counts as damaged.
constexpr size_t MAX_DATA_FILE_SIZE = 1 << 20;

// One line of a table file without its key.
struct TableEntry {
  std::string column1;
  std::string column2;
  std::string column3;
};

// Reads and writes a writable data file whole as an encrypted container with
// the data-file key, and keeps a table of TAB-separated lines ordered by an
// integer key (the fourth column): the TOP 10 table is one. Lines with equal
// keys stay in the order they were added.
class TableFile {
 public:
  TableFile();

  // Fills `text` with the file's plain text. False when the file is missing,
  // cannot be read (said on stderr), cannot be deciphered (`text` then stays
  // as it was) or fails its check value (`text` then holds the deciphered
  // bytes all the same). A file larger than MAX_DATA_FILE_SIZE is not read:
  // that is said on stderr and `text` stays as it was, so the caller keeps its
  // defaults; the file stays where it is until a save replaces it.
  bool ReadText(const std::string& name, std::string& text);

  // Replaces the file with `text` as a container. The old file stays intact
  // until the new one is complete on disk; a failure goes to stderr and gives
  // false. An old file that cannot be read is never replaced, nor is anything
  // else than a regular file (or a link to one); a text whose file would be
  // larger than MAX_DATA_FILE_SIZE writes nothing. An old file that fails its
  // check, or is too large, is kept as "<name>.corrupt" (or "<name>.corrupt.1"
  // and so on), so nothing is lost: it is renamed only as the complete new
  // file replaces it, and a failed save leaves it in place.
  bool WriteText(const std::string& name, std::string_view text);

  // Adds the lines of the file to `entries` (what they held stays).
  void Load(const std::string& name);
  // Adds one line of four TAB-separated fields (three columns and the key).
  void AddLine(const std::string& line);
  // Writes `entries`, lowest key first, at most ten lines for each column2
  // followed by column3 (in the TOP 10: per player name and skill level).
  bool Save(const std::string& name);
  void Clear();

  std::multimap<int32_t, TableEntry> entries;
  std::map<std::string, int> lineCounts;  // work counts of Save
  uint8_t encrypt = 1;                    // files are enciphered
  CipherKey keyString;
};

extern TableFile topTenTable;
