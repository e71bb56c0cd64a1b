#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace svc {

class RedisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RedisReply {
  enum Type { Nil, Status, Error, Integer, Bulk, Array } type = Nil;
  std::string str;
  int64_t integer = 0;
  std::vector<RedisReply> elements;
};

// A small blocking client of Redis's protocol over TCP, one per thread. Enough for the rank
// index: commands go out as arrays of bulk strings, so no value is ever parsed as a command.
class Redis {
 public:
  Redis(const std::string& host, int port);
  ~Redis();
  Redis(const Redis&) = delete;
  Redis& operator=(const Redis&) = delete;

  RedisReply Command(const std::vector<std::string>& args);
  // Sends all, then reads all replies in order: one round trip.
  std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);

 private:
  void Send(const std::string& bytes);
  RedisReply ReadReply();
  std::string ReadLine();
  void Fill();

  int fd_ = -1;
  std::string in_;
  size_t pos_ = 0;
};

}  // namespace svc
