// The property-tree reader: any text parsed, then every key it stored looked
// up in every typed way. A tree answers each stored key, also after a failed
// parse, which keeps what it stored before the failure.
#include "data/ConfigTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"

namespace {

constexpr size_t CHECKED_KEY_BYTES = 1 << 20;

std::vector<float> Components(const Vec3& v) {
  return {v.x, v.y, v.z};
}
std::vector<float> Components(const Vec4& v) {
  return {v.x, v.y, v.z, v.w};
}
std::vector<float> Components(const Vec5& v) {
  return {v.x, v.y, v.z, v.w, v.v};
}

// A vector look-up gives exactly the numbers of the value when there are as
// many as the vector has components, else the default.
template <typename Vec>
void CheckVector(ConfigTree& tree, const std::string& key,
                 Vec (ConfigTree::*get)(const std::string&, const Vec&), const Vec& sentinel,
                 const std::vector<double>& numbers) {
  const std::vector<float> got = Components((tree.*get)(key, sentinel));
  FUZZ_CHECK(tree.lastFailed == 0, "a vector look-up of stored key \"%s\" failed", key.c_str());
  std::vector<float> expected = Components(sentinel);
  if (numbers.size() == expected.size())
    for (size_t i = 0; i < numbers.size(); ++i) expected[i] = static_cast<float>(numbers[i]);
  FUZZ_CHECK(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)) == 0,
             "the %zu-vector \"%s\" does not hold its %zu numbers or the default", got.size(),
             key.c_str(), numbers.size());
}

void CheckLookups(ConfigTree& tree, const std::string& key, const std::string& value) {
  tree.GetInt(key, 7);
  FUZZ_CHECK(tree.lastFailed == 0, "GetInt of stored key \"%s\" failed", key.c_str());
  tree.GetFloat(key, 7.0);
  FUZZ_CHECK(tree.lastFailed == 0, "GetFloat of stored key \"%s\" failed", key.c_str());
  const std::string text = tree.GetText(key, "default");
  FUZZ_CHECK(tree.lastFailed == 0, "GetText of stored key \"%s\" failed", key.c_str());
  FUZZ_CHECK(text.size() <= value.size() && text.find('\0') == std::string::npos,
             "the text of \"%s\" holds %zu bytes (a zero byte?) from a %zu-byte value", key.c_str(),
             text.size(), value.size());
  for (char separator : {',', ' '}) {
    const std::vector<double> list = tree.GetFloatList(key, separator);
    FUZZ_CHECK(tree.lastFailed == 0, "GetFloatList of stored key \"%s\" failed", key.c_str());
    FUZZ_CHECK(list.size() <= value.size() / 2 + 1, "%zu numbers from a %zu-byte value",
               list.size(), value.size());
  }
  const std::vector<double> numbers = tree.GetFloatList(key, ' ');
  CheckVector(tree, key, &ConfigTree::GetVector3, Vec3{-1.5f, -2.5f, -3.5f}, numbers);
  CheckVector(tree, key, &ConfigTree::GetVector4, Vec4(-1.5f, -2.5f, -3.5f, -4.5f), numbers);
  CheckVector(tree, key, &ConfigTree::GetVector5, Vec5(-1.5f, -2.5f, -3.5f, -4.5f, -5.5f), numbers);
}

// Every block a key lies in answers HasBlock, with or without its final ".",
// and HasBlock leaves lastFailed alone.
void CheckBlocksOf(ConfigTree& tree, const std::string& key) {
  for (size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', dot + 1)) {
    if (dot == 0) continue;
    tree.lastFailed = 5;
    FUZZ_CHECK(tree.HasBlock(key.substr(0, dot)) && tree.HasBlock(key.substr(0, dot + 1)),
               "key \"%s\" lies in block \"%s\", which HasBlock denies", key.c_str(),
               key.substr(0, dot).c_str());
    FUZZ_CHECK(tree.lastFailed == 5, "HasBlock changed lastFailed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ConfigTree tree;
  // What an earlier parse stored is emptied by the next one.
  tree.Parse("Earlier = 1\nEarlierBlock = { Inner = [1 2 3] }\n");
  const int result = tree.Parse(text);
  FUZZ_CHECK(result == 0 || result == 1, "Parse gave %d", result);
  FUZZ_CHECK(tree.lastFailed == result, "Parse gave %d but lastFailed is %d", result,
             tree.lastFailed);
  FUZZ_CHECK(tree.sourceText == text, "the tree keeps another source text");
  FUZZ_CHECK(tree.refusal.empty() || (result == 1 && tree.refusal.starts_with("line ")),
             "a parse that gave %d was refused: %s", result, tree.refusal.c_str());

  // The map holds exactly the keys stored, in keyOrder in the order met.
  const std::vector<std::string> order = tree.KeyOrder();
  const std::map<std::string, std::string> values = tree.ValueMap();
  const std::set<std::string> stored(order.begin(), order.end());
  FUZZ_CHECK(stored.size() == values.size(), "%zu keys stored but %zu in the map", stored.size(),
             values.size());
  // The keys of deep blocks spell out their path each; past a budget of key
  // text the look-ups are left out, so that no input runs long.
  size_t longest = 0, checked = 0;
  for (const auto& [key, value] : values) {
    FUZZ_CHECK(stored.count(key) == 1, "the map holds \"%s\", which was never stored", key.c_str());
    longest = std::max(longest, key.size());
    checked += key.size();
    if (checked > CHECKED_KEY_BYTES) continue;
    CheckLookups(tree, key, value);
    CheckBlocksOf(tree, key);
  }

  // A key that is not there gives the default and sets lastFailed.
  const std::string missing(longest + 1, 'm');
  FUZZ_CHECK(tree.GetInt(missing, 42) == 42 && tree.lastFailed == 1, "a missing int answered");
  FUZZ_CHECK(tree.GetText(missing, "none") == "none" && tree.lastFailed == 1,
             "a missing text answered");
  FUZZ_CHECK(tree.GetFloatList(missing, ' ').empty() && tree.lastFailed == 1,
             "a missing list answered");

  // Parsing is the same every time.
  ConfigTree again;
  FUZZ_CHECK(again.Parse(text) == result && again.ValueMap() == values &&
                 again.KeyOrder() == order && again.BlockPaths() == tree.BlockPaths() &&
                 again.refusal == tree.refusal,
             "a second parse of the same text differs");
  return 0;
}
