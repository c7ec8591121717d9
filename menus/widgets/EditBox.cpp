#include "menus/widgets/EditBox.h"

#include <cstring>

#include "platform/emu/Input.h"
#include "scene/ScreenSprite.h"
#include "shell/TextureFont.h"

namespace input = platform::input;

namespace {

enum class Shift { UP, DOWN, EITHER };

struct KeyEntry {
  int key;
  Shift shift;
  char character;
};

constexpr char LETTERS[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr char SHIFTED_DIGITS[] = ")!@#$%^&*(";

// The punctuation keys, each with its character without and with Shift.
constexpr KeyEntry PUNCTUATION[] = {
    {input::VK_OEM_1, Shift::UP, ';'},      {input::VK_OEM_1, Shift::DOWN, ':'},
    {input::VK_OEM_PLUS, Shift::UP, '='},   {input::VK_OEM_PLUS, Shift::DOWN, '+'},
    {input::VK_OEM_COMMA, Shift::UP, ','},  {input::VK_OEM_COMMA, Shift::DOWN, '<'},
    {input::VK_OEM_MINUS, Shift::UP, '-'},  {input::VK_OEM_MINUS, Shift::DOWN, '_'},
    {input::VK_OEM_PERIOD, Shift::UP, '.'}, {input::VK_OEM_PERIOD, Shift::DOWN, '>'},
    {input::VK_OEM_2, Shift::UP, '/'},      {input::VK_OEM_2, Shift::DOWN, '?'},
    {input::VK_OEM_3, Shift::UP, '`'},      {input::VK_OEM_3, Shift::DOWN, '~'},
    {input::VK_OEM_4, Shift::UP, '['},      {input::VK_OEM_4, Shift::DOWN, '{'},
    {input::VK_OEM_5, Shift::UP, '\\'},     {input::VK_OEM_5, Shift::DOWN, '|'},
    {input::VK_OEM_6, Shift::UP, ']'},      {input::VK_OEM_6, Shift::DOWN, '}'},
    {input::VK_OEM_7, Shift::UP, '\''},     {input::VK_OEM_7, Shift::DOWN, '"'},
};

constexpr size_t KEY_COUNT = 10 + 26 + 10 + 26 + 1 + 4 + std::size(PUNCTUATION);

struct KeyTable {
  KeyEntry entries[KEY_COUNT];
};

// The keys in the order they are polled: the digits and the letters (in
// keyboard order) without Shift, the same with Shift, Space, the keypad's
// operators, then the punctuation keys.
constexpr KeyTable MakeKeyTable() {
  KeyTable table{};
  size_t n = 0;
  for (int d = 0; d < 10; ++d) table.entries[n++] = {'0' + d, Shift::UP, char('0' + d)};
  for (int i = 0; i < 26; ++i)
    table.entries[n++] = {LETTERS[i], Shift::UP, char(LETTERS[i] - 'A' + 'a')};
  for (int d = 0; d < 10; ++d) table.entries[n++] = {'0' + d, Shift::DOWN, SHIFTED_DIGITS[d]};
  for (int i = 0; i < 26; ++i) table.entries[n++] = {LETTERS[i], Shift::DOWN, LETTERS[i]};
  table.entries[n++] = {input::VK_SPACE, Shift::EITHER, ' '};
  table.entries[n++] = {input::VK_MULTIPLY, Shift::UP, '*'};
  table.entries[n++] = {input::VK_ADD, Shift::UP, '+'};
  table.entries[n++] = {input::VK_SUBTRACT, Shift::UP, '-'};
  table.entries[n++] = {input::VK_DIVIDE, Shift::UP, '/'};
  for (const KeyEntry& entry : PUNCTUATION) table.entries[n++] = entry;
  return table;
}

constexpr KeyTable KEY_TABLE = MakeKeyTable();

bool ShiftHolds(Shift condition, bool shift) {
  return condition == Shift::EITHER || (condition == Shift::DOWN) == shift;
}

// Typed text is measured and drawn in the small font at four thirds of its size.
constexpr float TEXT_SCALE = 0.75f;

TextureFont* BoxFont() {
  return fontList.size() > 1 ? fontList[1] : nullptr;
}

}  // namespace

char KeyTableCharacter(int virtualKey, bool shift) {
  for (const KeyEntry& entry : KEY_TABLE.entries)
    if (entry.key == virtualKey && ShiftHolds(entry.shift, shift)) return entry.character;
  return 0;
}

void EditBox::SetText(const char* newText) {
  text.assign(newText ? newText : "");
  if (text.size() > TEXT_BUFFER_SIZE - 1) text.resize(TEXT_BUFFER_SIZE - 1);
}

void EditBox::SyncBuffer() {
  const size_t n = std::min(text.size(), TEXT_BUFFER_SIZE - 1);
  std::memcpy(textBuffer, text.data(), n);
  textBuffer[n] = '\0';
}

void EditBox::Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t click) {
  if (!visible) return;
  clicked = 0;
  blinkCountdown -= frameTime;
  if (blinkCountdown <= 0.0f) blinkCountdown = blinkPeriod;
  if (click && Contains(mouseX, mouseY)) {
    clicked = 1;
    if (onClick) onClick(this);
    focused = 1;
  }
  // The focusing click's own frame already types.
  if (focused) TypeKeys();
}

void EditBox::TypeKeys() {
  // In the order the keys went down. A character goes in only while the
  // text is below the width limit, so the last one typed may reach past it;
  // Backspace always acts.
  input::KeyPress press{};
  while (input::TakeKeyPress(&press)) {
    if (press.virtualKey == input::VK_BACK) {
      if (!text.empty()) text.pop_back();
      continue;
    }
    const char typed = KeyTableCharacter(press.virtualKey, press.shift);
    if (typed && text.size() < TEXT_BUFFER_SIZE - 1 && BelowWidthLimit()) text.push_back(typed);
  }
}

bool EditBox::BelowWidthLimit() {
  SyncBuffer();
  TextureFont* font = BoxFont();
  const float textWidth = font ? font->TextWidth(textBuffer, TEXT_SCALE, TEXT_SCALE) : 0.0f;
  return textWidth < float(width) * screenScaleX - 2.0f * innerMargin;
}

float EditBox::TextCentreX() const {
  const float centre = float(x) + float(width / 2);
  return focused && !CursorShown() ? centre - 7.5f : centre;
}

void EditBox::Draw(platform::gfx::Device* device) {
  if (!visible) return;
  SyncBuffer();
  std::string shown = textBuffer;
  if (CursorShown()) shown += '_';
  Widget::Draw(device);
  if (TextureFont* font = BoxFont())
    font->DrawAligned(TextCentreX() * screenScaleX, float(y + 3) * screenScaleY, TEXT_SCALE,
                      TEXT_SCALE, TEXT_COLOR, shown.c_str(), TEXT_ALIGN_CENTER, TEXT_FILTERED);
}

void EditBox::Release() {
  text = {};
  Widget::Release();
}
