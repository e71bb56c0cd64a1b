#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/platform/Http.h"
#include "engine/services/GamesService.h"

namespace eng {

// The online games service's requests, each made whole and answered before it returns:
// only the service's network thread (and one-off reports at the command line) use it.
// It signs the device in with its secret and keeps the session token it gets.
class OnlineApi {
 public:
  // `baseUrl` as CheckUrl accepts it; `secretPath` the profile's device secret file.
  OnlineApi(std::string baseUrl, std::string secretPath);

  // An address the game may send its secret to: http:// or https://, a host, an optional
  // port and path, nothing else; plain http only to this machine (loopback), since the
  // device secret would travel in clear. False with the reason.
  static bool CheckUrl(const std::string& url, std::string& why);
  // The device's secret: read from `path`, or made (256 random bits, file mode 0600) when
  // the file is absent and `create`. False with the reason; the secret is never logged.
  static bool LoadSecret(const std::string& path, bool create, std::string& secret, std::string& why);
  static std::string Base64(const std::string& bytes);
  // The server's name of a board from its leaderboard id ("tufton.leaderboard.insanity"
  // is "insanity"; a day's board, "tufton.leaderboard.daily/2027-01-02", is "daily").
  static std::string BoardKey(const std::string& leaderboardId);
  // The server's path of a board's period, with its day when the id is a day's board:
  // "/v1/boards/insanity/week" and "", or "/v1/boards/daily/day" and "2027-01-02".
  static std::string BoardPath(const std::string& leaderboardId, BoardPeriod period, std::string& date);
  static const char* PeriodKey(BoardPeriod period);

  // Set to give every request up at once.
  std::atomic<bool> cancel{false};
  double timeoutSeconds = 8;

  bool SignedIn() const { return !token_.empty(); }
  // The last call stopped at a request still on its way (the browser, which cannot wait):
  // making the same call again on a later frame carries on from there.
  bool Waiting() const { return waiting_; }
  const std::string& player() const { return player_; }
  const std::string& name() const { return name_; }
  // Signs in when not signed in. `createSecret`: make the device's secret if there is none.
  ServiceResult SignIn(bool createSecret);
  // A request with the session's token (signed in first; once more on 401). `out` the body.
  ServiceResult Call(const std::string& method, const std::string& target, const std::string& body,
                     std::string& out, int* status = nullptr);
  // The best `count` of a board's period with the player's place; a day's board (by its
  // id) is read for its day, whatever `period`.
  ServiceResult LoadBoard(const std::string& board, BoardPeriod period, int count, LeaderboardPage& page);
  // The replay file of the best proven run on a board's period (a day's board by its id)
  // and whose run it is; Refused when the board has none yet.
  ServiceResult LoadTopReplay(const std::string& board, BoardPeriod period, std::string& bytes, LeaderboardEntry& whose);

  // What a failed answer means to the game.
  static ServiceResult ResultOf(const HttpResponse& response);

 private:
  HttpResponse Send(const std::string& method, const std::string& target, const std::string& body, bool auth);
  std::string base_, secretPath_;
  std::string token_, player_, name_;
  bool waiting_ = false;
};

}  // namespace eng
