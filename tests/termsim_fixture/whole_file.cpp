/*
 * Reads a file in binary mode, 4096 bytes at a time, and gives the same empty string for a file
 * that cannot be opened as for an empty one.
 */
#include "whole_file.h"

#include <cstdio>

namespace fixture {

std::string readWholeFile(const std::string& path) {
    std::string content;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return content;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    std::fclose(file);
    return content;
}

}  // namespace fixture
