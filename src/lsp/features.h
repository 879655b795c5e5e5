#pragma once
// The language features, each in its own file, all answering from one Analysis. Results are
// the protocol's JSON; a request the feature must refuse throws FeatureRefused.

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/analysis.h"

namespace brakmor::lsp {

struct FeatureRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// diagnostics.cpp: the Diagnostic[] of textDocument/publishDiagnostics.
nlohmann::json diagnostics(const Analysis& a);

// hover.cpp: a Hover, or null.
nlohmann::json hover(const Analysis& a, Position p);

// completion.cpp: a CompletionItem[].
nlohmann::json completion(const Analysis& a, Position p);

// labels.cpp: definition, references, rename and the outline, all about labels.
nlohmann::json definition(const Analysis& a, Position p);
nlohmann::json references(const Analysis& a, Position p, bool includeDeclaration);
nlohmann::json prepareRename(const Analysis& a, Position p);
nlohmann::json rename(const Analysis& a, Position p, const std::string& newNameUtf8);
nlohmann::json documentSymbols(const Analysis& a);

// semantic_tokens.cpp
nlohmann::json semanticTokensLegend();
nlohmann::json semanticTokens(const Analysis& a);

}  // namespace brakmor::lsp
