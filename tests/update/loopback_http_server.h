// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP server on 127.0.0.1 for tests. It answers every connection with one canned
// reply and records the requests. It stops by itself after a given number of connections or
// after a quiet spell, and at the latest when it is destroyed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace chipbench::testing {

struct HttpReply {
  int status = 200;
  std::string body;
  std::string extraHeaders;  // each line ending in "\r\n"
};

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(HttpReply reply, int maxConnections = 1);
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  ~LoopbackHttpServer();

  [[nodiscard]] std::string Url(std::string_view path = "/update.dat") const;
  // The request heads received so far, each up to and including the blank line.
  [[nodiscard]] std::vector<std::string> Requests() const;

 private:
  void Serve();
  void Answer(int connection);

  HttpReply reply_;
  int maxConnections_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace chipbench::testing
