/*
 * Cuts the bytes of an image list into tokens and sorts the names among them by mouse state. A
 * header token sets the list that later names go to; any other token is kept or skipped with its
 * reason. The parser touches no file and reports nothing itself: Widget::LoadImages supplies the
 * bytes, registers the accepted names and passes the problems on.
 */
#include "menus/widgets/ImageList.h"

#include <string_view>

#include "platform/Report.h"

namespace {

// The separators of the file: those of the C library's white-space test.
bool IsSeparator(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Writes `list` only for a header, so the caller's current list survives the name tokens in
// between.
bool IsHeader(std::string_view token, WidgetState& list) {
  if (token == "onFree") {
    list = WIDGET_ON_FREE;
  } else if (token == "onMouse") {
    list = WIDGET_ON_MOUSE;
  } else if (token == "onClick") {
    list = WIDGET_ON_CLICK;
  } else {
    return false;
  }
  return true;
}

// The token as a report shows it: escaped, and cut at 40 characters of what
// is shown (an escaped byte takes four), so that a report stays short.
std::string Quoted(std::string_view token) {
  constexpr size_t SHOWN = 40;
  std::string shown;
  size_t taken = 0;
  for (; taken < token.size(); ++taken) {
    // Escaping one byte at a time keeps the cut from falling inside an escape: with 38 characters
    // shown, a four-character escape no longer fits and the loop stops before it.
    const std::string next = platform::ShownText(token.substr(taken, 1));
    if (shown.size() + next.size() > SHOWN) break;
    shown += next;
  }
  return "\"" + shown + (taken < token.size() ? "..." : "") + "\"";
}

}  // namespace

ImageList ParseImageList(std::span<const uint8_t> text) {
  ImageList result;
  bool haveList = false;
  WidgetState list = WIDGET_ON_FREE;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    // An empty token means that only separators were left before the end.
    if (i == start) break;
    const std::string_view token(reinterpret_cast<const char*>(text.data()) + start, i - start);
    if (IsHeader(token, list)) {
      haveList = true;
    } else if (!haveList) {
      result.problems.push_back(Quoted(token) + " comes before any header");
    } else if (token.size() > IMAGE_NAME_MAX) {
      result.problems.push_back(Quoted(token) + " is longer than " +
                                std::to_string(IMAGE_NAME_MAX) + " characters");
    } else if (token.find('\0') != std::string_view::npos) {
      result.problems.push_back(Quoted(token) + " holds a zero byte");
    } else if (result.entries.size() == IMAGE_LIST_MAX) {
      // Tested last, so only an otherwise acceptable name can end the parse: the 257th one does,
      // and nothing after it is looked at.
      result.problems.push_back("more than " + std::to_string(IMAGE_LIST_MAX) +
                                " names; those from " + Quoted(token) + " on");
      break;
    } else {
      result.entries.push_back({list, std::string(token)});
    }
  }
  return result;
}
