/*
 * Runs the server's loop: each frame is parsed, then answered as a request or applied as a
 * notification. Notifications change the documents, drop the cached analysis and mark the document
 * as due for diagnostics; requests read through analysisOf, which builds the analysis again when
 * it is missing. The initialized and shutdown flags decide what is accepted, and the exit status
 * ends the loop. Work is done in the order of arrival, on one thread.
 */
#include "lsp/server.h"

#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "lsp/features.h"

namespace brakmor::lsp {
namespace {

// Tells the client what it may ask for, so this list and the methods in answer() must change
// together. Sync kind 2 is incremental: didChange brings edits rather than the whole text.
nlohmann::json capabilities() {
  return {{"positionEncoding", "utf-16"},
          {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
          {"hoverProvider", true},
          {"completionProvider", {{"resolveProvider", false}}},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"renameProvider", {{"prepareProvider", true}}},
          {"documentSymbolProvider", true},
          {"semanticTokensProvider", {{"legend", semanticTokensLegend()}, {"full", true}}}};
}

// The reference points into params and lives no longer than it does. A missing or non-string uri
// throws a JSON exception, which a request reports as invalid params and a notification logs.
const std::string& uriOf(const nlohmann::json& params) {
  return params.at("textDocument").at("uri").get_ref<const std::string&>();
}

// A type of its own, so that handleRequest can pick the matching error code from what was thrown.
struct InvalidParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct MethodNotFound : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

int Server::run() {
  for (;;) {
    // Diagnostics wait until the client has nothing more queued: of a burst of changes only
    // the latest version is checked.
    if (!pending_.empty() && !reader_.inputWaiting()) publishPending();
    Frame frame = reader_.next();
    // The end of the input without a shutdown request counts as a failure, as does exit without
    // one.
    if (frame.kind == Frame::Kind::End) return shutdown_ ? 0 : 1;
    if (frame.kind == Frame::Kind::Refused)
      send(errorReply(nullptr, rpc::kParseError, "Parse error: " + frame.error));
    else
      handle(frame.body);
    // Checked after each frame, so frames queued behind exit are not read.
    if (exitStatus_) return *exitStatus_;
  }
}

void Server::handle(const std::string& body) {
  Parsed parsed = parseMessage(body);
  if (parsed.error) {
    send(errorReply(parsed.error->id, parsed.error->code, parsed.error->message));
    return;
  }
  if (!parsed.message) return;  // a reply from the client
  if (parsed.message->id) {
    // A request means the client waits for us: what is due goes out first, so that the
    // answers and the diagnostics speak of the same version.
    if (!pending_.empty()) publishPending();
    handleRequest(*parsed.message);
  } else
    handleNotification(*parsed.message);
}

void Server::handleRequest(const Incoming& in) {
  const nlohmann::json& id = *in.id;
  // Only initialize gets through before initialization; answer() then sets the flag that opens the
  // rest.
  if (!initialized_ && in.method != "initialize") {
    send(errorReply(id, rpc::kServerNotInitialized, "Server not initialized: initialize comes first"));
    return;
  }
  if (shutdown_) {
    send(errorReply(id, rpc::kInvalidRequest, "Invalid request: the server is shutting down"));
    return;
  }
  // answer() finishes before its result is sent, so a throw from it leads to one error reply and
  // no result. The specific handlers must stay above std::exception, which would otherwise take
  // their errors and report them as internal.
  try {
    send(resultReply(id, answer(in)));
  } catch (const MethodNotFound& e) {
    send(errorReply(id, rpc::kMethodNotFound, e.what()));
  } catch (const FeatureRefused& e) {
    send(errorReply(id, rpc::kRequestFailed, e.what()));
  } catch (const InvalidParams& e) {
    send(errorReply(id, rpc::kInvalidParams, std::string("Invalid params: ") + e.what()));
  } catch (const nlohmann::json::exception& e) {
    send(errorReply(id, rpc::kInvalidParams, std::string("Invalid params: ") + e.what()));
  } catch (const std::invalid_argument& e) {
    send(errorReply(id, rpc::kInvalidParams, std::string("Invalid params: ") + e.what()));
  } catch (const std::exception& e) {
    send(errorReply(id, rpc::kInternalError, std::string("Internal error: ") + e.what()));
  }
}

nlohmann::json Server::answer(const Incoming& in) {
  const nlohmann::json& params = in.params;
  if (in.method == "initialize") {
    // handleRequest lets initialize through at any time before shutdown, so a repeated one is
    // refused here.
    if (initialized_) throw InvalidParams("initialize was already received");
    initialized_ = true;
    return {{"capabilities", capabilities()}, {"serverInfo", {{"name", "bkr lsp"}, {"version", "5.2.5"}}}};
  }
  if (in.method == "shutdown") {
    shutdown_ = true;
    return nullptr;
  }
  // Read on demand, since documentSymbol and semanticTokens requests carry no position; a missing
  // one throws and becomes an invalid params reply.
  const auto position = [&] { return positionFrom(params.at("position")); };
  if (in.method == "textDocument/hover") return hover(analysisOf(params), position());
  if (in.method == "textDocument/completion") return completion(analysisOf(params), position());
  if (in.method == "textDocument/definition") return definition(analysisOf(params), position());
  if (in.method == "textDocument/references") {
    // Without a context, the definitions are left out.
    bool withDeclaration = false;
    if (params.contains("context")) withDeclaration = params.at("context").value("includeDeclaration", false);
    return references(analysisOf(params), position(), withDeclaration);
  }
  if (in.method == "textDocument/prepareRename") return prepareRename(analysisOf(params), position());
  if (in.method == "textDocument/rename")
    return rename(analysisOf(params), position(), params.at("newName").get<std::string>());
  if (in.method == "textDocument/documentSymbol") return documentSymbols(analysisOf(params));
  if (in.method == "textDocument/semanticTokens/full") return semanticTokens(analysisOf(params));
  throw MethodNotFound("Method not found: " + in.method);
}

void Server::handleNotification(const Incoming& in) {
  // Handled ahead of the state check, because exit has to work before initialize and after
  // shutdown too.
  if (in.method == "exit") {
    exitStatus_ = shutdown_ ? 0 : 1;
    return;
  }
  if (!initialized_ || shutdown_) return;  // dropped, as the protocol asks
  // A notification gets no reply, so a failure is reported to the client as a log message and the
  // loop goes on.
  try {
    const nlohmann::json& params = in.params;
    if (in.method == "textDocument/didOpen") {
      const nlohmann::json& doc = params.at("textDocument");
      const std::string& uri = doc.at("uri").get_ref<const std::string&>();
      documents_.open(uri, doc.value("version", 0LL), doc.at("text").get<std::string>());
      // An analysis left from an earlier open of the same uri describes other text, so it is
      // dropped.
      analyses_.erase(uri);
      pending_.insert(uri);
    } else if (in.method == "textDocument/didChange") {
      const std::string& uri = uriOf(params);
      Document* d = documents_.find(uri);
      if (!d) throw std::invalid_argument("change of a document that is not open: " + uri);
      // Dropped before the edits are applied: if one of them throws, no analysis of the earlier
      // text stays behind, and the document is still due for diagnostics.
      analyses_.erase(uri);
      pending_.insert(uri);
      DocumentStore::applyChanges(*d, params.at("textDocument").value("version", d->version + 1),
                                  params.at("contentChanges"));
    } else if (in.method == "textDocument/didClose") {
      const std::string& uri = uriOf(params);
      documents_.close(uri);
      analyses_.erase(uri);
      pending_.erase(uri);
      // An empty list makes the editor remove the diagnostics it still shows for the closed
      // document.
      send(notification("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", nlohmann::json::array()}}));
    }
    // Anything else ($/cancelRequest, didSave, initialized, ...) needs nothing from us.
  } catch (const std::exception& e) {
    logError(in.method + ": " + e.what());
  }
}

