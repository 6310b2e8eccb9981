// Counts every program class's lines (declaration and members together) and
// holds the bar: no class over the limit but the known ones listed beside
// this file, and none of those grown. Prints the largest five.
#include "tools/class_sizes/class_sizes.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored, with no line-ending translation. A file that cannot be
// opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tests are dropped by file name ending and by folder. The folder names are matched with a slash
// on both sides, so src/app/testing/x.h is dropped while src/app/testing_tools/x.h is counted.
bool isProgramSource(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::string ext = path.extension().string();
    if (ext != ".h" && ext != ".cpp") return false;
    if (name.ends_with("_test.cpp") || name.ends_with("_tests.cpp")) return false;
    const std::string generic = path.generic_string();
    return generic.find("/test_support/") == std::string::npos && generic.find("/testing/") == std::string::npos;
}

}  // namespace

// Exits with 0 when the bar holds, 1 when a class breaks it and 2 on too few arguments.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: class_sizes <source folder> <known large classes file> [limit]\n";
        return 2;
    }
    const fs::path root = argv[1];
    const int limit = argc > 3 ? std::stoi(argv[3]) : 1000;
    class_sizes::SizeCounter counter;
    for (const char* folder : {"app", "core", "data", "features", "platform", "ui", "host"}) {
        // A listed folder may be absent; iterating over a missing one would throw.
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            // The path is made relative to the root, with forward slashes, so names built from it
            // do not depend on where the tree lies.
            if (entry.is_regular_file() && isProgramSource(entry.path()))
                counter.add(fs::relative(entry.path(), root).generic_string(), readFile(entry.path()));
        }
    }
    // Asked for only after the last add, since a class and its members may stand in different
    // files.
    const auto sizes = counter.sizes();
    std::cout << "largest classes (declaration and members, lines):\n";
    for (size_t i = 0; i < sizes.size() && i < 5; ++i)
        std::cout << "  " << sizes[i].name << " " << sizes[i].lines << " in " << sizes[i].files.size() << " files\n";
    const auto faults = class_sizes::checkBar(sizes, class_sizes::parseCeilings(readFile(argv[2])), limit);
    for (const auto& f : faults) std::cerr << f << "\n";
    return faults.empty() ? 0 : 1;
}
