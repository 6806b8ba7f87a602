/*
 * Builds a script of key presses through chained calls, each returning the host itself. Texts made
 * by scan() are recognised again by addKeysOf(), and group() gathers the keys of several texts
 * into one ScriptItem before adding it.
 */
#include "test_host.h"

namespace zorv::test {

using script::ScriptItem;

std::string scan(int scanCode) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scanCode);
  return key;
}

namespace {

void addKeysOf(ScriptItem& item, const std::string& keyText) {
  if (keyText.size() == 2 && keyText[0] == '\0') {
    // The unsigned cast undoes sign extension where char is signed, so scan(200) yields 200 and
    // not -56.
    item.keys.push_back(KeyPress::scanCode(static_cast<unsigned char>(keyText[1])));
    return;
  }
  for (char c : keyText) item.keys.push_back(KeyPress::character(static_cast<unsigned char>(c)));
}

}  // namespace

TestHost& TestHost::keys(const std::string& characters) {
  type(characters);
  return *this;
}

TestHost& TestHost::key(const std::string& keyText) { return group({keyText}); }

TestHost& TestHost::group(const std::vector<std::string>& keyTexts) {
  ScriptItem item;
  for (const std::string& keyText : keyTexts) addKeysOf(item, keyText);
  add(std::move(item));
  return *this;
}

// Zero or negative polls add no item, leaving the script unchanged.
TestHost& TestHost::idle(int polls) {
  if (polls > 0) {
    ScriptItem item;
    item.idlePolls = polls;
    add(std::move(item));
  }
  return *this;
}

TestHost& TestHost::breakRequest() {
  ScriptItem item;
  item.keys.push_back(KeyPress::breakRequest());
  add(std::move(item));
  return *this;
}

TestHost& TestHost::hostEndsRun() {
  endWith(script::ScriptEnd::closed);
  return *this;
}

}  // namespace zorv::test
