#pragma once
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace svc {

// "--name value" options of the two programs.
class Args {
 public:
  Args(int argc, char** argv) : a_(argv + 1, argv + argc) {}
  bool Flag(const std::string& name) {
    for (size_t i = 0; i < a_.size(); ++i)
      if (a_[i] == name) {
        a_.erase(a_.begin() + static_cast<long>(i));
        return true;
      }
    return false;
  }
  std::vector<std::string> All(const std::string& name) {
    std::vector<std::string> out;
    for (size_t i = 0; i < a_.size();) {
      if (a_[i] == name) {
        if (i + 1 >= a_.size()) throw std::runtime_error(name + " needs a value");
        out.push_back(a_[i + 1]);
        a_.erase(a_.begin() + static_cast<long>(i), a_.begin() + static_cast<long>(i) + 2);
      } else {
        ++i;
      }
    }
    return out;
  }
  std::string Get(const std::string& name, const std::string& fallback) {
    auto v = All(name);
    return v.empty() ? fallback : v.back();
  }
  long long Int(const std::string& name, long long fallback, long long lo, long long hi) {
    auto v = All(name);
    if (v.empty()) return fallback;
    char* end = nullptr;
    long long n = std::strtoll(v.back().c_str(), &end, 10);
    if (v.back().empty() || *end || n < lo || n > hi)
      throw std::runtime_error(name + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
  }
  // Whatever is left was not understood.
  void Done() {
    if (!a_.empty()) throw std::runtime_error("unknown option " + a_.front() + " (see --help)");
  }

 private:
  std::vector<std::string> a_;
};

inline void SplitHostPort(const std::string& s, std::string& host, int& port) {
  size_t c = s.rfind(':');
  if (c == std::string::npos) throw std::runtime_error("--redis wants HOST:PORT");
  host = s.substr(0, c);
  port = std::atoi(s.c_str() + c + 1);
  if (port <= 0 || port > 65535) throw std::runtime_error("--redis wants HOST:PORT");
}

}  // namespace svc
