#include "test_host.h"

namespace zorv::test {

using script::ScriptItem;
using script::ScriptKey;

std::string scan(int scanCode) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scanCode);
  return key;
}

namespace {

void addKeysOf(ScriptItem& item, const std::string& keyText) {
  if (keyText.size() == 2 && keyText[0] == '\0') {
    item.keys.push_back({ScriptKey::Kind::scanCode, static_cast<std::uint8_t>(keyText[1])});
    return;
  }
  for (char c : keyText) item.keys.push_back({ScriptKey::Kind::character, static_cast<std::uint8_t>(c)});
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
  item.keys.push_back({ScriptKey::Kind::breakRequest, 3});
  add(std::move(item));
  return *this;
}

TestHost& TestHost::hostEndsRun() {
  endWith(script::ScriptEnd::closed);
  return *this;
}

}  // namespace zorv::test
