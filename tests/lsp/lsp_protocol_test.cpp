// `bkr lsp` driven over pipes as an editor drives it.

#include <gtest/gtest.h>

#include <string>

#include "lsp/lsp_client.h"

namespace brakmor::lsp::testing {
namespace {

using nlohmann::json;

// The raw frames of the malformed input test spell this address out, so both must change together.
constexpr const char* kUri = "file:///robots/Hunter.bks";

json doc(const char* uri = kUri) { return {{"uri", uri}}; }
json at(int line, int character) { return {{"line", line}, {"character", character}}; }
json range(int l1, int c1, int l2, int c2) { return {{"start", at(l1, c1)}, {"end", at(l2, c2)}}; }
// Lines and characters count from zero, as the protocol has it, while the messages in hover text
// count lines from one.
json positioned(int line, int character) { return {{"textDocument", doc()}, {"position", at(line, character)}}; }

void open(LspClient& client, const std::string& text, const char* uri = kUri) {
  client.notify("textDocument/didOpen",
                {{"textDocument", {{"uri", uri}, {"languageId", "brakmor"}, {"version", 1}, {"text", text}}}});
}

const std::string kFaulty =
    "# Hunter\n"
    "seek:\n"
    "  range 0 > fire IFG\n"
    "  aim 7 + AIM' STORE\n"
    "  SYNC seek JUMP\n"
    "fire:\n"
    "  20 FRIE' STORE SYNC sek JUMP\n";

std::vector<std::string> labelsOf(const json& items) {
  std::vector<std::string> out;
  // Completion items carry their text in "label", document symbols in "name".
  for (const json& i : items) out.push_back(i.contains("label") ? i["label"] : i["name"]);
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(LspProtocol, AWholeSession) {
  LspClient client(BRAKMOR_BKR);
  client.request(1, "initialize", {{"capabilities", json::object()}});
  const json init = client.replyTo(1);
  // 2 is incremental sync; the change below sends ranges instead of the whole text and depends on
  // it.
  EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"]["change"], 2);
  client.notify("initialized");

  open(client, kFaulty);
  const json faulty = client.diagnostics();
  EXPECT_EQ(faulty["version"], 1);
  // Nothing else may be reported: seek and fire are both used, and the code after each JUMP starts
  // with a label.
  ASSERT_EQ(faulty["diagnostics"].size(), 2u) << faulty.dump();
  EXPECT_EQ(faulty["diagnostics"][0]["range"], range(6, 5, 6, 10));
  EXPECT_EQ(faulty["diagnostics"][0]["message"], "Unknown token. FRIE'");
  EXPECT_EQ(faulty["diagnostics"][0]["severity"], 1);
  EXPECT_EQ(faulty["diagnostics"][1]["range"], range(6, 22, 6, 25));

  // Two edits in one change, the second against the text the first left.
  client.notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 2}}},
       {"contentChanges",
        {{{"range", range(6, 5, 6, 10)}, {"text", "FIRE'"}}, {{"range", range(6, 22, 6, 25)}, {"text", "seek"}}}}});
  const json fixed = client.diagnostics();
  // The version shows that this report belongs to the change and not to the opening of the
  // document.
  EXPECT_EQ(fixed["version"], 2);
  EXPECT_EQ(fixed["diagnostics"], json::array()) << fixed.dump();

  // Character 3 is inside "aim", which stands at 2 to 5. The bare name is explained as its
  // register.
  client.request(2, "textDocument/hover", positioned(3, 3));
  const std::string aim = client.replyTo(2)["result"]["contents"]["value"];
  EXPECT_NE(aim.find("AIM'"), std::string::npos);
  EXPECT_NE(aim.find("0..359"), std::string::npos);
  client.request(3, "textDocument/hover", positioned(4, 8));
  const std::string seek = client.replyTo(3)["result"]["contents"]["value"];
  EXPECT_NE(seek.find("defined at line 2"), std::string::npos) << seek;
  EXPECT_NE(seek.find("used 2 times"), std::string::npos) << seek;

  // Completion keeps the player's letter case.
  client.request(4, "textDocument/completion", positioned(3, 4));
  // The cursor stands after "ai", typed in lower case, so the offers are in lower case too. The
  // list is not narrowed to that prefix, since store and seek are also in it.
  const std::vector<std::string> completions = labelsOf(client.replyTo(4)["result"]);
  EXPECT_TRUE(contains(completions, "aim"));
  EXPECT_TRUE(contains(completions, "aim'"));
  EXPECT_TRUE(contains(completions, "store"));
  EXPECT_TRUE(contains(completions, "seek"));
  EXPECT_FALSE(contains(completions, "AIM'"));

  client.request(5, "textDocument/definition", positioned(6, 23));
  EXPECT_EQ(client.replyTo(5)["result"], json::array({{{"uri", kUri}, {"range", range(1, 0, 1, 5)}}}));

  json refs = positioned(6, 23);
  refs["context"] = {{"includeDeclaration", true}};
  client.request(6, "textDocument/references", refs);
  // With the declaration included, one definition and two uses make three.
  EXPECT_EQ(client.replyTo(6)["result"].size(), 3u);

  json renameTo = positioned(1, 1);
  renameTo["newName"] = "hunt";
  client.request(7, "textDocument/rename", renameTo);
  const json edits = client.replyTo(7)["result"]["changes"][kUri];
  ASSERT_EQ(edits.size(), 3u);
  // The range of a definition takes in its colon, so the new text must bring the colon back; a use
  // is replaced without one.
  EXPECT_EQ(edits[0], json({{"range", range(1, 0, 1, 5)}, {"newText", "hunt:"}}));
  EXPECT_EQ(edits[2], json({{"range", range(6, 22, 6, 26)}, {"newText", "hunt"}}));

  // Refused: a register's name, an instruction's, and a label that exists.
  int id = 8;
  // "Fire" differs from the label fire only in case, and names are compared without case. -32803
  // is the protocol's code for a request that is valid but cannot be carried out.
  for (const char* name : {"aim", "SYNC", "Fire"}) {
    SCOPED_TRACE(name);
    renameTo["newName"] = name;
    client.request(id, "textDocument/rename", renameTo);
    const json refused = client.replyTo(id++);
    EXPECT_EQ(refused["error"]["code"], -32803) << refused.dump();
  }

  client.request(20, "textDocument/documentSymbol", {{"textDocument", doc()}});
  // Symbols come in source order and without the colon.
  EXPECT_EQ(labelsOf(client.replyTo(20)["result"]), (std::vector<std::string>{"seek", "fire"}));

  client.request(21, "textDocument/semanticTokens/full", {{"textDocument", doc()}});
  const json data = client.replyTo(21)["result"]["data"];
  // Each token is five numbers: line step, character step, length, type and modifier bits, with
  // the steps counted from the token before.
  ASSERT_EQ(data.size() % 5, 0u);
  ASSERT_GE(data.size(), 10u);
  EXPECT_EQ(data[3], 1);                                            // the first line is a comment
  // One line down, at character 0, five characters long with the colon, type 0, and modifier bit 1
  // for the definition.
  EXPECT_EQ(std::vector<int>(data.begin() + 5, data.begin() + 10),  // then "seek:", a label defined
            (std::vector<int>{1, 0, 5, 0, 1}));

  client.request(22, "shutdown");
  EXPECT_TRUE(client.replyTo(22)["result"].is_null());
  client.request(23, "textDocument/hover", positioned(3, 3));
  // After shutdown only exit is still accepted; other requests get the invalid request code.
  EXPECT_EQ(client.replyTo(23)["error"]["code"], -32600);
  client.notify("exit");
  // Status 0 needs both steps, shutdown and then exit. Leaving out shutdown gives 1, as the next
  // test shows.
  EXPECT_EQ(client.wait(), 0);
}

