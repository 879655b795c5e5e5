#pragma once
// The language server: reads framed JSON-RPC from one file descriptor, answers on another,
// until `exit` or the end of the input. Nothing the client sends ends it otherwise.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "lsp/analysis.h"
#include "lsp/document_store.h"
#include "lsp/framing.h"
#include "lsp/json_rpc.h"

namespace brakmor::lsp {

class Server {
 public:
  Server(int in, int out) : reader_(in), out_(out) {}

  // The exit status: 0 after shutdown then exit, 1 when exit (or the end of the input)
  // comes without shutdown.
  int run();

 private:
  void handle(const std::string& body);
  void handleRequest(const Incoming& in);
  void handleNotification(const Incoming& in);
  nlohmann::json answer(const Incoming& in);
  const Analysis& analysisOf(const nlohmann::json& params);
  void publishPending();
  void send(const std::string& body);
  void logError(const std::string& text);

  FrameReader reader_;
  int out_;
  bool initialized_ = false;
  bool shutdown_ = false;
  std::optional<int> exitStatus_;
  DocumentStore documents_;
  std::map<std::string, std::unique_ptr<Analysis>> analyses_;  // of the current versions
  std::set<std::string> pending_;                              // documents whose diagnostics are due
};

// `bkr lsp`.
int runLanguageServer();

}  // namespace brakmor::lsp
