// Network duels in tests; see net_session.h.
#include "net_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "test_support.h"

namespace {
// Each look in wait_for sleeps this long, so a wait that fails returns at most one pace after its
// deadline.
constexpr unsigned LOOK_EVERY_MS = 20;  // a wait's pace
}

// Binds a UDP socket to port 0 on loopback so the kernel picks a free port, reads it back with
// getsockname, then closes the socket. Returns 0 when socket, bind or getsockname fails.
uint16_t free_udp_port() {
  const int socket_fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (socket_fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  uint16_t port = 0;
  if (bind(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
      getsockname(socket_fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(socket_fd);
  return port;
}

bool wait_for(unsigned timeout_ms, const std::function<bool()> &done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // done() is checked before the deadline, so a timeout of 0 still looks once, and a condition met
  // on the last look counts as success.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_EVERY_MS));
  }
  return true;
}

background_game::background_game(const std::string &dir, const std::string &script,
                                 const std::string &args)
    : dir_(dir) {
  // The leading exec makes the shell replace itself with the game, so pid_ is the game's own
  // process and kill_now and stop_now signal the game rather than a shell.
  std::string command = "exec '" ZELOX_BINARY "' --headless --trace trace.txt ";
  if (!script.empty()) {
    write_file(dir + "/script.txt", script);
    command += "--script script.txt ";
  }
  // trace.txt and these redirections are relative paths; they land in dir because the child
  // changes into dir before running the command.
  command += args + " 2>stderr.txt >stdout.txt";
  // If the fork fails, pid_ stays negative, so running() reports false and wait() returns -1.
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
}

background_game::~background_game() {
  if (running()) kill_now();
}

bool background_game::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child lives. A game held by stop_now still counts as running, since
  // waitpid without WUNTRACED does not report a stop.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Once the child is reaped, its status is kept and pid_ is cleared, so later calls return false
  // without asking the kernel again.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  pid_ = -1;
  return false;
}

int background_game::wait(unsigned timeout_ms) {
  // A game still running at the deadline is killed, which sets status_ to -1.
  if (!wait_for(timeout_ms, [this] { return !running(); })) kill_now();
  return status_;
}

void background_game::stop_now() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void background_game::kill_now() {
  if (pid_ <= 0) return;
  // SIGKILL also ends a process held by SIGSTOP; the blocking waitpid then reaps it so no zombie
  // is left.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  status_ = -1;
}
