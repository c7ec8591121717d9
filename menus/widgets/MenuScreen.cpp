#include "menus/widgets/MenuScreen.h"

#include <tuple>
#include <utility>

#include "platform/emu/gfx/Types.h"

namespace gfx = platform::gfx;

int32_t currentScreen = SCREEN_NONE;

namespace {

// Elements cleared while an update runs: they stay alive until the
// outermost update ends, since an action may clear the screen whose element
// is still running it. One list per kind of element; radio buttons are
// widgets.
using RetiredElements =
    std::tuple<std::vector<std::unique_ptr<Widget>>, std::vector<std::unique_ptr<TextLabel>>,
               std::vector<std::unique_ptr<EditBox>>, std::vector<std::unique_ptr<Slider>>>;

RetiredElements retired;
int updateDepth = 0;

void FreeRetired() {
  std::apply([](auto&... lists) { (lists.clear(), ...); }, retired);
}

template <typename T>
void Retire(std::vector<std::unique_ptr<T>>& from) {
  auto& to = std::get<std::vector<std::unique_ptr<T>>>(retired);
  for (auto& element : from) to.push_back(std::move(element));
  from.clear();
}

// Counts the updates under way; the last one to end frees what was retired.
class UpdateScope {
 public:
  UpdateScope() { ++updateDepth; }
  ~UpdateScope() {
    if (--updateDepth == 0) FreeRetired();
  }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;
};

}  // namespace

void MenuScreen::Update(int32_t mouseX, int32_t mouseY, float frameTime, uint8_t buttonDown,
                        uint8_t buttonUp) {
  if (skipNextUpdate) {
    skipNextUpdate = 0;
    return;
  }
  UpdateScope scope;
  // A label's action that clears this screen stops the loop, unless its
  // builder marked the screen active again: then it goes on over the new labels.
  for (size_t i = 0; active && i < labels.size(); ++i)
    labels[i]->Update(mouseX, mouseY, frameTime, buttonUp);
  for (auto& group : radioGroups)
    for (size_t i = 0; i < group.size(); ++i) group[i]->Update(mouseX, mouseY, frameTime, buttonUp);
  for (size_t i = 0; i < sliders.size(); ++i)
    sliders[i]->Update(mouseX, mouseY, frameTime, buttonDown, buttonUp);
  UncheckOtherRadios();
  for (size_t i = 0; i < widgets.size(); ++i)
    widgets[i]->Update(mouseX, mouseY, frameTime, buttonUp);
  for (size_t i = 0; i < editBoxes.size(); ++i)
    editBoxes[i]->Update(mouseX, mouseY, frameTime, buttonUp);
  TakeFocusFromOtherBoxes();
  if (frameHook) frameHook(this);
}

void MenuScreen::UncheckOtherRadios() {
  for (auto& group : radioGroups)
    for (size_t i = 0; i < group.size(); ++i) {
      if (!group[i]->changed) continue;
      for (size_t j = 0; j < group.size(); ++j) {
        if (j == i) continue;
        group[j]->checked = 0;
        group[j]->LoadImages("radio_free.int", BLEND_ALPHA, WIDGET_RADIO_BUTTON, gfx::TEXF_POINT,
                             gfx::TEXF_LINEAR, gfx::TEXF_POINT);
      }
    }
}

void MenuScreen::TakeFocusFromOtherBoxes() {
  for (size_t i = 0; i < editBoxes.size(); ++i) {
    if (!editBoxes[i]->clicked) continue;
    for (size_t j = 0; j < editBoxes.size(); ++j)
      if (j != i) editBoxes[j]->focused = 0;
  }
}

void MenuScreen::Draw(gfx::Device* device) {
  active = 1;
  for (auto& widget : widgets) widget->Draw(device);
  for (auto& group : radioGroups)
    for (auto& button : group) button->Draw(device);
  for (auto& label : labels) label->Draw(device);
  for (auto& box : editBoxes) box->Draw(device);
  for (auto& slider : sliders) slider->Draw(device);
}

void ResetMenuScreenUpdates() {
  FreeRetired();
  updateDepth = 0;
}

template <typename F>
void MenuScreen::ForEachList(F&& visit) {
  visit(widgets);
  visit(labels);
  visit(editBoxes);
  for (auto& group : radioGroups) visit(group);
  visit(sliders);
}

void MenuScreen::Clear() {
  if (updateDepth > 0)
    ForEachList([](auto& list) { Retire(list); });
  else
    ForEachList([](auto& list) { list.clear(); });
  active = 0;
}

void MenuScreen::Release() {
  Clear();
  ForEachList([](auto& list) { list.shrink_to_fit(); });
}

MenuScreen* MenuScreenTable::Find(int32_t id) {
  for (size_t i = 0; i < SCREEN_COUNT; ++i)
    if (SCREEN_START_ORDER[i] == id) return &screens_[i];
  return nullptr;
}
