#pragma once
// Every file of the miscdata folder that the generator makes, with its bytes.

#include <string>
#include <vector>

#include "byte_sink.h"

namespace brakmor::miscdata {

struct Asset {
  std::string name;
  Bytes bytes;
};

std::vector<Asset> makeAssets();

}  // namespace brakmor::miscdata
