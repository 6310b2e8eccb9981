#pragma once

#include <map>
#include <string>
#include <vector>

// How large each class of the program is: the lines of its declaration and
// of every member defined outside it, in whatever files they stand. A class
// cut into many files still counts as one, which is what a reader has to
// hold in mind to change it.
namespace class_sizes {

struct ClassSize {
    std::string name;  // qualified by the namespaces it is declared in
    int lines = 0;
    std::vector<std::string> files;
};

class SizeCounter {
public:
    // Adds one source file. `path` only names it in the result (and makes a
    // class in an unnamed namespace its own).
    void add(const std::string& path, const std::string& text);

    // Every class met, largest first.
    std::vector<ClassSize> sizes() const;

private:
    struct Definition {
        std::vector<std::string> scope;      // namespaces around the definition
        std::vector<std::string> qualifier;  // the class path before the member's name
        int lines = 0;
        std::string file;
    };
    struct Counted {
        int lines = 0;
        std::vector<std::string> files;
    };

    void count(std::map<std::string, Counted>& into, const std::string& name, int lines, const std::string& file) const;

    std::map<std::string, Counted> m_declared;
    std::vector<Definition> m_definitions;
};

// A known large class and the size it may not grow beyond.
struct Ceiling {
    std::string name;
    int lines = 0;
};

// Reads "<qualified name> <lines>" lines; '#' starts a comment.
std::vector<Ceiling> parseCeilings(const std::string& text);

// The faults against the bar: a class over `limit` lines that is not known,
// or a known one grown beyond its ceiling. Empty when the bar holds.
std::vector<std::string> checkBar(const std::vector<ClassSize>& sizes, const std::vector<Ceiling>& known, int limit);

}  // namespace class_sizes
