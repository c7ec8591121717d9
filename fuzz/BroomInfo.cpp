// A broom information file "cfg\broom1.inf": the input as its plain text,
// stored enciphered under the game's name, loaded, saved and loaded again.
// The second load gives the record of the first, with the name as the save
// writes it.
#include "data/BroomInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "data/TextFields.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

constexpr char NAME[] = "cfg\\broom1.inf";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InPrivateFolder here;
  const auto [first, info] = fuzz::LoadSaveLoad<BroomInfo>(
      NAME, std::string_view(reinterpret_cast<const char*>(data), size));

  const std::string name = fuzz::ReloadedField(FieldText(first.broomName), "noname");
  FUZZ_CHECK(FieldText(info.broomName) == name, "the name reloads as \"%s\", not \"%s\"",
             info.broomName, name.c_str());
  FUZZ_CHECK(info.topSpeed == first.topSpeed && info.acceleration == first.acceleration &&
                 info.braking == first.braking && info.controllability == first.controllability &&
                 info.price == first.price,
             "the numbers change through a save");
  return 0;
}
