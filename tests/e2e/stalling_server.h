// Print servers of the test's own on the loopback that never finish an answer: one takes connections and
// never says a word, the other answers one byte a second, forever.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class StallingServer {
 public:
  enum class Pace { Silent, OneByteASecond };

  explicit StallingServer(Pace pace) : pace_(pace) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("a loopback server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StallingServer() {
    stop_ = true;
    thread_.join();
    for (int fd : clients_) ::close(fd);
    ::close(listener_);
  }
  StallingServer(const StallingServer&) = delete;
  StallingServer& operator=(const StallingServer&) = delete;

  // What CUPS_SERVER names it by.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // A request has come in: the program is waiting for the answer.
  bool asked() const { return asked_; }

 private:
  void serve() {
    // An answer that never ends: a status line, then a header whose value goes on for good.
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Wait: " + std::string(100000, 'a');
    std::size_t sent = 0;
    auto nextByte = std::chrono::steady_clock::now();
    while (!stop_) {
      std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
      for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 20);
      if (fds[0].revents & POLLIN) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) clients_.push_back(client);
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        char buffer[4096];
        // The drip starts with the first request, not when the server was set up.
        if (::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0 && !asked_.exchange(true))
          nextByte = std::chrono::steady_clock::now();
      }
      if (pace_ == Pace::OneByteASecond && asked_ && !clients_.empty() &&
          std::chrono::steady_clock::now() >= nextByte) {
        [[maybe_unused]] ssize_t n =
            ::send(clients_.back(), answer.data() + sent % answer.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ++sent;
        nextByte += std::chrono::seconds(1);
      }
    }
  }

  Pace pace_;
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> clients_;  // the server thread's alone until it is joined
  std::atomic<bool> asked_ = false;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace e2e
