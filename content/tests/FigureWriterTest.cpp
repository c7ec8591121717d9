/*
 * Describes two primitives and two figures in memory, writes them with WriteFigureSet and parses
 * the finished text again. The whole map of keys is compared, so a missing key, a surplus key and
 * a changed value all fail the test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/FigureWriter.h"
#include "data/ConfigTree.h"

namespace {

using namespace content;

TEST(FigureWriter, FigureSetReadsBackKeyForKey) {
  PrimitiveDefinition blade{"blade", "blade.x", {}};
  blade.keys.pos = Vec3{0, 10, 0};
  blade.keys.rotateVector = Vec3{0, 0, 1};
  blade.keys.rotateAngleVector = 90.0f;
  blade.keys.collisionMove = Vec4(2, 1, 1, 3);
  blade.keys.collisionRotate = Vec3{5, 0.5f, 2};
  PrimitiveDefinition post{"menu_post", "post.x", {}};
  // The key names differ from the fields here: `move` is written as Dynamic.Move and `pulse` as
  // Dynamic.Scale, while `scale` is the plain Scale.
  post.keys.scale = Vec3{2, 2, 2};
  post.keys.move = Vec5(0, 1, 0, 100, 2);
  post.keys.pulse = Vec4(1, 1, 1, 4);

  FigureDescription gate;
  gate.position = Vec3{100, 0, -50};
  gate.rotate = Vec4(0, 1, 0, 45);
  gate.drotateVector = Vec3{0, 1, 0};
  gate.drotateAngleVector = 10.0f;
  gate.dmove = Vec5(1, 0, 0, 50, 4);
  gate.dscale = Vec4(1, 1, 1, 2);
  gate.interpolate = 1;
  gate.parts.push_back({"blade", {}});
  // The same primitive is used a second time with keys of its own. They appear under prim2,
  // whereas prim1, with no keys set, holds nothing but the primitive's name.
  PrimitiveInstance turned{"blade", {}};
  turned.keys.rotate = Vec4(0, 1, 0, 45);
  turned.keys.pos = Vec3{0, 20, 0};
  gate.parts.push_back(turned);

  // Position, scale and dscale are left unset here and still come out with defaults, but Rotate,
  // Dmove and Interpolate are not written at all. The gate in turn gets no ChaosBox or wall sizes.
  FigureDescription wall;
  wall.type = 1;
  wall.chaosBox = Vec3{1000, 500, 0};
  wall.wallWidth = 10;
  wall.wallHeight = 5;
  wall.parts.push_back({"menu_post", {}});

  const PrimitiveDefinition definitions[] = {blade, post};
  // The order in this array gives the block numbers: gate becomes Figure1 and wall Figure2.
  const FigureDescription figures[] = {gate, wall};
  ConfigTreeWriter writer;
  WriteFigureSet(writer, definitions, figures);
  ASSERT_TRUE(writer.Ok());
  const std::string text = writer.Finish();
  ConfigTree tree;
  ASSERT_EQ(tree.Parse(text), 0) << text;

  const std::map<std::string, std::string> expected = {
      {"blade.Xmodel", "\"blade.x\""},
      {"blade.Pos", "[0 10 0]"},
      {"blade.Scale", "[1 1 1]"},  // written although not given
      {"blade.Dynamic.RotateVector", "[0 0 1]"},
      {"blade.Dynamic.RotateAngleVector", "90"},
      {"blade.Collision.Move", "[2 1 1 3]"},
      {"blade.Collision.Rotate", "[5 0.5 2]"},
      {"menu_post.Xmodel", "\"post.x\""},
      {"menu_post.Scale", "[2 2 2]"},
      {"menu_post.Dynamic.Move", "[0 1 0 100 2]"},
      {"menu_post.Dynamic.Scale", "[1 1 1 4]"},
      {"Figure1.Position", "[100 0 -50]"},
      {"Figure1.Type", "0"},
      {"Figure1.Rotate", "[0 1 0 45]"},
      {"Figure1.Scale", "[1 1 1]"},
      {"Figure1.DrotateVector", "[0 1 0]"},
      {"Figure1.DrotateAngleVector", "10"},
      {"Figure1.Dmove", "[1 0 0 50 4]"},
      {"Figure1.Dscale", "[1 1 1 2]"},
      {"Figure1.Interpolate", "1"},
      {"Figure1.prim1.PrimitiveName", "\"blade\""},
      {"Figure1.prim2.PrimitiveName", "\"blade\""},
      {"Figure1.prim2.Pos", "[0 20 0]"},
      {"Figure1.prim2.Rotate", "[0 1 0 45]"},
      {"Figure2.Position", "[0 0 0]"},
      {"Figure2.Type", "1"},
      {"Figure2.Scale", "[1 1 1]"},
      {"Figure2.Dscale", "[1 1 1 0]"},  // the pulse factors that keep the parts in place
      {"Figure2.ChaosBox", "[1000 500 0]"},
      {"Figure2.WallHeight", "5"},
      {"Figure2.WallWidth", "10"},
      {"Figure2.prim1.PrimitiveName", "\"menu_post\""},
  };
  EXPECT_EQ(tree.ValueMap(), expected) << text;
  // A block without values wouldn't show in the value map, so a surplus empty one is looked for
  // separately.
  EXPECT_FALSE(tree.HasBlock("Figure3"));
  EXPECT_FALSE(tree.HasBlock("Figure1.prim3"));
}

}  // namespace
