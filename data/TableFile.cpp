#include "data/TableFile.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/EncryptedContainer.h"
#include "data/TextFields.h"
#include "platform/Files.h"
#include "platform/Report.h"

namespace {

// A line with exactly three TABs becomes an entry; any other line is skipped.
void AddLoadedLine(TableFile& table, const std::string (&fields)[4], int tabs) {
  if (tabs != 3) return;
  table.entries.emplace(TextToInt(fields[3]), TableEntry{fields[0], fields[1], fields[2]});
}

const std::string& TooLarge() {
  static const std::string why =
      "is larger than the " + std::to_string(MAX_DATA_FILE_SIZE) + " bytes a data file may hold";
  return why;
}

}  // namespace

TableFile::TableFile() : keyString(DataFileKey()) {}

bool TableFile::ReadText(const std::string& name, std::string& text) {
  std::vector<uint8_t> file;
  const std::string path = platform::files::Resolve(name);
  int error = 0;
  const platform::files::ReadStatus read =
      platform::files::ReadPath(path, file, &error, MAX_DATA_FILE_SIZE);
  // The game reads its files again at many screens: each fault is said once.
  std::string line;
  if (read == platform::files::ReadStatus::FAILED)
    AppendFormatted(line, "Cannot read %s (%s).", platform::ShownText(path).c_str(),
                    platform::files::ReadFailure(path, error).c_str());
  if (read == platform::files::ReadStatus::TOO_LARGE)
    AppendFormatted(line, "%s %s and is not read; it stays until a save replaces it.",
                    platform::ShownText(path).c_str(), TooLarge().c_str());
  if (!line.empty()) platform::ReportOnce(line);
  if (read != platform::files::ReadStatus::READ) return false;
  if (!encrypt) {
    text.assign(file.begin(), file.end());
    return true;
  }
  return DecodeContainer(file, keyString, text) == ContainerStatus::OK;
}

bool TableFile::WriteText(const std::string& name, std::string_view text) {
  const std::string path = platform::files::Resolve(name);
  // A file that is there but cannot be read may hold what the game failed to
  // load: writing over it would lose it.
  std::vector<uint8_t> old;
  int error = 0;
  const platform::files::ReadStatus read =
      platform::files::ReadPath(path, old, &error, MAX_DATA_FILE_SIZE);
  if (read == platform::files::ReadStatus::FAILED) {
    std::string line;
    AppendFormatted(
        line, "Cannot save %s: the file there cannot be read (%s); it is left as it was.",
        platform::ShownText(path).c_str(), platform::files::ReadFailure(path, error).c_str());
    platform::ReportOnce(line);
    return false;
  }
  if (!encrypt)
    return platform::files::ReplacePath(
        path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  // The container holds the text's whole blocks, one more block and the check value.
  if (text.size() / 8 * 8 + 12 > MAX_DATA_FILE_SIZE) {
    std::fprintf(stderr, "Cannot save %s: a text of %zu bytes is too long for a data file.\n",
                 platform::ShownText(path).c_str(), text.size());
    return false;
  }
  // A damaged old file is kept under a name of its own as the new file
  // replaces it, so that nothing of it is lost, and a save that fails leaves
  // it where the next start reads it.
  std::string oldText;
  const char* damage = nullptr;
  if (read == platform::files::ReadStatus::TOO_LARGE) damage = TooLarge().c_str();
  if (read == platform::files::ReadStatus::READ &&
      DecodeContainer(old, keyString, oldText) != ContainerStatus::OK)
    damage = "failed its check";
  std::string kept;
  const bool saved = platform::files::ReplacePath(path, EncodeContainer(text, keyString),
                                                  damage ? ".corrupt" : nullptr, &kept);
  if (!kept.empty())
    std::fprintf(stderr, "%s %s; it is kept as %s.\n", platform::ShownText(path).c_str(), damage,
                 platform::ShownText(kept).c_str());
  return saved;
}

void TableFile::Load(const std::string& name) {
  std::string text;
  ReadText(name, text);
  std::string fields[4];
  int tabs = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The last byte of the text always belongs to the last field, unless it ends the line.
    const bool last = i + 1 == text.size();
    if (c == '\n') {
      AddLoadedLine(*this, fields, tabs);
      for (std::string& f : fields) f.clear();
      tabs = 0;
    } else if (c == '\t' && !last) {
      ++tabs;
    } else if (c != '\r' || last) {
      if (tabs < 4) fields[tabs] += c;
    }
  }
  if (!text.empty() && text.back() != '\n') AddLoadedLine(*this, fields, tabs);
}

void TableFile::AddLine(const std::string& line) {
  std::string_view rest = line;
  std::string columns[3];
  for (std::string& column : columns) {
    const size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) {
      column = rest;
      rest = {};
      continue;
    }
    column = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
  }
  // The key is the text after the last TAB.
  const size_t lastTab = line.rfind('\t');
  const int32_t key = lastTab == std::string::npos ? 0 : TextToInt(line.substr(lastTab + 1));
  entries.emplace(key, TableEntry{columns[0], columns[1], columns[2]});
}

bool TableFile::Save(const std::string& name) {
  for (auto& count : lineCounts) count.second = 0;
  std::string text;
  for (const auto& [key, entry] : entries) {
    if (++lineCounts[entry.column2 + entry.column3] > 10) continue;
    text += CleanField(entry.column1) + '\t' + CleanField(entry.column2) + '\t' +
            CleanField(entry.column3) + '\t' + std::to_string(key) + '\n';
  }
  return WriteText(name, text);
}

void TableFile::Clear() {
  entries.clear();
  lineCounts.clear();
}
