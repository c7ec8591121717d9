#include "data/CipherKeys.h"

#include <cstdlib>

namespace {

// The key strings the game's stored files were made with.
constexpr char TRACK_FILE_KEY[] = "k3r5w7p2";
constexpr char DATA_FILE_KEY[] = "qwmzkvb";

CipherKey KeySetting(const char* variable, const char* fallback) {
  const char* text = std::getenv(variable);
  return KeyFromText(text && *text ? text : fallback);
}

}  // namespace

CipherKey KeyFromText(std::string_view text) {
  CipherKey key{};
  for (size_t i = 0; i < key.size() && i < text.size(); ++i) key[i] = static_cast<uint8_t>(text[i]);
  return key;
}

const CipherKey& TrackFileKey() {
  static const CipherKey key = KeySetting("ZEPHRIN_TRACK_FILE_KEY", TRACK_FILE_KEY);
  return key;
}

const CipherKey& DataFileKey() {
  static const CipherKey key = KeySetting("ZEPHRIN_DATA_FILE_KEY", DATA_FILE_KEY);
  return key;
}