TEST(LspProtocol, EndingWithoutShutdownIsStatusOne) {
  LspClient exits(BRAKMOR_BKR);
  initialize(exits);
  exits.notify("exit");
  EXPECT_EQ(exits.wait(), 1);

  // The second way to end early: no exit message, only the end of the input, which wait() brings
  // about by closing the pipe.
  LspClient closes(BRAKMOR_BKR);
  initialize(closes);
  EXPECT_EQ(closes.wait(), 1);
}

TEST(LspProtocol, RequestsBeforeInitializeAreRefused) {
  LspClient client(BRAKMOR_BKR);
  open(client, "frie");  // dropped: nothing is open yet
  client.request(1, "textDocument/hover", positioned(0, 0));
  // -32002 is the protocol's code for a server that is not initialized yet.
  EXPECT_EQ(client.replyTo(1)["error"]["code"], -32002);
  initialize(client);
  client.request(2, "textDocument/hover", positioned(0, 0));
  // An invalid parameters error shows that the early didOpen was not kept and replayed after
  // initialize.
  EXPECT_EQ(client.replyTo(2)["error"]["code"], -32602);  // the document was never opened
}

// Unlike LspClient::send this takes any bytes, so a body that is not valid JSON or UTF-8 can still
// have a correct length.
std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(LspProtocol, MalformedInputIsAnsweredAndTheServerGoesOn) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  // The 20 MiB body is really sent after its header, so the server has to skip all of it to find
  // the next message.
  const std::string huge(20u << 20, 'x');
  // The codes tell how far a message got: -32700 when the frame or its JSON cannot be read, -32600
  // when the JSON is no proper request, -32601 for an unknown method and -32602 for wrong
  // parameters.
  const Case cases[] = {
      {"not JSON", framed("{\"jsonrpc\": \"2.0\", \"id\": "), -32700},
      {"no Content-Length", "Content-Type: application/json\r\n\r\n", -32700},
      {"Content-Length not a number", "Content-Length: twelve\r\n\r\n", -32700},
      {"negative Content-Length", "Content-Length: -5\r\n\r\n", -32700},
      {"a body longer than the server reads", "Content-Length: " + std::to_string(huge.size()) + "\r\n\r\n" + huge,
       -32700},
      {"invalid UTF-8", framed("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"\xff\xfe\"}"), -32700},
      {"an array", framed("[1, 2]"), -32600},
      {"method not a string", framed(R"({"jsonrpc":"2.0","id":5,"method":7})"), -32600},
      {"params not structured", framed(R"({"jsonrpc":"2.0","id":5,"method":"shutdown","params":"x"})"), -32600},
      {"id of the wrong type", framed(R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})"), -32600},
      {"position of the wrong type",
       framed(
           R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///robots/Hunter.bks"},"position":{"line":"one","character":0}}})"),
       -32602},
      {"negative position",
       framed(
           R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///robots/Hunter.bks"},"position":{"line":-1,"character":0}}})"),
       -32602},
      {"unknown method", framed(R"({"jsonrpc":"2.0","id":5,"method":"textDocument/frobnicate"})"), -32601},
  };
  LspClient client(BRAKMOR_BKR);
  initialize(client);
  open(client, "loop: loop JUMP");
  // Takes the report caused by opening the document out of the stream; otherwise the first read()
  // in the loop would return it in place of the error.
  client.diagnostics();
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client.sendRaw(c.bytes);
    // A valid request right behind the bad bytes shows that the server found the next frame and
    // still holds the document. Character 7 is inside the second loop, which stands at 6 to 10.
    client.request(id, "textDocument/hover", positioned(0, 7));
    // read() and not replyTo(), because a message that could not be parsed has no id to wait for.
    const json first = client.read();
    EXPECT_EQ(first["error"]["code"], c.code) << first.dump();
    const json hover = client.replyTo(id++);
    ASSERT_TRUE(hover.contains("result")) << hover.dump();
    EXPECT_NE(hover["result"]["contents"]["value"].get<std::string>().find("label"), std::string::npos);
  }
  // A body cut short by the end of the input ends the server without shutdown.
  client.sendRaw("Content-Length: 100\r\n\r\n{\"jsonrpc\"");
  EXPECT_EQ(client.wait(), 1);
}

