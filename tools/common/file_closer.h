#pragma once
// Closes a C stream when its owner goes: std::unique_ptr<std::FILE, FileCloser>.
#include <cstdio>

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
