// Figures and their primitives from the blocks of a property tree.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Random.h"
#include "data/ConfigTree.h"
#include "platform/Report.h"
#include "scene/Figure.h"
#include "shell/EndGame.h"

namespace {

// A figure file cannot do without its definitions: the message, the game's
// shutdown and exit code 1.
[[noreturn]] void FailToFindPrimitive(const std::string& name) {
  EndGame(1, "Error read primitive    " + name, EndMessage::BOX);
}

void TurnBy(ObjectFrame& frame, const Vec4& turn) {
  frame.RotateAboutAxis(turn, turn.w * DEGREES_TO_RADIANS);
}

// An angular speed in degrees per second, in radians, when the key is given.
void ReadAngularSpeed(ConfigTree& tree, const std::string& key, float& speed) {
  const float degrees = static_cast<float>(tree.GetFloat(key, 0.0));
  if (tree.lastFailed == 0) speed = degrees * DEGREES_TO_RADIANS;
}

// The keys after ".Rotate" that a definition and an instance share, each
// defaulting to what the part holds: zero for a definition being read, the
// definition's values for an instance.
void ReadMotionKeys(Primitive& p, const std::string& block, ConfigTree& tree) {
  p.mesh.scale = tree.GetVector3(block + ".Scale", p.mesh.scale);
  p.mesh.baseScale = p.mesh.scale;
  p.rotateVector = tree.GetVector3(block + ".Dynamic.RotateVector", p.rotateVector);
  ReadAngularSpeed(tree, block + ".Dynamic.RotateAngleVector", p.rotateVectorSpeed);
  p.rotateCenter = tree.GetVector3(block + ".Dynamic.RotateCenter", p.rotateCenter);
  ReadAngularSpeed(tree, block + ".Dynamic.RotateAngleCenter", p.rotateCenterSpeed);

  const Vec5 move = tree.GetVector5(
      block + ".Dynamic.Move",
      Vec5(p.moveDirection.x, p.moveDirection.y, p.moveDirection.z, p.moveSpeed, p.movePeriod));
  p.moveDirection = Vec3{move.x, move.y, move.z}.Normalize();
  p.moveSpeed = move.w;
  p.movePeriod = move.v;
  p.moveTimer = move.v;

  const Vec4 pulse = tree.GetVector4(block + ".Dynamic.Scale", Vec4(p.scaleDelta.x, p.scaleDelta.y,
                                                                    p.scaleDelta.z, p.scalePeriod));
  p.scaleDelta = Vec3{pulse.x, pulse.y, pulse.z};
  p.scalePeriod = pulse.w;
  p.scaleTimer = pulse.w;

  const Vec4 push = tree.GetVector4(block + ".Collision.Move",
                                    Vec4(p.pushFactor, p.pushFriction, p.driftTime, p.returnTime));
  p.pushFactor = push.x;
  p.pushFriction = push.y;
  p.driftTime = push.z;
  p.returnTime = push.w;

  const Vec3 spin =
      tree.GetVector3(block + ".Collision.Rotate", Vec3{p.spinRate, p.spinDamping, p.spinTime});
  p.spinRate = spin.x;
  p.spinDamping = spin.y;
  p.spinTime = spin.z;
}

void TakeMeshFrame(Primitive& p) {
  p.homeFrame = p.mesh.frame;
  p.localFrame = p.mesh.frame;
}

void LoadInstance(Primitive& p, const std::string& block, ConfigTree& tree,
                  platform::gfx::Device* device) {
  LoadPrimitive(p, tree.GetText(block + ".PrimitiveName", ""), tree, device);
  p.mesh.frame.position = tree.GetVector3(block + ".Pos", p.mesh.frame.position);
  // An instance turns from the unturned pose: the definition's own turn
  // never reaches it.
  ObjectFrame& f = p.mesh.frame;
  f.forward.Set(0.0f, 0.0f, 1.0f);
  f.up.Set(0.0f, 1.0f, 0.0f);
  f.right.Set(1.0f, 0.0f, 0.0f);
  TurnBy(f, tree.GetVector4(block + ".Rotate", Vec4()));
  TakeMeshFrame(p);
  ReadMotionKeys(p, block, tree);
  TakeMeshFrame(p);
}

void SetLayoutPosition(Primitive& p, const Vec3& at) {
  p.mesh.frame.position = at;
  p.localFrame.position = at;
  p.homeFrame.position = at;
}

// A size that is not finite counts as 0.
float FiniteSize(float size) {
  return std::isfinite(size) ? size : 0.0f;
}

// Each part at a random point of the box, drawn z first. A size below 1
// spreads nothing: the parts stay at the box's middle on that axis.
void LayOutChaosBox(Figure& figure, const std::string& prefix, ConfigTree& tree) {
  figure.chaosBox = tree.GetVector3(prefix + ".ChaosBox", Vec3{});
  auto coordinate = [](float size) {
    size = FiniteSize(size) >= 1.0f ? size : 0.0f;
    return float(RandomInt(0, TruncateToInt(size))) - size / 2.0f;
  };
  for (Primitive& p : figure.primitives) {
    const float z = coordinate(figure.chaosBox.z);
    const float y = coordinate(figure.chaosBox.y);
    const float x = coordinate(figure.chaosBox.x);
    SetLayoutPosition(p, Vec3{x, y, z});
  }
}

// The points the parts of a wall stand at, counted so that a cell is taken
// when any other part stands at exactly its x and y; and how many points of
// the grid the draw can reach are taken.
class WallCells {
 public:
  WallCells(const std::vector<Primitive>& parts, const std::vector<float>& xs,
            const std::vector<float>& ys)
      : gridPoints_(int64_t(xs.size()) * int64_t(ys.size())) {
    for (float x : xs) gridXs_.insert(Bits(x));
    for (float y : ys) gridYs_.insert(Bits(y));
    for (const Primitive& p : parts) Add(p.mesh.frame.position);
  }
  bool TakenFor(const Primitive& self, const Vec3& at) const {
    if (std::isnan(at.x) || std::isnan(at.y)) return false;  // equal to nothing
    const auto it = count_.find(Key(at));
    const int here = it == count_.end() ? 0 : it->second;
    const Vec3& own = self.mesh.frame.position;
    return here - (own.x == at.x && own.y == at.y ? 1 : 0) > 0;
  }
  // The points of the grid free for `self`: its own is, when it stands there
  // alone.
  int64_t FreeFor(const Primitive& self) const {
    const Vec3& own = self.mesh.frame.position;
    const auto it = count_.find(Key(own));
    const bool alone = InGrid(own) && it != count_.end() && it->second == 1;
    return gridPoints_ - takenInGrid_ + (alone ? 1 : 0);
  }
  void Move(Primitive& p, const Vec3& to) {
    const auto it = count_.find(Key(p.mesh.frame.position));
    if (it != count_.end() && --it->second == 0) {
      if (InGrid(p.mesh.frame.position)) --takenInGrid_;
      count_.erase(it);
    }
    Add(to);
    SetLayoutPosition(p, to);
  }