TEST(LspProtocol, HostileDocuments) {
  LspClient client(BRAKMOR_BKR);
  initialize(client);

  // One byte over 1 MiB. The text is a single line comment, so its length is the only thing to
  // report.
  open(client, std::string((1u << 20) + 1, '#'));
  const json tooLong = client.diagnostics();
  ASSERT_EQ(tooLong["diagnostics"].size(), 1u);
  EXPECT_EQ(tooLong["diagnostics"][0]["code"], "source-too-long");

  // Every byte value, and characters beyond the code page.
  std::string binary;
  // Bytes from 128 up cannot stand alone in the UTF-8 of a JSON message, so whole multi-byte
  // characters are added after the loop instead.
  for (int c = 1; c < 128; ++c) binary += static_cast<char>(c);
  binary += "\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80 x";
  open(client, binary);
  int outside = 0;
  // The report needs a name of its own: a loop directly over a member of the returned temporary
  // would run on a destroyed object.
  const json withBinary = client.diagnostics();
  for (const json& d : withBinary["diagnostics"]) outside += d["code"] == "outside-code-page";
  EXPECT_EQ(outside, 2) << withBinary.dump();  // the arrow and the emoji; the é is Windows-1252

  // Positions count UTF-16 code units: the emoji takes two, the arrow and the é one each.
  open(client, "\xF0\x9F\x98\x80 \xC3\xA9\xE2\x86\x92 frie");
  const json units = client.diagnostics()["diagnostics"];
  // Each character outside the code page is marked, and also spoils the token it is in.
  ASSERT_EQ(units.size(), 5u) << units.dump();
  // Entry 0 is the unknown token made of the emoji, entry 1 the emoji itself at 0 to 2. The next
  // token, é and arrow, stands at 3 to 5 with the arrow marked at 4, and frie follows at 6.
  EXPECT_EQ(units[1]["code"], "outside-code-page");
  EXPECT_EQ(units[1]["range"], range(0, 0, 0, 2));
  EXPECT_EQ(units[2]["range"], range(0, 3, 0, 5));
  EXPECT_EQ(units[3]["range"], range(0, 4, 0, 5));
  EXPECT_EQ(units[4]["range"], range(0, 6, 0, 10));
  EXPECT_EQ(units[4]["message"], "Unknown token. FRIE");

  // A line of a million characters, and positions far past its end.
  open(client, "1 " + std::string(1'000'000, 'z') + " 2");
  const json line = client.diagnostics()["diagnostics"];
  ASSERT_EQ(line.size(), 1u);
  // Two characters stand before the token, so it ends at 2 + 1,000,000. After one more space the
  // final 2 is at 1,000,003, where the next hover asks.
  EXPECT_EQ(line[0]["range"], range(0, 2, 0, 1'000'002));
  client.request(2, "textDocument/hover", positioned(0, 1'000'003));
  EXPECT_NE(client.replyTo(2)["result"]["contents"]["value"].get<std::string>().find("number 2"), std::string::npos);
  client.request(3, "textDocument/hover", positioned(7, 1'000'000'000));
  // A line that does not exist gives an empty answer, not an error.
  EXPECT_TRUE(client.replyTo(3)["result"].is_null());

  // Changes past the end, reversed and overlapping: applied one after the other, clamped.
  open(client, "a1: a1 JUMP");
  // Clears the report of the opening, so that the next one read belongs to the change.
  client.diagnostics();
  // The first edit lands at the end of the text and adds the b2 line. The reversed range 2 to 0
  // acts as 0 to 2 and turns a1: into z9:. The third then replaces "z9: a1" and leaves "c3: c3
  // JUMP". Had the reversed edit only inserted its text, c3 would run into the leftover a1 and be
  // reported as an unknown token.
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                           {"contentChanges",
                                            {{{"range", range(9, 9, 9, 9)}, {"text", "\nb2: b2 JUMP"}},
                                             {{"range", range(0, 2, 0, 0)}, {"text", "z9"}},
                                             {{"range", range(0, 0, 0, 6)}, {"text", "c3: c3"}}}}});
  client.request(4, "textDocument/documentSymbol", {{"textDocument", doc()}});
  // The diagnostics of the change go out before the answer.
  EXPECT_EQ(client.diagnostics()["diagnostics"], json::array());
  // This has to come after reading the diagnostics, since replyTo would have thrown them away.
  EXPECT_EQ(labelsOf(client.replyTo(4)["result"]), (std::vector<std::string>{"c3", "b2"}));
}

}  // namespace
}  // namespace brakmor::lsp::testing
