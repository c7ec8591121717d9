/*
 * Keeps two process-wide cipher keys that start from built-in texts. The getters return references
 * to the stored keys, so a later set or reset shows through a reference already held.
 */
#include "data/CipherKeys.h"

namespace {

// The key strings the game's stored files were made with.
constexpr char TRACK_FILE_KEY[] = "k3r5w7p2";
constexpr char DATA_FILE_KEY[] = "qwmzkvb";

// Built on the first call, so code running during static initialisation also gets a filled key;
// the setter assigns through the returned reference.
CipherKey& TrackKeySetting() {
  static CipherKey key = KeyFromText(TRACK_FILE_KEY);
  return key;
}

CipherKey& DataKeySetting() {
  static CipherKey key = KeyFromText(DATA_FILE_KEY);
  return key;
}

}  // namespace

CipherKey KeyFromText(std::string_view text) {
  CipherKey key{};
  for (size_t i = 0; i < key.size() && i < text.size(); ++i) key[i] = static_cast<uint8_t>(text[i]);
  return key;
}

const CipherKey& TrackFileKey() {
  return TrackKeySetting();
}

const CipherKey& DataFileKey() {
  return DataKeySetting();
}

void SetTrackFileKey(std::string_view text) {
  TrackKeySetting() = KeyFromText(text.empty() ? TRACK_FILE_KEY : text);
}

void SetDataFileKey(std::string_view text) {
  DataKeySetting() = KeyFromText(text.empty() ? DATA_FILE_KEY : text);
}

void ResetFileKeys() {
  SetTrackFileKey({});
  SetDataFileKey({});
}
