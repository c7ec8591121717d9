#pragma once

#include <cstdint>
#include <string>

// The information file of a broom ("cfg\broom%d.inf").
struct BroomInfo {
  BroomInfo();

  // Resets the record to its defaults, then sets each field the file holds
  // (an empty field keeps the default). A missing file gives the defaults.
  void Load(const std::string& name);
  // Writes the record (the game itself only reads these files); false,
  // reported on stderr, when it could not be written.
  bool Save(const std::string& name) const;

  char broomName[52];
  int32_t topSpeed = 1;  // world units per second; caps the player's speed
  int32_t acceleration = 2;
  int32_t braking = 3;
  int32_t controllability = 4;
  int32_t price = 5;  // money units
};

// The broom read last.
extern BroomInfo broomInfo;
