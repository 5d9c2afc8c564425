#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace quorvane::ipp {

// A reference exchange from tests/data/ipp, one line each: "C: " for the client's lines and
// "S: " for the server's, without CR LF.
inline std::vector<std::string> readExchange(const std::string &name)
{
    std::ifstream file(std::string(QUORVANE_IPP_TEST_DATA) + "/" + name + ".txt");
    EXPECT_TRUE(file.good()) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace quorvane::ipp
