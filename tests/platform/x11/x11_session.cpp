#include "x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace noeda::test {

using namespace std::chrono_literals;

std::unique_ptr<X11Session> X11Session::start(bool withWindowManager, std::string* whyNot) {
  std::vector<std::string> tools = {"Xvfb", "xdotool", "xterm", "xprop"};
  if (withWindowManager) tools.push_back("openbox");
  for (const auto& tool : tools) {
    if (!onPath(tool)) {
      *whyNot = tool + " is not installed";
      return nullptr;
    }
  }
  std::unique_ptr<X11Session> session(new X11Session);
  session->dataDirectory_ = session->root_.string() + "/data";
  std::filesystem::create_directories(session->dataDirectory_ + "/applications");
  std::filesystem::create_directories(session->root_.path() / "config");
  if (!session->startServer(whyNot)) return nullptr;
  if (withWindowManager && !session->startWindowManager(whyNot)) return nullptr;
  return session;
}

X11Session::~X11Session() {
  clients_.clear();
  windowManager_.reset();
  server_.reset();
}

Environment X11Session::environment() const {
  // Clients must not look as if a desktop launcher had started them (an
  // empty value unsets the variable).
  return {{"DISPLAY", display_},
          {"XDG_CONFIG_HOME", root_.string() + "/config"},
          {"XDG_DATA_HOME", dataDirectory_},
          {"GIO_LAUNCHED_DESKTOP_FILE", ""},
          {"GIO_LAUNCHED_DESKTOP_FILE_PID", ""}};
}

bool X11Session::startServer(std::string* whyNot) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *whyNot = "pipe failed";
    return false;
  }
  // -displayfd: the server picks a free display number and writes it back.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"},
      Environment{}, fds[1]);
  close(fds[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (server_->started() && std::chrono::steady_clock::now() < deadline &&
         number.find('\n') == std::string::npos) {
    pollfd fd{fds[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    *whyNot = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

bool X11Session::startWindowManager(std::string* whyNot) {
  windowManager_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"openbox", "--sm-disable"}, environment());
  const bool ready = waitFor(
      [&] {
        auto result = runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, environment());
        return result.exitStatus == 0 && result.output.find("window id") != std::string::npos;
      },
      15s);
  if (!ready) *whyNot = "openbox did not come up on " + display_;
  return ready;
}

void X11Session::writeDesktopEntry(const std::string& id, const std::string& contents) {
  std::ofstream(dataDirectory_ + "/applications/" + id + ".desktop") << contents;
}

std::optional<uint32_t> X11Session::startTerminal(const std::string& instance,
                                                  const std::string& className) {
  auto client = startClient({"xterm", "-name", instance, "-class", className, "-e", "sleep", "600"},
                            instance);
  return client ? std::optional<uint32_t>(client->window) : std::nullopt;
}

std::optional<X11Session::Client> X11Session::startClient(const std::vector<std::string>& argv,
                                                          const std::string& instance) {
  clients_.push_back(std::make_unique<ChildProcess>(argv, environment()));
  const pid_t pid = clients_.back()->pid();
  std::optional<uint32_t> window;
  auto firstWindow = [&](const std::vector<std::string>& search) {
    auto result = runCommand(search, environment());
    std::istringstream lines(result.output);
    std::string line;
    if (result.exitStatus == 0 && std::getline(lines, line) && !line.empty()) {
      window = static_cast<uint32_t>(std::stoul(line));
    }
    return window.has_value();
  };
  // By _NET_WM_PID where the client sets it (several clients may share an
  // instance name), else by its instance name.
  waitFor(
      [&] {
        return firstWindow({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}) ||
               firstWindow(
                   {"xdotool", "search", "--onlyvisible", "--classname", "^" + instance + "$"});
      },
      15s);
  if (!window) return std::nullopt;
  if (!windowManager_) return Client{*window, pid};
  // Managed means listed in _NET_CLIENT_LIST.
  const bool managed = waitFor(
      [&] {
        auto result = runCommand({"xprop", "-root", "_NET_CLIENT_LIST"}, environment());
        std::ostringstream hex;
        hex << "0x" << std::hex << *window;
        return result.output.find(hex.str()) != std::string::npos;
      },
      15s);
  if (!managed) return std::nullopt;
  return Client{*window, pid};
}

bool X11Session::setAtomProperty(uint32_t window, const std::string& property,
                                 const std::vector<std::string>& atoms) {
  // xprop cannot write an atom list, so the fixture does it as a client.
  xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
  auto intern = [&](const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  };
  std::vector<xcb_atom_t> values;
  for (const auto& name : atoms) values.push_back(intern(name));
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, intern(property), XCB_ATOM_ATOM,
                      32, static_cast<uint32_t>(values.size()), values.data());
  // A round trip: once answered, the change is made for every client.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  const bool ok = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return ok;
}

bool X11Session::activate(uint32_t window) {
  return run({"windowactivate", "--sync", std::to_string(window)});
}

bool X11Session::run(const std::vector<std::string>& xdotoolArguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), xdotoolArguments.begin(), xdotoolArguments.end());
  return runCommand(argv, environment()).exitStatus == 0;
}

}  // namespace noeda::test
