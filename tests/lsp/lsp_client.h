#pragma once
// Drives `bkr lsp` as a child process over pipes, as an editor does: framed messages in,
// framed messages out, blocking reads only (no clocks).

#include <sys/types.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brakmor::lsp::testing {

class LspClient {
 public:
  explicit LspClient(const std::string& program);
  ~LspClient();
  LspClient(const LspClient&) = delete;
  LspClient& operator=(const LspClient&) = delete;

  void sendRaw(std::string_view bytes);
  void send(const nlohmann::json& message);
  void request(int id, const std::string& method, nlohmann::json params = nlohmann::json::object());
  void notify(const std::string& method, nlohmann::json params = nlohmann::json::object());

  // The next message; null at the end of the output.
  nlohmann::json read();
  // Reads until the reply to `id` (messages before it are dropped).
  nlohmann::json replyTo(int id);
  // Reads until the next publishDiagnostics.
  nlohmann::json diagnostics();

  void closeInput();
  // Waits for the server to end; its exit status, or 128 + signal.
  int wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// initialize + initialized.
void initialize(LspClient& client);

}  // namespace brakmor::lsp::testing