 private:
  void Add(const Vec3& at) {
    if (++count_[Key(at)] == 1 && InGrid(at)) ++takenInGrid_;
  }
  bool InGrid(const Vec3& at) const {
    return !std::isnan(at.x) && !std::isnan(at.y) && gridXs_.contains(Bits(at.x)) &&
           gridYs_.contains(Bits(at.y));
  }
  // Exactly equal coordinates share a key (0 and -0 included).
  static uint64_t Bits(float v) {
    v = v == 0.0f ? 0.0f : v;
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return uint64_t{b};
  }
  static uint64_t Key(const Vec3& at) { return Bits(at.x) << 32 | Bits(at.y); }

  std::unordered_map<uint64_t, int> count_;
  std::unordered_set<uint64_t> gridXs_, gridYs_;
  int64_t gridPoints_ = 0, takenInGrid_ = 0;
};

// The coordinates the draw can give one axis of a wall (the raw value
// reaches 32768 columns or rows at most), each with the run of consecutive
// columns or rows that stand at it: cells narrower than the coordinate's
// precision share one.
struct CellRun {
  float at;
  int first, last;
};
std::vector<CellRun> CellRuns(int count, float start, int64_t cell) {
  std::vector<CellRun> runs;
  for (int i = 0; i < std::min(count, 32768); ++i) {
    const float at = start + float(i * cell);
    if (!runs.empty() && runs.back().at == at) {
      runs.back().last = i;
    } else {
      runs.push_back({at, i, i});
    }
  }
  return runs;
}

// Draws that find no free cell this many times in a row ask whether any free
// cell can still come up at all; a wall with free cells left has one come up
// long before.
constexpr int64_t DRAWS_BEFORE_ASKING = int64_t{1} << 16;

// Random cells as the game draws them: a taken cell is drawn again until a
// free one comes up. Where none can (every free cell lies where the
// generator's pairs of values never lead), the part takes the next free cell
// in row order instead, and a part for which no cell is left stays where its
// instance put it: no file can keep the layout drawing for ever. Widths and
// heights below 1 count as 1.
void LayOutWall(Figure& figure, const std::string& prefix, ConfigTree& tree) {
  figure.chaosBox = tree.GetVector3(prefix + ".ChaosBox", Vec3{1000.0f, 1000.0f, 1000.0f});
  figure.wallHeight = tree.GetInt(prefix + ".WallHeight", 100);
  figure.wallWidth = tree.GetInt(prefix + ".WallWidth", 100);
  const int columns = std::max(figure.wallWidth, 1), rows = std::max(figure.wallHeight, 1);
  const float sizeX = FiniteSize(figure.chaosBox.x), sizeY = FiniteSize(figure.chaosBox.y);
  const int64_t cellWidth = std::abs(int64_t{TruncateToInt(sizeX)}) / columns;
  const int64_t cellHeight = std::abs(int64_t{TruncateToInt(sizeY)}) / rows;
  auto cell = [&](int64_t column, int64_t row) {
    return Vec3{-sizeX / 2.0f + float(column * cellWidth), -sizeY / 2.0f + float(row * cellHeight),
                0.0f};
  };
  const std::vector<CellRun> xRuns = CellRuns(columns, -sizeX / 2.0f, cellWidth);
  const std::vector<CellRun> yRuns = CellRuns(rows, -sizeY / 2.0f, cellHeight);
  std::vector<float> xs, ys;
  for (const CellRun& run : xRuns) xs.push_back(run.at);
  for (const CellRun& run : yRuns) ys.push_back(run.at);
  WallCells cells(figure.primitives, xs, ys);

  // Whether a cell free for `p` can still be drawn: the draws of a wall keep
  // the generator's parity, so the answer holds until a part moves.
  auto canDrawFree = [&](const Primitive& p) {
    for (const CellRun& y : yRuns) {
      for (const CellRun& x : xRuns) {
        if (!cells.TakenFor(p, Vec3{x.at, y.at, 0.0f}) &&
            RandomPairCanGive(columns, x.first, x.last, rows, y.first, y.last))
          return true;
      }
    }
    return false;
  };
  // The next free point of the grid in row order, going on from where the
  // last such search stopped.
  size_t scan = 0;
  const size_t scanEnd = xRuns.size() * yRuns.size();
  auto nextFree = [&](const Primitive& p) -> std::optional<Vec3> {
    for (size_t n = 0; n < scanEnd; ++n, scan = (scan + 1) % scanEnd) {
      const Vec3 at{xRuns[scan % xRuns.size()].at, yRuns[scan / xRuns.size()].at, 0.0f};
      if (!cells.TakenFor(p, at)) return at;
    }
    return std::nullopt;
  };

  bool reported = false;
  for (Primitive& p : figure.primitives) {
    std::optional<Vec3> free;
    if (cells.FreeFor(p) > 0) {
      for (int64_t n = 1; !free; ++n) {
        const int column = RandomInt(0, columns);
        const int row = RandomInt(0, rows);
        if (!cells.TakenFor(p, cell(column, row))) {
          free = cell(column, row);
        } else if (n == DRAWS_BEFORE_ASKING && !canDrawFree(p)) {
          free = nextFree(p);
          break;
        }
      }
    }
    if (free) {
      cells.Move(p, *free);
    } else if (!reported) {
      std::fprintf(stderr, "The wall %s has more parts than free cells: the rest stay in place\n",
                   platform::ShownText(prefix).c_str());
      reported = true;
    }
  }
}

}  // namespace

