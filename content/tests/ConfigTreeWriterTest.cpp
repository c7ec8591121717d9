/*
 * Checks ConfigTreeWriter by round trips: values are written, the finished text goes through
 * ConfigTree, and what the reader returns is compared with what went in. ReadBack joins the two
 * halves for most tests and reports any text the parser rejects. The cases cover key nesting,
 * exact floats, escaped texts, refused input and the closing of blocks left open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/ConfigTreeWriter.h"
#include "data/ConfigTree.h"

namespace {

using content::ConfigTreeWriter;

// Parses the writer's text and checks that the reader took all of it.
ConfigTree ReadBack(ConfigTreeWriter& writer) {
  // Finish is called here, so a test has to write all its values first. EXPECT rather than ASSERT
  // is used because a fatal check can't stand in a function that returns a value.
  ConfigTree tree;
  const std::string text = writer.Finish();
  EXPECT_EQ(tree.Parse(text), 0) << "the reader refused:\n" << text;
  return tree;
}

TEST(ConfigTreeWriter, WritesBlocksValuesAndListsUnderTheirFullKeys) {
  ConfigTreeWriter writer;
  writer.Int("Count", -12);
  writer.Number("Speed", 2000.0f);
  writer.Text("Name", "tree1");
  writer.OpenBlock("Figure1");
  writer.Vector("Position", Vec3{1.5f, -2.0f, 3.0f});
  writer.OpenBlock("prim1");
  writer.Vector("Dynamic.Move", Vec5(1, 0, 0, 100, 2));
  writer.CloseBlock();
  writer.Vector("Rotate", Vec4(0, 1, 0, 90));
  const std::vector<std::vector<float>> points = {{1, 2, 3}, {4, 5, 6}};
  writer.List("Points", points);
  // Finish closes Figure1.
  ASSERT_TRUE(writer.Ok());
  ConfigTree tree = ReadBack(writer);

  // The map holds the values as raw text, quotes and brackets included, so this also fixes the
  // exact spelling: 2000.0f is "2000", with no decimal point.
  const std::map<std::string, std::string> expected = {
      {"Count", "-12"},
      {"Speed", "2000"},
      {"Name", "\"tree1\""},
      {"Figure1.Position", "[1.5 -2 3]"},
      {"Figure1.prim1.Dynamic.Move", "[1 0 0 100 2]"},
      {"Figure1.Rotate", "[0 1 0 90]"},
      {"Figure1.Points", "{[1 2 3][4 5 6]}"},
  };
  EXPECT_EQ(tree.ValueMap(), expected);
  // Dynamic comes from a dotted value name, not from OpenBlock. It is therefore absent from the
  // block paths here, although HasBlock finds it as a prefix further down.
  EXPECT_EQ(tree.BlockPaths(), (std::vector<std::string>{"Figure1", "Figure1.prim1"}));
  EXPECT_EQ(tree.GetInt("Count", 0), -12);
  const Vec5 move = tree.GetVector5("Figure1.prim1.Dynamic.Move", Vec5());
  EXPECT_EQ(move.x, 1.0f);
  EXPECT_EQ(move.w, 100.0f);
  EXPECT_EQ(move.v, 2.0f);
  EXPECT_TRUE(tree.HasBlock("Figure1.prim1.Dynamic"));
}

// Each float goes out twice, once under its own key and once in a list, and both copies must
// return to the same value. The cases include both zeros, the smallest denormal and the largest
// finite values of either sign.
TEST(ConfigTreeWriter, NumbersComeBackAsTheSameFloats) {
  const float cases[] = {0.0f,
                         -0.0f,
                         0.1f,
                         -0.01745f,
                         1.0f / 3.0f,
                         16777216.0f,
                         123456.789f,
                         1e-30f,
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max()};
  ConfigTreeWriter writer;
  int n = 0;
  for (float f : cases) writer.Number("N" + std::to_string(n++), f);
  writer.Numbers("All", cases);
  ConfigTree tree = ReadBack(writer);
  const std::vector<double> all = tree.GetFloatList("All", ' ');
  ASSERT_EQ(all.size(), std::size(cases));
  n = 0;
  for (float f : cases) {
    // The reader's number is narrowed to float before the comparison. The default 99 is none of
    // the cases, so a missing key can't pass for a good value.
    const float single = static_cast<float>(tree.GetFloat("N" + std::to_string(n), 99.0));
    EXPECT_EQ(single, f) << "number " << n << " came back as " << single;
    // -0.0f == 0.0f is true, so a lost minus sign on zero shows up only through signbit.
    EXPECT_EQ(std::signbit(single), std::signbit(f)) << "sign of number " << n;
    EXPECT_EQ(static_cast<float>(all[n]), f) << "list entry " << n;
    ++n;
  }
}

TEST(ConfigTreeWriter, TextsComeBackWithQuotesBackslashesAndBreaks) {
  const std::string cases[] = {
      "",
      "cfg\\menu_figure.crp",
      "ends in a backslash\\",
      "two\\\\",
      "say \"hi\"",
      "\\\"",
      "line\nbreak\tand tab",
      "} = { [x] // not a comment",
      "carriage\rreturn",
  };
  ConfigTreeWriter writer;
  int n = 0;
  for (const std::string& text : cases) writer.Text("T" + std::to_string(n++), text);
  writer.Int("After", 7);
  ConfigTree tree = ReadBack(writer);
  n = 0;
  // The default "missing" tells an absent key from the first case, which is an empty text.
  for (const std::string& text : cases)
    EXPECT_EQ(tree.GetText("T" + std::to_string(n++), "missing"), text);
  EXPECT_EQ(tree.GetInt("After", 0), 7) << "a text swallowed the next value";

  // A zero byte ends the text as the reader reads it.
  ConfigTreeWriter zero;
  // The length 5 keeps the zero byte in the string; built from the literal alone it would stop at
  // "ab" before the writer saw it.
  zero.Text("Z", std::string("ab\0cd", 5));
  ConfigTree zeroTree = ReadBack(zero);
  EXPECT_EQ(zeroTree.GetText("Z"), "ab");
}

TEST(ConfigTreeWriter, RefusesWhatTheReaderCouldNotGiveBack) {
  // The lambdas capture nothing, so they convert to this plain function pointer.
  struct Case {
    const char* what;
    void (*write)(ConfigTreeWriter&);
  };
  const Case cases[] = {
      {"empty name", [](ConfigTreeWriter& w) { w.Int("", 1); }},
      {"name with a blank", [](ConfigTreeWriter& w) { w.Int("a b", 1); }},
      {"name with an equals sign", [](ConfigTreeWriter& w) { w.Number("a=b", 1); }},
      {"name beginning with a brace", [](ConfigTreeWriter& w) { w.Text("}a", "x"); }},
      {"name beginning a comment", [](ConfigTreeWriter& w) { w.OpenBlock("//a"); }},
      {"block name with a tab", [](ConfigTreeWriter& w) { w.OpenBlock("a\tb"); }},
      {"infinite number",
       [](ConfigTreeWriter& w) { w.Number("N", std::numeric_limits<float>::infinity()); }},
      {"not a number in a list",
       [](ConfigTreeWriter& w) {
         w.Vector("V", Vec3{1, std::nanf(""), 3});
       }},
      {"empty list block", [](ConfigTreeWriter& w) { w.List("L", {}); }},
  };
  for (const Case& c : cases) {
    ConfigTreeWriter writer;
    writer.Int("Before", 1);
    // The bad call sits between two good ones: it must turn Ok false, yet leave text that still
    // parses and let later values through. A refused OpenBlock must not nest what follows, since
    // After is looked up at the top level.
    c.write(writer);
    writer.Int("After", 2);
    EXPECT_FALSE(writer.Ok()) << c.what;
    ConfigTree tree = ReadBack(writer);
    EXPECT_EQ(tree.ValueMap().size(), 2u) << c.what << ": only the good values are written";
    EXPECT_EQ(tree.GetInt("After", 0), 2) << c.what;
  }
}

TEST(ConfigTreeWriter, FinishClosesOpenBlocksAndEndsTheLine) {
  ConfigTreeWriter writer;
  writer.OpenBlock("A");
  writer.OpenBlock("B");
  writer.Int("C", 3);
  writer.CloseBlock();
  writer.CloseBlock();
  writer.CloseBlock();  // nothing open: ignored
  // D must land at the top level after the surplus CloseBlock. D stays open, so Finish has to
  // close it before the text parses.
  writer.OpenBlock("D");
  writer.Int("E", 4);
  const std::string text = writer.Finish();
  EXPECT_EQ(text.back(), '\n');
  ConfigTree tree;
  EXPECT_EQ(tree.Parse(text), 0) << text;
  EXPECT_EQ(tree.GetInt("A.B.C", 0), 3);
  EXPECT_EQ(tree.GetInt("D.E", 0), 4);
  // A writer that was given nothing still yields one line end.
  EXPECT_EQ(ConfigTreeWriter().Finish(), "\n");
}

}  // namespace
