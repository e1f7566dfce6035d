// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/update/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <tuple>

namespace chipbench::testing {

namespace {

// Binds a loopback listener in the constructor and hands it to a thread that takes one connection
// at a time, reads the request head, records it and sends the canned reply. The recorded requests
// are shared between threads under the mutex, while the reply, port and descriptors are set before
// the thread starts. The destructor wakes the thread through a pipe and joins it before closing
// the descriptors it polls.
constexpr int kQuietMs = 5000;
constexpr std::size_t kLongestHead = 16384;

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

// False after kQuietMs without input. A hang-up also counts as readable, and recv then reports it
// with 0 or an error.
bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, kQuietMs) == 1;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(HttpReply reply, int maxConnections)
    : reply_(std::move(reply)), maxConnections_(maxConnections) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one, which getsockname reads back after bind.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 4) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::runtime_error("loopback server could not start");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&LoopbackHttpServer::Serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  const char stop = 's';
  // The byte stays in the pipe until polled, so the stop is not lost if the thread is busy
  // answering.
  std::ignore = ::write(wake_[1], &stop, 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Serve() {
  for (int served = 0; served < maxConnections_; ++served) {
    pollfd entries[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // The wake pipe is checked before accepting, so a stop wins over a waiting connection.
    if (::poll(entries, 2, kQuietMs) <= 0 || (entries[1].revents & POLLIN) != 0) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    Answer(connection);
    ::close(connection);
  }
}

void LoopbackHttpServer::Answer(int connection) {
  std::string head;
  char chunk[1024];
  // The blank line may be split between two reads, so the whole head is searched each time.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
    if (!Readable(connection)) return;
    const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
    if (got <= 0) return;
    head.append(chunk, static_cast<std::size_t>(got));
  }
  {
    const std::lock_guard lock(mutex_);
    // Recorded before the reply goes out, so a client that has its answer will find its request in
    // Requests().
    requests_.push_back(head);
  }
  const std::string reply =
      "HTTP/1.1 " + std::to_string(reply_.status) + " " + Reason(reply_.status) +
      "\r\nContent-Length: " + std::to_string(reply_.body.size()) + "\r\nConnection: close\r\n" +
      reply_.extraHeaders + "\r\n" + reply_.body;
  // The client may stop reading early; a failed send just ends the answer.
  for (std::size_t sent = 0; sent < reply.size();) {
    // send may take only part of the data, and MSG_NOSIGNAL turns a closed peer into an error
    // instead of a SIGPIPE that would end the test process.
    const ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) break;
    sent += static_cast<std::size_t>(put);
  }
  ::shutdown(connection, SHUT_WR);
}

}  // namespace chipbench::testing
