/*
 * Keeps one program-wide table of loaders and their cached results, filled by RegisterLoader and
 * read by Load.
 */
#include "engine/assets/Resources.h"

#include <unordered_map>

namespace eng {

namespace {
struct Entry {
  Resources::Loader loader;
  std::shared_ptr<void> value;
};
std::unordered_map<std::string, Entry>& Table() {
  static std::unordered_map<std::string, Entry> t;
  return t;
}
}  // namespace

void Resources::RegisterLoader(const std::string& name, Loader loader) {
  Entry& e = Table()[name];
  e.loader = std::move(loader);
  e.value.reset();
}

std::shared_ptr<void> Resources::Load(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end()) return nullptr;
  // A null result is not remembered as loaded, so the next Load runs the loader again. Callers
  // share ownership of the value, so Forget does not destroy an asset still in use.
  if (!it->second.value && it->second.loader) it->second.value = it->second.loader();
  return it->second.value;
}

void Resources::Forget(const std::string& name) {
  auto it = Table().find(name);
  if (it != Table().end()) it->second.value.reset();
}

void Resources::Clear() { Table().clear(); }

}  // namespace eng
