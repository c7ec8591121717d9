// The table file, as the TOP 10 table uses it: the input's first line is the
// line to add, the rest the plain text of "table.dat", stored enciphered
// under that name. The table is loaded, the line added, the table saved and
// loaded again; the second load holds what the save keeps of the first table:
// its entries from the lowest key up, at most ten per column2 and column3.
#include "data/TableFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/TextFields.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using Line = std::tuple<int32_t, std::string, std::string, std::string>;

// A column as the next load reads it: the save makes its TABs and line feeds
// spaces, and the load drops carriage returns.
std::string Reloaded(const std::string& column) {
  std::string out;
  for (char c : CleanField(column))
    if (c != '\r') out += c;
  return out;
}

std::vector<Line> KeptBySave(const TableFile& table) {
  std::map<std::string, int> counts;
  std::vector<Line> kept;
  for (const auto& [key, e] : table.entries)
    if (++counts[e.column2 + e.column3] <= 10)
      kept.emplace_back(key, Reloaded(e.column1), Reloaded(e.column2), Reloaded(e.column3));
  return kept;
}

std::vector<Line> Lines(const TableFile& table) {
  std::vector<Line> lines;
  for (const auto& [key, e] : table.entries)
    lines.emplace_back(key, e.column1, e.column2, e.column3);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string line(input.substr(0, end));
  const std::string_view text = end == std::string_view::npos ? "" : input.substr(end + 1);

  fuzz::InPrivateFolder here;
  fuzz::WriteDataFile("table.dat", text);
  TableFile table;
  table.Load("table.dat");
  const size_t loaded = table.entries.size();
  table.AddLine(line);
  FUZZ_CHECK(table.entries.size() == loaded + 1, "AddLine added %zu entries",
             table.entries.size() - loaded);
  FUZZ_CHECK(table.Save("table.dat"), "the table could not be saved");

  TableFile again;
  again.Load("table.dat");
  const std::vector<Line> expected = KeptBySave(table);
  const std::vector<Line> got = Lines(again);
  FUZZ_CHECK(got == expected, "the saved table loads as %zu lines, not the %zu the save keeps",
             got.size(), expected.size());
  return 0;
}
