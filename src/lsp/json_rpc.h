#pragma once
// JSON-RPC 2.0 messages: reading one body into a request or notification, and the replies.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brakmor::lsp {

namespace rpc {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
}  // namespace rpc

struct Incoming {
  std::string method;
  std::optional<nlohmann::json> id;  // absent for a notification
  nlohmann::json params;             // null when absent
};

// A body that is not a request or notification: the error code and text of its reply, and
// the id to answer (null when it could not be read).
struct Malformed {
  int code;
  std::string message;
  nlohmann::json id;
};

// Reads a body. Replies from the client (to requests the server never sends) come back as
// neither, and are ignored.
struct Parsed {
  std::optional<Incoming> message;
  std::optional<Malformed> error;
};
Parsed parseMessage(std::string_view body);

std::string resultReply(const nlohmann::json& id, nlohmann::json result);
std::string errorReply(const nlohmann::json& id, int code, const std::string& message);
std::string notification(const std::string& method, nlohmann::json params);

}  // namespace brakmor::lsp
