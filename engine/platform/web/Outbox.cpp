// The outbox in the browser: a small JSON file beside the games records, rewritten whole
// (a sibling temporary, renamed over it) at every change and then kept in the browser's
// storage. A file that does not read is moved aside, said once, and a new one begun.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/Outbox.h"
#include "engine/store/BrowserStorage.h"

namespace eng {

using nlohmann::json;

Outbox::~Outbox() = default;

bool Outbox::IsOpen() const { return open_; }

bool Outbox::Failed() {
  if (lastError_.empty()) lastError_ = "the outbox is not open";
  return false;
}

bool Outbox::Open(const std::string& path) {
  if (open_) return true;
  lastError_.clear();
  file_ = (std::filesystem::path(path).parent_path() / "outbox.json").string();
  items_.clear();
  next_ = 1;
  std::ifstream in(file_, std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    const json j = json::parse(text.str(), nullptr, false);
    bool good = j.is_object() && j.contains("items") && j["items"].is_array() && j.value("next", int64_t{0}) >= 1;
    if (good) {
      next_ = j["next"].get<int64_t>();
      for (const auto& e : j["items"]) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer() || !e.contains("kind") ||
            !e["kind"].is_string() || !e.contains("body") || !e["body"].is_string()) {
          good = false;
          break;
        }
        items_.push_back({e["id"].get<int64_t>(), e["kind"].get<std::string>(), e["body"].get<std::string>(),
                          e.value("made", int64_t{0})});
      }
    }
    if (!good) {
      // Kept for whoever wants to look; what it held cannot be sent.
      const std::string aside = file_ + ".damaged";
      std::error_code ec;
      std::filesystem::rename(file_, aside, ec);
      Log::Warning("Outbox: " + file_ + " does not read as the outbox; moved to " + aside + ", a new one begun");
      items_.clear();
      next_ = 1;
    }
  }
  open_ = true;
  return true;
}

bool Outbox::Save() {
  json list = json::array();
  for (const Item& i : items_) list.push_back({{"id", i.id}, {"kind", i.kind}, {"body", i.body}, {"made", i.made}});
  const std::string text = json{{"next", next_}, {"items", list}}.dump();
  const std::string temp = file_ + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      lastError_ = "the outbox cannot be written to " + temp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    lastError_ = "the outbox cannot be written to " + file_ + " (" + ec.message() + ")";
    return false;
  }
  BrowserStorage::Flush();
  lastError_.clear();
  return true;
}

int64_t Outbox::Add(const std::string& kind, const std::string& body, int64_t made) {
  if (!open_) return Failed(), 0;
  const int64_t id = next_++;
  items_.push_back({id, kind, body, made});
  if (!Save()) {
    items_.pop_back();
    --next_;
    return 0;
  }
  return id;
}

std::vector<Outbox::Item> Outbox::Items() {
  if (!open_) return Failed(), std::vector<Item>{};
  lastError_.clear();
  return items_;
}

bool Outbox::Remove(int64_t id) {
  if (!open_) return Failed();
  const std::vector<Item> before = items_;
  std::erase_if(items_, [id](const Item& i) { return i.id == id; });
  if (!Save()) {
    items_ = before;
    return false;
  }
  return true;
}

}  // namespace eng