// The first request after a change builds the analysis and later ones share it. The reference
// holds until the document is changed, reopened or closed, which erases the entry.
const Analysis& Server::analysisOf(const nlohmann::json& params) {
  const std::string& uri = uriOf(params);
  Document* d = documents_.find(uri);
  if (!d) throw InvalidParams("the document is not open: " + uri);
  std::unique_ptr<Analysis>& a = analyses_[uri];
  if (!a) a = std::make_unique<Analysis>(*d);
  return *a;
}

// The set holds a uri once however often it changed, so a burst of edits costs one check. The
// analysis made here stays cached for the requests that follow.
void Server::publishPending() {
  for (const std::string& uri : pending_) {
    Document* d = documents_.find(uri);
    if (!d) continue;
    std::unique_ptr<Analysis>& a = analyses_[uri];
    if (!a) a = std::make_unique<Analysis>(*d);
    send(notification("textDocument/publishDiagnostics",
                      {{"uri", uri}, {"version", d->version}, {"diagnostics", diagnostics(*a)}}));
  }
  pending_.clear();
}

void Server::send(const std::string& body) { writeFrame(out_, body); }

void Server::logError(const std::string& text) {
  // Message type 1 is an error in the protocol.
  send(notification("window/logMessage", {{"type", 1}, {"message", text}}));
}

int runLanguageServer() {
  // A client that goes away must not kill us mid-write; the write fails and the input ends.
  std::signal(SIGPIPE, SIG_IGN);
  Server server(STDIN_FILENO, STDOUT_FILENO);
  return server.run();
}

}  // namespace brakmor::lsp
