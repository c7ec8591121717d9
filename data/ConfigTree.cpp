#include "data/ConfigTree.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "data/TextFields.h"

namespace {

bool IsBlank(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Reads the tokens of a tree text from a position.
class TreeReader {
 public:
  explicit TreeReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }
  void Advance() { ++pos_; }

  // Blanks and comments are skipped only while at least one more byte
  // follows: a blank that ends the text stays under the position.
  void SkipBlanks() {
    while (pos_ + 1 < text_.size()) {
      if (IsBlank(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '/' && text_[pos_ + 1] == '/') {
        pos_ = text_.find('\n', pos_);
        if (pos_ == std::string_view::npos) pos_ = text_.size();
      } else {
        break;
      }
    }
  }

  // A name runs up to a blank or "="; "}" is a token of its own.
  std::string_view ReadName() {
    SkipBlanks();
    nameStart_ = pos_;
    if (!AtEnd() && Peek() == '}') {
      ++pos_;
      return "}";
    }
    while (!AtEnd() && !IsBlank(Peek()) && Peek() != '=') ++pos_;
    return text_.substr(nameStart_, pos_ - nameStart_);
  }

  // The line of the name read last, counted from 1.
  size_t NameLine() const {
    return 1 + size_t(std::count(text_.begin(), text_.begin() + ptrdiff_t(nameStart_), '\n'));
  }

  // A bracketed list, a quoted text or a bare word; an unclosed list or
  // text is closed at the end of the text.
  std::string ReadValue() {
    const size_t start = pos_;
    if (Peek() == '[') {
      const size_t close = text_.find(']', start + 1);
      if (close == std::string_view::npos) return TakeRestClosedBy(start, ']');
      pos_ = close + 1;
      return std::string(text_.substr(start, pos_ - start));
    }
    if (Peek() == '"') {
      for (size_t from = start + 1;;) {
        const size_t quote = text_.find('"', from);
        if (quote == std::string_view::npos) return TakeRestClosedBy(start, '"');
        // An odd run of backslashes right before the quote escapes it.
        size_t backslashes = 0;
        while (quote - backslashes > start + 1 && text_[quote - backslashes - 1] == '\\')
          ++backslashes;
        if (backslashes % 2 == 0) {
          pos_ = quote + 1;
          return std::string(text_.substr(start, pos_ - start));
        }
        from = quote + 1;
      }
    }
    while (!AtEnd() && !IsBlank(Peek()) && Peek() != '}') ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // From the first "[" of a list block to its closing "}": the bracketed
  // lists are kept, whatever stands between them is dropped. False when the
  // text ends before the "}".
  bool ReadListBlock(std::string& value) {
    value = "{";
    while (!AtEnd()) {
      if (Peek() == '[') {
        const size_t close = text_.find(']', pos_ + 1);
        if (close == std::string_view::npos) break;
        value += text_.substr(pos_, close + 1 - pos_);
        pos_ = close + 1;
      } else if (Peek() == '}') {
        value += '}';
        ++pos_;
        return true;
      } else if (Peek() == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        pos_ = text_.find('\n', pos_);
        if (pos_ == std::string_view::npos) break;
      } else {
        ++pos_;
      }
    }
    pos_ = text_.size();
    return false;
  }

 private:
  std::string TakeRestClosedBy(size_t start, char close) {
    pos_ = text_.size();
    return std::string(text_.substr(start)) + close;
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t nameStart_ = 0;
};

int HexOrDefault(std::string_view digits, int defaultValue) {
  uint32_t value = 0;
  size_t n = 0;
  for (; n < digits.size(); ++n) {
    const char c = digits[n];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return n == 0 ? defaultValue : static_cast<int>(value);
}

}  // namespace

int ConfigTree::Parse(const std::string& text) {
  sourceText = text;  // first: `text` may be the tree's own source text
  ClearParse();
  return ParseText();
}

void ConfigTree::Release() {
  ClearParse();
  sourceText.clear();
}

void ConfigTree::ClearParse() {
  values_.Clear();
  blockPaths_.clear();
  keyOrder_.clear();
  refusal.clear();
}

int ConfigTree::ParseText() {
  TreeReader reader(sourceText);
  // The open blocks, innermost last; a full key is its block's node and its name.
  std::vector<DottedKeyMap::Node> open;
  auto block = [&open] { return open.empty() ? DottedKeyMap::TOP : open.back(); };
  auto finish = [this](int failed) {
    lastFailed = failed;
    return failed;
  };
  while (!reader.AtEnd()) {
    const std::string_view name = reader.ReadName();
    if (name.empty()) return finish(0);  // only blanks and comments are left, or a "="
    if (reader.AtEnd()) return finish(1);
    if (name == "}") {
      if (open.empty()) return finish(1);
      open.pop_back();
      continue;
    }
    reader.SkipBlanks();
    if (reader.AtEnd() || reader.Peek() != '=') return finish(1);
    reader.Advance();
    reader.SkipBlanks();
    if (reader.AtEnd()) return finish(1);
    if (reader.Peek() == '{') {
      reader.Advance();
      reader.SkipBlanks();
      if (!reader.AtEnd() && reader.Peek() == '[') {
        std::string list;
        if (!reader.ReadListBlock(list)) return finish(1);
        Store(values_.Add(block(), name), std::move(list));
        // A list block that ends the text counts as unfinished, though it is kept.
        if (reader.AtEnd()) return finish(1);
        continue;
      }
      if (open.size() == MAX_BLOCK_DEPTH) {
        refusal = "line " + std::to_string(reader.NameLine()) + ": blocks nest deeper than " +
                  std::to_string(MAX_BLOCK_DEPTH) + " levels";
        return finish(1);
      }
      open.push_back(values_.Add(block(), name));
      blockPaths_.push_back(open.back());
      continue;
    }
    std::string value = reader.ReadValue();
    // An empty word that ran into the end of the text (or its last blank).
    if (value.empty() && (reader.AtEnd() || IsBlank(reader.Peek()))) return finish(1);
    Store(values_.Add(block(), name), std::move(value));
  }
  return finish(0);
}

void ConfigTree::Store(DottedKeyMap::Node key, std::string value) {
  values_.Set(key, std::move(value));
  keyOrder_.push_back(key);
}

const std::string* ConfigTree::Find(const std::string& key) {
  const std::string* value = values_.ValueAt(values_.Find(key));
  lastFailed = value ? 0 : 1;
  return value;
}

std::map<std::string, std::string> ConfigTree::ValueMap() const {
  std::map<std::string, std::string> map;
  for (DottedKeyMap::Node node : values_.ValueNodes())
    map.emplace(values_.KeyOf(node), *values_.ValueAt(node));
  return map;
}

std::vector<std::string> ConfigTree::BlockPaths() const {
  std::vector<std::string> paths;
  for (DottedKeyMap::Node node : blockPaths_) paths.push_back(values_.KeyOf(node));
  return paths;
}

std::vector<std::string> ConfigTree::KeyOrder() const {
  std::vector<std::string> keys;
  for (DottedKeyMap::Node node : keyOrder_) keys.push_back(values_.KeyOf(node));
  return keys;
}

int ConfigTree::GetInt(const std::string& key, int defaultValue) {
  const std::string* value = Find(key);
  if (!value) return defaultValue;
  if (value->starts_with("0x"))
    return HexOrDefault(std::string_view(*value).substr(2), defaultValue);
  return TextToInt(*value);
}

double ConfigTree::GetFloat(const std::string& key, double defaultValue) {
  const std::string* value = Find(key);
  return value ? TextToDouble(*value) : defaultValue;
}

std::vector<double> ConfigTree::GetFloatList(const std::string& key, char separator) {
  const std::string* value = Find(key);
  std::vector<double> numbers;
  if (!value || value->size() < 2) return numbers;
  const std::string inner = value->substr(1, value->size() - 2) + separator;
  size_t pos = inner.find_first_not_of(separator);
  while (pos != std::string::npos) {
    const size_t end = inner.find(separator, pos);
    numbers.push_back(TextToDouble(std::string_view(inner).substr(pos, end - pos)));
    pos = inner.find_first_not_of(separator, end);
  }
  return numbers;
}

std::string ConfigTree::GetText(const std::string& key, const char* defaultText) {
  const std::string* value = Find(key);
  if (!value) return defaultText ? defaultText : "";
  std::string text;
  if (value->size() < 2) return text;
  const std::string_view inner = std::string_view(*value).substr(1, value->size() - 2);
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '\\' && i + 1 < inner.size()) {
      switch (inner[i + 1]) {
        case 'n':
          c = '\n';
          break;
        case '0':
          c = '\0';
          break;
        case 't':
          c = '\t';
          break;
        case '"':
          c = '"';
          break;
        case '\\':
          c = '\\';
          break;
        default:
          text += c;
          continue;  // the backslash stays, the next byte is ordinary
      }
      ++i;
    }
    if (c == '\0') break;  // the text is zero-terminated
    text += c;
  }
  return text;
}

bool ConfigTree::HasBlock(const std::string& path) const {
  if (path.empty()) return false;
  // A key begins with the path and a "." exactly when it lies below the path's node.
  const std::string_view inside =
      path.back() == '.' ? std::string_view(path).substr(0, path.size() - 1) : path;
  return values_.HasValueBelow(values_.Find(inside));
}

Vec3 ConfigTree::GetVector3(const std::string& key, const Vec3& defaultValue) {
  const std::vector<double> n = GetFloatList(key, ' ');
  if (lastFailed != 0 || n.size() != 3) return defaultValue;
  return Vec3{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

Vec4 ConfigTree::GetVector4(const std::string& key, const Vec4& defaultValue) {
  const std::vector<double> n = GetFloatList(key, ' ');
  if (lastFailed != 0 || n.size() != 4) return defaultValue;
  return Vec4(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
              static_cast<float>(n[3]));
}

Vec5 ConfigTree::GetVector5(const std::string& key, const Vec5& defaultValue) {
  const std::vector<double> n = GetFloatList(key, ' ');
  if (lastFailed != 0 || n.size() != 5) return defaultValue;
  return Vec5(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
              static_cast<float>(n[3]), static_cast<float>(n[4]));
}
