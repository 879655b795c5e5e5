/*
 * Starts a server program as a child process and exchanges Content-Length frames with it over two
 * pipes. Outgoing messages end in sendRaw; incoming bytes gather in buffer_, where read cuts off
 * one message and leaves the rest for the next call. replyTo and diagnostics discard the messages
 * they pass over, so callers must ask for things in the order in which the server sends them.
 */
#include "lsp/lsp_client.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace brakmor::lsp::testing {

LspClient::LspClient(const std::string& program) {
  // Without this, writing to a server that has ended would kill the test process; now write fails
  // and sendRaw throws.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    // The child must not keep the write end of its own input, or it would never see that input
    // end.
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    close(fromChild[1]);
    execl(program.c_str(), program.c_str(), "lsp", static_cast<char*>(nullptr));
    // _exit skips the exit handlers and buffered output copied from the test process; wait() then
    // reports 127.
    _exit(127);
  }
  // If the parent kept the child's write end, read() would block after the server had ended
  // instead of seeing the end of the output.
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
}

LspClient::~LspClient() {
  closeInput();
  if (out_ >= 0) close(out_);
  // wait() sets pid_ to -1 once the child is reaped. The check matters because kill with -1
  // signals every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void LspClient::sendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(in_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the server stopped reading");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void LspClient::send(const nlohmann::json& message) {
  // dump throws on text that is not valid UTF-8, so malformed input has to go through sendRaw.
  const std::string body = message.dump();
  sendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

void LspClient::request(int id, const std::string& method, nlohmann::json params) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void LspClient::notify(const std::string& method, nlohmann::json params) {
  send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

nlohmann::json LspClient::read() {
  for (;;) {
    const std::size_t headerEnd = buffer_.find("\r\n\r\n");
    if (headerEnd != std::string::npos) {
      const std::size_t colon = buffer_.find(':');
      // The first colon in the buffer is taken as the one after Content-Length, so that header
      // must come first.
      const std::size_t length = std::stoul(buffer_.substr(colon + 1, headerEnd - colon - 1));
      if (buffer_.size() >= headerEnd + 4 + length) {
        nlohmann::json message = nlohmann::json::parse(buffer_.substr(headerEnd + 4, length));
        buffer_.erase(0, headerEnd + 4 + length);
        return message;
      }
    }
    char chunk[65536];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

nlohmann::json LspClient::replyTo(int id) {
  for (nlohmann::json m = read(); !m.is_null(); m = read())
    if (m.contains("id") && m["id"] == id) return m;
  return nullptr;
}

nlohmann::json LspClient::diagnostics() {
  for (nlohmann::json m = read(); !m.is_null(); m = read())
    if (m.value("method", "") == "textDocument/publishDiagnostics") return m["params"];
  return nullptr;
}

void LspClient::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

int LspClient::wait() {
  // A server waiting for more input would not end by itself, and waitpid would block.
  closeInput();
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void initialize(LspClient& client) {
  client.request(1, "initialize",
                 {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", nlohmann::json::object()}});
  client.replyTo(1);
  client.notify("initialized");
}

}  // namespace brakmor::lsp::testing
