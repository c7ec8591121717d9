/*
 * Builds the text of a property tree in one growing string, one line for each value and for each
 * opening or closing brace. The value methods format their value into a separate string first, and
 * only then does WriteValue check the name and append the whole line, so a refused entry leaves no
 * half-written line. A refusal clears a flag that is not set again, while later entries are still
 * written, so callers check Ok() before using what Finish() returns.
 */
#include "content/ConfigTreeWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/TextFields.h"

namespace content {

namespace {

// The zero byte counts as a blank because a string_view can carry one inside a name.
bool IsBlank(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

}  // namespace

bool IsTreeName(std::string_view name) {
  if (name.empty() || name.front() == '}' || name.starts_with("//")) return false;
  for (char c : name)
    if (IsBlank(c) || c == '=') return false;
  return true;
}

// One pass over the source, so added backslashes are not escaped again: a backslash followed by
// the letter n comes out as two backslashes and n, not as a line feed.
std::string QuoteTreeText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  out += '"';
  return out;
}

void ConfigTreeWriter::Indent() {
  // The cast is sound because CloseBlock never takes the depth below zero.
  text_.append(static_cast<size_t>(depth_) * 2, ' ');
}

bool ConfigTreeWriter::BeginValue(std::string_view name) {
  if (!IsTreeName(name)) {
    ok_ = false;
    return false;
  }
  Indent();
  text_ += name;
  text_ += " = ";
  return true;
}

void ConfigTreeWriter::WriteValue(std::string_view name, bool made, const std::string& value) {
  if (!made) {
    ok_ = false;
    return;
  }
  if (!BeginValue(name)) return;
  text_ += value;
  text_ += '\n';
}

bool ConfigTreeWriter::AppendNumber(std::string& out, float value) {
  if (!std::isfinite(value)) return false;
  char buffer[32];
  // The shortest text that gives the float back is read by the reader as a
  // double first; where that rounds differently, nine digits always hold.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc() ||
      static_cast<float>(TextToDouble(std::string_view(buffer, end - buffer))) != value) {
    const int n = std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    // The count leaves out the terminating zero, so the end lies just past the last digit.
    end = buffer + n;
  }
  out.append(buffer, end);
  return true;
}

// On failure the text stays cut off in `out`; callers pass the false on to WriteValue, which drops
// it. No values give "[]".
bool ConfigTreeWriter::AppendList(std::string& out, std::span<const float> values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    if (!AppendNumber(out, values[i])) return false;
  }
  out += ']';
  return true;
}

void ConfigTreeWriter::OpenBlock(std::string_view name) {
  if (!BeginValue(name)) return;
  text_ += "{\n";
  ++depth_;
}

void ConfigTreeWriter::CloseBlock() {
  if (depth_ == 0) return;
  // Lowered before indenting, so the brace lines up with its block's name.
  --depth_;
  Indent();
  text_ += "}\n";
}

void ConfigTreeWriter::Int(std::string_view name, int32_t value) {
  WriteValue(name, true, std::to_string(value));
}

void ConfigTreeWriter::Number(std::string_view name, float value) {
  std::string number;
  const bool made = AppendNumber(number, value);
  WriteValue(name, made, number);
}

void ConfigTreeWriter::Numbers(std::string_view name, std::span<const float> values) {
  std::string list;
  const bool made = AppendList(list, values);
  WriteValue(name, made, list);
}

void ConfigTreeWriter::Vector(std::string_view name, const Vec3& v) {
  const float n[] = {v.x, v.y, v.z};
  Numbers(name, n);
}

void ConfigTreeWriter::Vector(std::string_view name, const Vec4& v) {
  const float n[] = {v.x, v.y, v.z, v.w};
  Numbers(name, n);
}

void ConfigTreeWriter::Vector(std::string_view name, const Vec5& v) {
  const float n[] = {v.x, v.y, v.z, v.w, v.v};
  Numbers(name, n);
}

void ConfigTreeWriter::Text(std::string_view name, std::string_view text) {
  WriteValue(name, true, QuoteTreeText(text));
}

void ConfigTreeWriter::List(std::string_view name, std::span<const std::vector<float>> entries) {
  // A list block without a list would be read as an open block.
  bool made = !entries.empty();
  std::string block = "{";
  for (const std::vector<float>& entry : entries) {
    block += ' ';
    // Entries {1, 2} and {3} give "{ [1 2] [3] }"; after a failure no further list is formatted.
    made = made && AppendList(block, entry);
  }
  WriteValue(name, made, block + " }");
}

std::string ConfigTreeWriter::Finish() {
  while (depth_ > 0) CloseBlock();
  // Every line written ends in a line feed, so this adds one only when nothing was written.
  if (text_.empty() || text_.back() != '\n') text_ += '\n';
  return text_;
}

}  // namespace content
