/*
 * Stores the tree of key segments as a flat vector of entries whose index is the node number, with
 * one hash map leading from parent number plus segment to the child. Adding and finding both walk
 * a key from the top, one segment per step, while rebuilding a key follows the parent links
 * upward. Values sit in a vector of their own that entries point into, so paths without a value
 * cost none.
 */
#include "data/DottedKeyMap.h"

#include <algorithm>
#include <cstring>

namespace {

// The children's look-up key: the parent's number, then the segment.
void ChildKey(std::string& key, DottedKeyMap::Node parent, std::string_view segment) {
  // The parent's number has a fixed width, so the bytes after it are exactly the segment and two
  // different pairs never give the same look-up key.
  key.assign(reinterpret_cast<const char*>(&parent), sizeof parent);
  key.append(segment);
}

}  // namespace

DottedKeyMap::DottedKeyMap() {
  Clear();
}

void DottedKeyMap::Clear() {
  // Entry 0 is TOP itself; its parent NONE is what ends the upward walk in Set. Node numbers
  // handed out before a Clear no longer mean anything.
  entries_.assign(1, Entry{NONE, -1, false, {}});
  children_.clear();
  values_.clear();
  valueNodes_.clear();
}

DottedKeyMap::Node DottedKeyMap::AddChild(Node parent, std::string_view segment, std::string& key) {
  ChildKey(key, parent, segment);
  // The number offered is the index the push_back below fills, so map and vector must grow
  // together.
  const auto [it, added] = children_.try_emplace(key, Node(entries_.size()));
  if (added) entries_.push_back(Entry{parent, -1, false, std::string(segment)});
  return it->second;
}

DottedKeyMap::Node DottedKeyMap::Add(Node base, std::string_view name) {
  std::string key;
  for (;;) {
    const size_t dot = name.find('.');
    // On an empty map "a.b" makes node 1 for "a" below 0, then node 2 for "b" below 1, and returns
    // 2.
    base = AddChild(base, name.substr(0, dot), key);
    if (dot == std::string_view::npos) return base;
    name.remove_prefix(dot + 1);
  }
}

DottedKeyMap::Node DottedKeyMap::Find(std::string_view key) const {
  std::string lookup;
  Node node = TOP;
  for (;;) {
    const size_t dot = key.find('.');
    ChildKey(lookup, node, key.substr(0, dot));
    const auto it = children_.find(lookup);
    if (it == children_.end()) return NONE;
    node = it->second;
    if (dot == std::string_view::npos) return node;
    key.remove_prefix(dot + 1);
  }
}

void DottedKeyMap::Set(Node node, std::string value) {
  // The index is not checked here, so the node must be one that Add or Find gave since the last
  // Clear, and not NONE.
  Entry& entry = entries_[node];
  if (entry.value >= 0) {
    values_[size_t(entry.value)] = std::move(value);
    return;
  }
  entry.value = int32_t(values_.size());
  values_.push_back(std::move(value));
  valueNodes_.push_back(node);
  // Every node above already marked has its own ancestors marked, so each
  // node is marked once however deep the keys.
  for (Node up = entry.parent; up != NONE && !entries_[up].valueBelow; up = entries_[up].parent)
    entries_[up].valueBelow = true;
}

const std::string* DottedKeyMap::ValueAt(Node node) const {
  if (node >= entries_.size() || entries_[node].value < 0) return nullptr;
  // The pointer lasts only until a Set stores a first value at some node, which may move the
  // vector, or until Clear.
  return &values_[size_t(entries_[node].value)];
}

bool DottedKeyMap::HasValueBelow(Node node) const {
  return node < entries_.size() && entries_[node].valueBelow;
}

std::string DottedKeyMap::KeyOf(Node node) const {
  std::vector<const std::string*> segments;
  for (; node != TOP && node < entries_.size(); node = entries_[node].parent)
    segments.push_back(&entries_[node].segment);
  std::string key;
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    // Testing the position rather than an empty `key` keeps the dot after an empty first segment,
    // as in ".a".
    if (it != segments.rbegin()) key += '.';
    key += **it;
  }
  return key;
}
