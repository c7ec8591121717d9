#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A map from dotted keys ("Figure1.prim2.Pos") to value texts that keeps each
// dot-separated segment once, as a node below the node of the segments
// before it. Keys that share a path share its nodes, so a deep block or one
// with a long name costs its text once, however many keys lie in it; a key
// spelt out in full (KeyOf) exists only when asked for.
//
// Splitting at every "." makes a key's node depend on its full text alone: a
// value named "b.c" in the block "a" and one named "c" in the block "a.b" are
// the one key "a.b.c".
class DottedKeyMap {
 public:
  using Node = uint32_t;
  static constexpr Node TOP = 0;     // the empty path: the top level
  static constexpr Node NONE = ~0u;  // no such node

  DottedKeyMap();
  void Clear();

  // The node of `name`'s segments below `base`, each made when missing.
  Node Add(Node base, std::string_view name);
  // The node of the full key `key`; NONE when no key or path spells it.
  Node Find(std::string_view key) const;

  // Stores `value` at the node, replacing what it held.
  void Set(Node node, std::string value);
  // The value at the node; null when none was stored there.
  const std::string* ValueAt(Node node) const;
  // True when a value lies at some node below this one (not at it).
  bool HasValueBelow(Node node) const;

  // The full key of the node: its segments joined by ".".
  std::string KeyOf(Node node) const;
  // Every node that holds a value, in the order each got its first.
  const std::vector<Node>& ValueNodes() const { return valueNodes_; }

 private:
  struct Entry {
    Node parent;
    int32_t value;  // index into values_, or -1
    bool valueBelow;
    std::string segment;
  };
  // The child of `parent` called `segment`, made when missing; `key` is
  // scratch room for the look-up.
  Node AddChild(Node parent, std::string_view segment, std::string& key);

  std::vector<Entry> entries_;
  // Children by their parent's number (4 bytes) followed by their segment.
  std::unordered_map<std::string, Node> children_;
  std::vector<std::string> values_;
  std::vector<Node> valueNodes_;
};
