/*
 * Turns the text of one message body into a checked request or notification, and builds the texts
 * that go back. parseMessage fills the message, the error, or neither when the client sent a
 * reply. The three builders return a bare JSON body, without framing, so that a caller can hand it
 * straight to the frame writer.
 */
#include "lsp/json_rpc.h"

namespace brakmor::lsp {

Parsed parseMessage(std::string_view body) {
  // With exceptions off, bad JSON comes back as a discarded value, which the next test turns into
  // an error.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded())
    return {std::nullopt, Malformed{rpc::kParseError, "Parse error: the message is not JSON", nullptr}};
  if (!j.is_object())
    return {std::nullopt, Malformed{rpc::kInvalidRequest, "Invalid request: the message is not an object", nullptr}};
  nlohmann::json id = nullptr;
  const bool hasId = j.contains("id");
  if (hasId) {
    id = j["id"];
    // A fractional id such as 1.5 is refused, and so is an explicit null, since contains() counts
    // a null member as present.
    if (!id.is_string() && !id.is_number_integer())
      return {std::nullopt, Malformed{rpc::kInvalidRequest, "Invalid request: an id is a number or a string", nullptr}};
  }
  if (!j.contains("method")) {
    if (hasId && (j.contains("result") || j.contains("error"))) return {};
    return {std::nullopt, Malformed{rpc::kInvalidRequest, "Invalid request: no method", id}};
  }
  if (!j["method"].is_string())
    return {std::nullopt, Malformed{rpc::kInvalidRequest, "Invalid request: the method is not a string", id}};
  // A missing jsonrpc member reads as null here, which differs from "2.0" and is refused as well.
  if (j.value("jsonrpc", nlohmann::json()) != "2.0")
    return {std::nullopt, Malformed{rpc::kInvalidRequest, "Invalid request: jsonrpc must be \"2.0\"", id}};
  Incoming in;
  in.method = j["method"].get<std::string>();
  if (hasId) in.id = id;
  if (j.contains("params")) {
    in.params = std::move(j["params"]);
    if (!in.params.is_object() && !in.params.is_array())
      return {std::nullopt, Malformed{rpc::kInvalidRequest, "Invalid request: params is an object or an array", id}};
  }
  return {std::move(in), std::nullopt};
}

std::string resultReply(const nlohmann::json& id, nlohmann::json result) {
  // Invalid UTF-8 in a string would make a plain dump() throw; with replace it becomes U+FFFD and
  // the reply still goes out.
  return nlohmann::json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string errorReply(const nlohmann::json& id, int code, const std::string& message) {
  return nlohmann::json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string notification(const std::string& method, nlohmann::json params) {
  return nlohmann::json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace brakmor::lsp
