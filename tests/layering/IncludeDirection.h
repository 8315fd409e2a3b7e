#pragma once
// The one-way dependencies between the libraries, checked on the sources:
// every #include "..." of every library folder is read, and an include of a
// library above the includer is reported. The linker cannot see these when
// only a header is reached, since every library includes from the project
// root.
#include <filesystem>
#include <string>
#include <vector>

namespace qx::test {

struct TUpwardInclude {
    std::filesystem::path File; // relative to the root
    int Line = 0;
    std::string Included;       // the path as written
    std::string Library;        // the includer's library
    std::string Target;         // the included library
};

// The libraries, lowest first, and what each may include:
//   platform/*        platform/*
//   richtext          platform/*, richtext (not richtext/control)
//   richtext/control  platform/*, richtext
//   richtext_formats  platform/*, richtext (not richtext/control)
//   pdf               platform/*, richtext (not richtext/control)
//   sharing           all of the above
//   app               everything
//   app/tabs          everything but the main window's header, app/Quillex1.h
//                     (reported with that header as the target)
// Includes of anything else (Qt, the system, test support) are not checked.
std::vector<TUpwardInclude> FindUpwardIncludes(const std::filesystem::path &ARoot);

// "file:line: library includes "path" (target), which lies above it".
std::string Describe(const TUpwardInclude &AInclude);

} // namespace qx::test