void LoadPrimitive(Primitive& part, const std::string& name, ConfigTree& tree,
                   platform::gfx::Device* device) {
  const int cached = FindCachedPrimitive(name);
  if (cached < int(primitiveCache.size())) {
    part = primitiveCache[size_t(cached)];
    return;
  }
  if (!tree.HasBlock(name)) FailToFindPrimitive(name);
  part = Primitive{};
  part.name = name;
  part.mesh.Reset();
  part.mesh.Load(tree.GetText(name + ".Xmodel", "error"), device);
  part.mesh.frame.position = tree.GetVector3(name + ".Pos", Vec3{});
  TurnBy(part.mesh.frame, tree.GetVector4(name + ".Rotate", Vec4()));
  // A definition's scale defaults to 0, not to the mesh's 1 1 1.
  part.mesh.scale = Vec3{};
  ReadMotionKeys(part, name, tree);
  TakeMeshFrame(part);
  primitiveCache.push_back(part);
}

void LoadFigure(Figure& figure, const std::string& prefix, ConfigTree& tree,
                platform::gfx::Device* device, size_t maxParts) {
  if (!tree.HasBlock(prefix)) return;
  figure.primitives.clear();
  for (size_t k = 1; k <= maxParts; ++k) {
    const std::string block = prefix + ".prim" + std::to_string(k);
    if (!tree.HasBlock(block)) break;
    LoadInstance(figure.primitives.emplace_back(), block, tree, device);
  }

  figure.frame.position = tree.GetVector3(prefix + ".Position", Vec3{});
  figure.type = tree.GetInt(prefix + ".Type", FIGURE_PLAIN);
  TurnBy(figure.frame, tree.GetVector4(prefix + ".Rotate", Vec4()));
  const Vec3 s = tree.GetVector3(prefix + ".Scale", Vec3{});
  for (Primitive& p : figure.primitives) {
    p.mesh.frame.position.MultiplyComponents(s.x, s.y, s.z);
    p.localFrame.position.MultiplyComponents(s.x, s.y, s.z);
    p.homeFrame.position.MultiplyComponents(s.x, s.y, s.z);
  }
  figure.drotateVector = tree.GetVector3(prefix + ".DrotateVector", Vec3{});
  figure.drotateSpeed = 0.0f;
  ReadAngularSpeed(tree, prefix + ".DrotateAngleVector", figure.drotateSpeed);
  const Vec5 move = tree.GetVector5(prefix + ".Dmove", Vec5());
  figure.dmoveVector = Vec3{move.x, move.y, move.z};
  figure.dmoveSpeed = move.w;
  figure.dmovePeriod = move.v;
  figure.dmoveTimer = move.v;
  const Vec4 pulse = tree.GetVector4(prefix + ".Dscale", Vec4());
  figure.dscaleVector = Vec3{pulse.x, pulse.y, pulse.z};
  figure.dscalePeriod = pulse.w;
  figure.dscaleTimer = pulse.w;

  if (figure.type == FIGURE_CHAOS_BOX) LayOutChaosBox(figure, prefix, tree);
  if (figure.type == FIGURE_WALL) LayOutWall(figure, prefix, tree);
  figure.restFrame = figure.frame;
  figure.interpolate = tree.GetInt(prefix + ".Interpolate", 0);
  figure.harmful = 1;
}
