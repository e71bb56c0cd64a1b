#include "Redis.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace svc {

Redis::Redis(const std::string& host, int port) {
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
    throw RedisError("cannot resolve the Redis host " + host);
  for (addrinfo* a = res; a; a = a->ai_next) {
    fd_ = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd_ < 0) continue;
    if (connect(fd_, a->ai_addr, a->ai_addrlen) == 0) break;
    close(fd_);
    fd_ = -1;
  }
  freeaddrinfo(res);
  if (fd_ < 0) throw RedisError("cannot connect to Redis at " + host + ":" + std::to_string(port));
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval tv{5, 0};  // a Redis that stops answering must not hang a request forever
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

Redis::~Redis() {
  if (fd_ >= 0) close(fd_);
}

static void Encode(std::string& out, const std::vector<std::string>& args) {
  out += '*';
  out += std::to_string(args.size());
  out += "\r\n";
  for (const std::string& a : args) {
    out += '$';
    out += std::to_string(a.size());
    out += "\r\n";
    out += a;
    out += "\r\n";
  }
}

RedisReply Redis::Command(const std::vector<std::string>& args) {
  std::string out;
  Encode(out, args);
  Send(out);
  return ReadReply();
}

std::vector<RedisReply> Redis::Pipeline(const std::vector<std::vector<std::string>>& commands) {
  std::string out;
  for (const auto& c : commands) Encode(out, c);
  Send(out);
  std::vector<RedisReply> replies;
  replies.reserve(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) replies.push_back(ReadReply());
  return replies;
}

void Redis::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw RedisError("lost the connection to Redis");
    sent += static_cast<size_t>(n);
  }
}

void Redis::Fill() {
  if (pos_ > 0 && pos_ == in_.size()) {
    in_.clear();
    pos_ = 0;
  }
  char buf[16384];
  ssize_t n;
  do n = recv(fd_, buf, sizeof buf, 0);
  while (n < 0 && errno == EINTR);
  if (n <= 0) throw RedisError("lost the connection to Redis");
  in_.append(buf, static_cast<size_t>(n));
}

std::string Redis::ReadLine() {
  for (;;) {
    size_t e = in_.find("\r\n", pos_);
    if (e != std::string::npos) {
      std::string line = in_.substr(pos_, e - pos_);
      pos_ = e + 2;
      return line;
    }
    Fill();
  }
}

RedisReply Redis::ReadReply() {
  std::string line = ReadLine();
  if (line.empty()) throw RedisError("Redis sent an empty line");
  RedisReply r;
  char kind = line[0];
  std::string rest = line.substr(1);
  switch (kind) {
    case '+': r.type = RedisReply::Status; r.str = rest; break;
    case '-': r.type = RedisReply::Error; r.str = rest; break;
    case ':': r.type = RedisReply::Integer; r.integer = std::stoll(rest); break;
    case '$': {
      int64_t n = std::stoll(rest);
      if (n < 0) break;  // nil
      while (in_.size() - pos_ < static_cast<size_t>(n) + 2) Fill();
      r.type = RedisReply::Bulk;
      r.str = in_.substr(pos_, static_cast<size_t>(n));
      pos_ += static_cast<size_t>(n) + 2;
      break;
    }
    case '*': {
      int64_t n = std::stoll(rest);
      if (n < 0) break;
      r.type = RedisReply::Array;
      r.elements.reserve(static_cast<size_t>(n));
      for (int64_t i = 0; i < n; ++i) r.elements.push_back(ReadReply());
      break;
    }
    default: throw RedisError("Redis sent something unexpected");
  }
  return r;
}

}  // namespace svc
