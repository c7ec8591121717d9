#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/ConfigTree.h"

namespace {

using Values = std::map<std::string, std::string>;

struct SyntaxCase {
  const char* what;
  std::string text;
  int result;  // 0 success, 1 failure
  Values values;
  std::vector<std::string> blocks;
};

TEST(ConfigTree, ParsesTheTextSyntax) {
  const SyntaxCase cases[] = {
      {"statements in a row", "A = 1 B = 2", 0, {{"A", "1"}, {"B", "2"}}, {}},
      {"no blanks round the =", "A=1", 0, {{"A", "1"}}, {}},
      {"a block", "X = { Y = [1 2 3] }\n", 0, {{"X.Y", "[1 2 3]"}}, {"X"}},
      {"text ending right after }", "X = { Y = [1 2 3] }", 1, {{"X.Y", "[1 2 3]"}}, {"X"}},
      {"nested blocks",
       "F = { G = { H = 1 } } K = 2\n",
       0,
       {{"F.G.H", "1"}, {"K", "2"}},
       {"F", "F.G"}},
      {"a word ends at }", "X = { A = 1}\n", 0, {{"X.A", "1"}}, {"X"}},
      {"} with no open block", "A = 1 } B = 2", 1, {{"A", "1"}}, {}},
      {"text ending inside a block", "X = { A = 1 ", 0, {{"X.A", "1"}}, {"X"}},
      {"a statement beginning with =", "A = 1 = 2 B = 3", 0, {{"A", "1"}}, {}},
      {"a comment after a value", "A = 5 // five\nB = 6", 0, {{"A", "5"}, {"B", "6"}}, {}},
      {"a comment ending the text", "A = 5 // five", 0, {{"A", "5"}}, {}},
      {"an escaped quote", "Q = \"a\\\"b\"\n", 0, {{"Q", "\"a\\\"b\""}}, {}},
      {"an escaped backslash before the quote",
       "Q = \"ab\\\\\" R = 1\n",
       0,
       {{"Q", "\"ab\\\\\""}, {"R", "1"}},
       {}},
      {"an unclosed quote", "T = \"abc", 0, {{"T", "\"abc\""}}, {}},
      {"an unclosed list", "A = [1 2", 0, {{"A", "[1 2]"}}, {}},
      {"a list block", "Points = { [1 2 3] , [4 5 6] }\n", 0, {{"Points", "{[1 2 3][4 5 6]}"}}, {}},
      {"a list block keeps } and // inside its lists",
       "P = { [a}b//c] // x ] }\n [d] }\n",
       0,
       {{"P", "{[a}b//c][d]}"}},
       {}},
      {"a list block running into the end", "A = 1 P = { [1] ", 1, {{"A", "1"}}, {}},
      {"a list block ending the text", "P = { [1] }", 1, {{"P", "{[1]}"}}, {}},
      {"a name without =", "A 1", 1, {}, {}},
      {"text ending after =", "A = 1 B =", 1, {{"A", "1"}}, {}},
      {"an empty value at the end", "A = 1 B = \n", 1, {{"A", "1"}}, {}},
  };
  for (const SyntaxCase& c : cases) {
    ConfigTree tree;
    EXPECT_EQ(tree.Parse(c.text), c.result) << c.what;
    EXPECT_EQ(tree.lastFailed, c.result) << c.what;
    EXPECT_EQ(tree.ValueMap(), c.values) << c.what;
    EXPECT_EQ(tree.BlockPaths(), c.blocks) << c.what;
  }
}

TEST(ConfigTree, ARepeatedKeyKeepsTheLastValueAndIsListedTwice) {
  ConfigTree tree;
  tree.Parse("A = 1 B = 2 A = 3\n");
  EXPECT_EQ(tree.ValueMap(), (Values{{"A", "3"}, {"B", "2"}}));
  EXPECT_EQ(tree.KeyOrder(), (std::vector<std::string>{"A", "B", "A"}));
  tree.Parse("C = 1\n");
  EXPECT_EQ(tree.KeyOrder(), std::vector<std::string>{"C"}) << "a second parse starts empty";
  EXPECT_EQ(tree.Parse(tree.sourceText), 0);
  EXPECT_EQ(tree.KeyOrder(), std::vector<std::string>{"C"}) << "its own source parses the same";
}

TEST(ConfigTree, KeysAreTheirFullDottedTextHoweverTheBlocksSplitThem) {
  ConfigTree tree;
  ASSERT_EQ(tree.Parse("a = { b.c = 1 } a.b = { c = 2 d = 3 } x..y = 4 .t = 5\n"), 0);
  EXPECT_EQ(tree.ValueMap(), (Values{{"a.b.c", "2"}, {"a.b.d", "3"}, {"x..y", "4"}, {".t", "5"}}))
      << "a dotted name and nested blocks spelling one key store one value";
  EXPECT_EQ(tree.KeyOrder(), (std::vector<std::string>{"a.b.c", "a.b.c", "a.b.d", "x..y", ".t"}));
  EXPECT_EQ(tree.BlockPaths(), (std::vector<std::string>{"a", "a.b"}));
  struct BlockCase {
    const char* path;
    bool found;
  };
  for (const BlockCase& c :
       {BlockCase{"a", true}, BlockCase{"a.b", true}, BlockCase{"a.b.", true},
        BlockCase{"a.b.c", false}, BlockCase{"b", false}, BlockCase{"x", true},
        BlockCase{"x.", true}, BlockCase{"x..", true}, BlockCase{"x...", false},
        BlockCase{".", true}, BlockCase{"..", false}, BlockCase{"t", false}})
    EXPECT_EQ(tree.HasBlock(c.path), c.found) << "HasBlock(\"" << c.path << "\")";
  EXPECT_EQ(tree.GetInt("a.b.c", -1), 2);
  EXPECT_EQ(tree.GetInt("x..y", -1), 4);
  EXPECT_EQ(tree.GetInt("x.y", -1), -1);
}

// Blocks `depth` deep, one value at the top before them and one in the
// innermost.
std::string NestedBlocks(size_t depth) {
  std::string text = "Top = 1\n";
  for (size_t i = 0; i < depth; ++i) text += "a = {\n";
  text += "k = 2\n";
  for (size_t i = 0; i < depth; ++i) text += "}\n";
  return text;
}

TEST(ConfigTree, BlocksNestAtMostSixtyFourDeep) {
  std::string deepest;
  for (size_t i = 0; i < MAX_BLOCK_DEPTH; ++i) deepest += "a.";
  ConfigTree tree;
  ASSERT_EQ(tree.Parse(NestedBlocks(MAX_BLOCK_DEPTH)), 0) << tree.refusal;
  EXPECT_EQ(tree.GetInt(deepest + "k", -1), 2);
  EXPECT_EQ(tree.refusal, "");

  EXPECT_EQ(tree.Parse(NestedBlocks(MAX_BLOCK_DEPTH + 1)), 1) << "one level more fails the parse";
  EXPECT_EQ(tree.lastFailed, 1);
  EXPECT_EQ(tree.refusal, "line 66: blocks nest deeper than 64 levels");
  EXPECT_EQ(tree.GetInt("Top", -1), 1) << "what came before the deep block stays";
  EXPECT_EQ(tree.BlockPaths().size(), MAX_BLOCK_DEPTH);
  EXPECT_FALSE(tree.HasBlock(deepest + "a"));

  EXPECT_EQ(tree.Parse(NestedBlocks(200000)), 1) << "a file of 200000 levels is refused alike";
  EXPECT_EQ(tree.refusal, "line 66: blocks nest deeper than 64 levels");
  EXPECT_EQ(tree.Parse("A = 1\n"), 0);
  EXPECT_EQ(tree.refusal, "") << "the next parse forgets the refusal";
}

const char* const LOOKUP_TEXT = R"(
H = 0x1F  D = 12abc  Z = 0xZZ  U = 0X1F  N = -42
F = 2.5  B = [1 2 3]
L = [ 1  2   3 ]
V3 = [1 2 3]  V4 = [1 2 3 4]  V5 = [1 2 3 4 5.5]
Q = "a\"b"  E = "a\qb"  S = "ab\\"  C = "x\ty\nz"  Z0 = "ab\0cd"
X = { Y = 1 }  Empty = { }
)";

