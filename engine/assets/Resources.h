#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

// Data assets found by name. A loader is registered per name; the first Load runs it and
// keeps the result for the rest of the program.
class Resources {
 public:
  using Loader = std::function<std::shared_ptr<void>()>;
  static void RegisterLoader(const std::string& name, Loader loader);
  // nullptr when there is no loader or it yields nothing.
  static std::shared_ptr<void> Load(const std::string& name);
  static void Forget(const std::string& name);  // drops a loaded asset (tests, reloads)
  static void Clear();
};

}  // namespace eng