TEST(ConfigTree, TypedLookUpsReadTheirValuesOrGiveDefaults) {
  ConfigTree tree;
  ASSERT_EQ(tree.Parse(LOOKUP_TEXT), 0);

  struct IntCase {
    const char* key;
    int expected;
    int failed;
  };
  for (const IntCase& c : {IntCase{"H", 31, 0}, IntCase{"D", 12, 0}, IntCase{"Z", -7, 0},
                           IntCase{"U", 0, 0}, IntCase{"N", -42, 0}, IntCase{"missing", -7, 1}}) {
    EXPECT_EQ(tree.GetInt(c.key, -7), c.expected) << "GetInt of " << c.key;
    EXPECT_EQ(tree.lastFailed, c.failed) << "lastFailed after GetInt of " << c.key;
  }

  EXPECT_EQ(tree.GetFloat("F", 9.0), 2.5);
  EXPECT_EQ(tree.GetFloat("B", 9.0), 0.0) << "a bracketed value is no number";
  EXPECT_EQ(tree.GetFloat("missing", 9.0), 9.0);
  EXPECT_EQ(tree.GetFloatList("L", ' '), (std::vector<double>{1, 2, 3}))
      << "a run of separators counts as one";
  EXPECT_TRUE(tree.GetFloatList("missing", ' ').empty());
  EXPECT_EQ(tree.lastFailed, 1);

  struct TextCase {
    const char* key;
    std::string expected;
  };
  for (const TextCase& c : {TextCase{"Q", "a\"b"}, TextCase{"E", "a\\qb"}, TextCase{"S", "ab\\"},
                            TextCase{"C", "x\ty\nz"}, TextCase{"Z0", "ab"}}) {
    EXPECT_EQ(tree.GetText(c.key), c.expected) << "GetText of " << c.key;
  }
  EXPECT_EQ(tree.GetText("missing", "fallback"), "fallback");
  EXPECT_EQ(tree.GetText("missing"), "");

  const Vec3 d3{-1, -1, -1};
  const Vec4 d4(-1, -1, -1, -1);
  const Vec5 d5(-1, -1, -1, -1, -1);
  const Vec3 v3 = tree.GetVector3("V3", d3);
  EXPECT_EQ((std::vector<float>{v3.x, v3.y, v3.z}), (std::vector<float>{1, 2, 3}));
  const Vec4 v4 = tree.GetVector4("V4", d4);
  EXPECT_EQ(v4.w, 4.0f);
  const Vec5 v5 = tree.GetVector5("V5", d5);
  EXPECT_EQ(v5.v, 5.5f);
  EXPECT_EQ(tree.GetVector4("V3", d4).w, -1.0f) << "three numbers are no Vec4";
  EXPECT_EQ(tree.lastFailed, 0) << "a wrong count is not a missing key";
  EXPECT_EQ(tree.GetVector3("V4", d3).x, -1.0f) << "four numbers are no Vec3";
  EXPECT_EQ(tree.GetVector5("missing", d5).x, -1.0f);
  EXPECT_EQ(tree.lastFailed, 1);

  EXPECT_TRUE(tree.HasBlock("X"));
  EXPECT_TRUE(tree.HasBlock("X."));
  EXPECT_FALSE(tree.HasBlock("Y."));
  EXPECT_FALSE(tree.HasBlock(""));
  EXPECT_FALSE(tree.HasBlock("Empty")) << "a block without values counts as absent";
}

}  // namespace
