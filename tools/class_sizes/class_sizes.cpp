/*
 * Measures how many lines each C++ class takes, in its own body and in the member definitions
 * outside it, and holds the totals against ceilings. Each source is cut into tokens, and Parser
 * follows their braces to collect class bodies and qualified definitions. SizeCounter::add has to
 * be given all sources before sizes is asked, since a definition is credited only to a class
 * declared in one of them; their order does not affect the totals. checkBar then compares the
 * sizes with the ceilings that parseCeilings read.
 */
#include "tools/class_sizes/class_sizes.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace class_sizes {

namespace {

struct Token {
    std::string text;
    int line = 0;
};

// The cast is needed because the <cctype> functions are undefined for negative values, which a
// char from UTF-8 text can have.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The first character is enough, because tokenize puts only whole words behind a letter or
// underscore. Keywords pass as well, so callers that care must rule them out.
bool isIdent(const std::string& t) { return !t.empty() && isIdentStart(t.front()); }

// The source as tokens, without comments, literals and preprocessor lines:
// braces inside any of those would otherwise open scopes that never close.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    // True until something other than white space is met on a line; only then can a "#" begin a
    // directive.
    bool lineStart = true;
    const size_t n = s.size();
    size_t i = 0;
    // Counts the newlines it passes, so tokens after a block comment or a raw string keep their
    // right line.
    auto skipTo = [&](size_t end) {
        for (; i < end && i < n; ++i) {
            if (s[i] == '\n') ++line;
        }
    };
    auto skipQuoted = [&](char quote) {
        ++i;
        // An unescaped newline ends the literal too and is left for the main loop to count, so a
        // stray quote cannot swallow the rest of the file.
        while (i < n && s[i] != quote && s[i] != '\n') {
            // Steps over the escaped character, so that \" does not end the string.
            if (s[i] == '\\' && i + 1 < n) ++i;
            ++i;
        }
        if (i < n && s[i] == quote) ++i;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {
            while (i < n && s[i] != '\n') {
                // A backslash before the newline carries the directive on, so the braces in the
                // body of a macro over several lines are skipped with it.
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            skipTo(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (c == '"') {
            skipQuoted('"');
            continue;
        }
        if (c == '\'') {
            skipQuoted('\'');
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Takes in suffixes, digit separators and signed exponents, so 1'000'000 and 1.5e-3
            // are one token each. Left out of the number, the ' would be read as the start of a
            // character literal.
            while (i < n && (isIdentChar(s[i]) || s[i] == '.' || s[i] == '\'' ||
                             ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            // The parser does not need the value, so one text stands for each number; isIdent
            // turns it down.
            out.push_back({"0", line});
            continue;
        }
        if (isIdentStart(c)) {
            const size_t start = i;
            while (i < n && isIdentChar(s[i])) ++i;
            const std::string word = s.substr(start, i - start);
            // A word touching a quote may be a literal's prefix. One that is not, such as a macro
            // name, is kept as a token, and the string after it is skipped on the next round.
            if (i < n && s[i] == '"') {
                const bool raw = word.back() == 'R' &&
                                 (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR");
                if (raw) {
                    const size_t open = s.find('(', i);
                    const std::string delimiter = s.substr(i + 1, open - i - 1);
                    // For R"x(a)x" the delimiter is x and the search is for )x"; the 2 added below
                    // covers the bracket and the quote. Quotes and backslashes inside have no
                    // meaning of their own.
                    const size_t end = s.find(")" + delimiter + "\"", open);
                    skipTo(end == std::string::npos ? n : end + delimiter.size() + 2);
                    continue;
                }
                if (word == "u8" || word == "u" || word == "U" || word == "L") {
                    skipQuoted('"');
                    continue;
                }
            }
            out.push_back({word, line});
            continue;
        }
        // These pairs must stay whole: the ">" of "->" would be counted as closing a template
        // list, and a ":" from "::" would look like the start of a base or initialiser list.
        if (i + 1 < n && ((c == ':' && s[i + 1] == ':') || (c == '-' && s[i + 1] == '>'))) {
            out.push_back({s.substr(i, 2), line});
            i += 2;
            continue;
        }
        out.push_back({std::string(1, c), line});
        ++i;
    }
    return out;
}

// The parts a and B give "a::B". This joined form is the name under which sizes are summed and
// ceilings looked up.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += "::";
        out += p;
    }
    return out;
}

// Walks one file's tokens scope by scope.
class Parser {
public:
    // The tokens are held by reference, so the vector must outlive the parser.
    Parser(const std::vector<Token>& tokens, std::string file) : m_t(tokens), m_file(std::move(file)) {}

    struct ClassFound {
        std::string name;
        int lines;
    };
    // For `void B::f() {}` inside namespace a, the scope is {a} and the qualifier is {B}. They are
    // kept apart because the class may be declared further out than the place where the member is
    // defined.
    struct MemberFound {
        std::vector<std::string> scope;
        std::vector<std::string> qualifier;
        int lines;
    };
    std::vector<ClassFound> classes;
    std::vector<MemberFound> members;

    void run() {
        // scope() also returns at a closing brace that matches nothing, so it is called again
        // until the tokens are used up.
        size_t i = 0;
        while (i < m_t.size()) i = scope(i, {}, false);
    }

private:
    // Index just past the brace that closes the one at `open`.
    size_t skipBraces(size_t open) const {
        // Counts nested pairs, so only the brace that brings the depth back to 0 ends the search.
        // When none does, the answer is the end of the tokens.
        int depth = 0;
        for (size_t i = open; i < m_t.size(); ++i) {
            if (m_t[i].text == "{")
                ++depth;
            else if (m_t[i].text == "}" && --depth == 0)
                return i + 1;
        }
        return m_t.size();
    }

    int linesOf(size_t first, size_t pastClose) const {
        const int end = m_t[std::min(pastClose, m_t.size()) - 1].line;
        return end - m_t[first].line + 1;
    }

    // The name a class head declares, or empty when the statement is no
    // class head (an enum class, a variable of class type, a parameter).
    std::string classHead(size_t from, size_t to) const {
        // The two depths keep `template <class T>` and a parameter such as `struct A* p` from
        // being taken for a class head, and let the "=" of a default argument pass.
        int angle = 0;
        int paren = 0;
        for (size_t i = from; i < to; ++i) {
            const std::string& t = m_t[i].text;
            if (t == "<")
                ++angle;
            else if (t == ">")
                --angle;
            else if (t == "(")
                ++paren;
            else if (t == ")")
                --paren;
            else if (t == "=" && angle == 0 && paren == 0)
                return {};
            else if ((t == "class" || t == "struct" || t == "union") && angle == 0 && paren == 0) {
                // In `enum class Color {` the word before gives it away; an enum has no members to
                // measure.
                if (i > from && m_t[i - 1].text == "enum") return {};
                // A later word replaces an earlier one unless "::" joins them, so `class API
                // Widget` gives Widget while `struct Outer::Inner` gives both parts. The ":"
                // before the base classes ends the name.
                std::vector<std::string> name;
                for (size_t j = i + 1; j < to; ++j) {
                    const std::string& w = m_t[j].text;
                    if (w == ":" || w == "{") break;
                    if (w == "::") continue;
                    if (isIdent(w) && w != "final" && w != "alignas") {
                        if (j > i + 1 && m_t[j - 1].text == "::")
                            name.push_back(w);
                        else
                            name = {w};
                    }
                }
                return joined(name);
            }
        }
        return {};
    }

    // The class path before a member's name in a definition head, or empty
    // for a free function; `params` is set to the parameter list's "(".
    std::vector<std::string> memberHead(size_t from, size_t to, size_t* params) const {
        int paren = 0;
        for (size_t i = from; i < to; ++i) {
            const std::string& t = m_t[i].text;
            if (t == ")") {
                --paren;
                continue;
            }
            if (t != "(" && t != "operator") continue;
            // The depth is raised for every "(", but only an outermost one can open a parameter
            // list, so those nested inside it are passed over.
            if (t == "(" && paren++ != 0) continue;
            size_t name = i;
            if (t == "operator") {
                while (name < to && m_t[name].text != "(") ++name;
                // In `operator()(int x)` the first pair of brackets belongs to the name, and the
                // parameters start at the next "(".
                if (name + 1 < to && m_t[name + 1].text == ")") name += 2;
                *params = name;
                name = i;
            } else {
                *params = i;
                if (name == from) continue;
                --name;
                if (!isIdent(m_t[name].text)) continue;
                // For a destructor, steps back onto the "~", so that the "::" is the token just
                // before the name.
                if (name > from && m_t[name - 1].text == "~") --name;
            }
            std::vector<std::string> chain;
            size_t j = name;
            // Goes backwards one "::" at a time and inserts at the front, so the path comes out in
            // written order. For `a::B<int>::f(` the chain grows from {B} to {a, B}.
            while (j > from && m_t[j - 1].text == "::") {
                if (j < from + 2) break;
                size_t k = j - 2;
                // Template arguments are stepped over to the matching "<" and left out, which
                // makes the path match the plain name in the class declaration. Two closing
                // brackets in a row are separate tokens, so nested lists balance.
                if (m_t[k].text == ">") {
                    int depth = 0;
                    while (k > from) {
                        if (m_t[k].text == ">")
                            ++depth;
                        else if (m_t[k].text == "<" && --depth == 0)
                            break;
                        --k;
                    }
                    if (k == from) break;
                    --k;
                }
                if (!isIdent(m_t[k].text)) break;
                chain.insert(chain.begin(), m_t[k].text);
                j = k;
            }
            // An unqualified name does not settle it: the "(" may belong to a macro or a decltype
            // before the real name, so the search goes on to the next one.
            if (!chain.empty()) return chain;
            if (t == "operator") return {};
        }
        return {};
    }

    // True when the "{" at `brace` opens a member initialiser of a
    // constructor's list rather than the constructor's body.
    bool inInitialiserList(size_t from, size_t brace) const {
        size_t params = 0;
        if (memberHead(from, brace, &params).empty()) return false;
        int depth = 0;
        size_t close = params;
        for (; close < brace; ++close) {
            if (m_t[close].text == "(")
                ++depth;
            else if (m_t[close].text == ")" && --depth == 0)
                break;
        }
        bool colon = false;
        // Looked for only after the parameters close. The "::" in a trailing return type is a
        // token of its own and does not match.
        for (size_t i = close + 1; i < brace; ++i) colon = colon || m_t[i].text == ":";
        if (!colon) return false;
        // In `A::A() : m_x{1}, m_y(2) {` the first brace follows a name and opens an initialiser,
        // while the last follows ")" and opens the body. A ">" comes before the braces of a
        // template base. isIdent also accepts noexcept and const, which can stand before a body,
        // so they are ruled out.
        const std::string& before = m_t[brace - 1].text;
        return before == ">" || (isIdent(before) && before != "noexcept" && before != "const");
    }

    // Reads one scope's statements from `i` up to its closing brace (or the
    // end); answers the index past it.
    size_t scope(size_t i, std::vector<std::string> names, bool isClass) {
        // The first token of the statement being read. Heads are examined from here to the brace
        // and lines are counted from here, so each branch below must decide whether it moves on.
        size_t statement = i;
        while (i < m_t.size()) {
            const std::string& t = m_t[i].text;
            if (t == "}") return i + 1;
            if (t == ";") {
                statement = ++i;
                continue;
            }
            if (t == "namespace" && !isClass) {
                std::vector<std::string> inner = names;
                size_t j = i + 1;
                bool named = false;
                // A namespace alias stops at "=" and a using directive at ";". Neither opens a
                // scope, so reading simply goes on from there.
                while (j < m_t.size() && m_t[j].text != "{" && m_t[j].text != ";" && m_t[j].text != "=") {
                    // `namespace a::b {` adds both names, since the "::" between them is no
                    // identifier.
                    if (isIdent(m_t[j].text) && m_t[j].text != "inline") {
                        inner.push_back(m_t[j].text);
                        named = true;
                    }
                    ++j;
                }
                if (j < m_t.size() && m_t[j].text == "{") {
                    // The file is part of the name, so classes of the same name in the unnamed
                    // namespaces of two files are not added together.
                    if (!named) inner.push_back("(unnamed in " + m_file + ")");
                    i = scope(j + 1, inner, false);
                    statement = i;
                    continue;
                }
                i = j;
                continue;
            }
            if (t != "{") {
                ++i;
                continue;
            }
            if (const std::string name = classHead(statement, i); !name.empty()) {
                std::vector<std::string> inner = names;
                inner.push_back(name);
                // A nested class is found by this call and gets its own entry; its lines also
                // remain part of the outer class, which is measured from head to closing brace.
                const size_t end = scope(i + 1, inner, true);
                classes.push_back({joined(inner), linesOf(statement, end)});
                i = end;
                // "} name;" declares a variable of the class: the statement
                // goes on to its semicolon.
                continue;
            }
            // The "C" of a linkage block was dropped with the other literals, so extern stands
            // right before the brace. Such a block adds no name to the path.
            if (!isClass && statement < i && m_t[i - 1].text == "extern") {
                i = scope(i + 1, names, false);
                statement = i;
                continue;
            }
            if (isClass) {
                // Other braces in a class are inline bodies and initialisers. Their lines already
                // count as the class's own, so nothing inside needs reading.
                i = skipBraces(i);
                statement = i;
                continue;
            }
            if (inInitialiserList(statement, i)) {
                // The statement's start stays put, so the constructor is measured from its head
                // when the body's brace comes.
                i = skipBraces(i);
                continue;
            }
            size_t params = 0;
            const std::vector<std::string> qualifier = memberHead(statement, i, &params);
            // "=" before the parameters (and not in an operator's name) makes
            // the braces an initialiser.
            bool initialiser = false;
            // For a member the search stops at its parameters, so a default argument does not make
            // it an initialiser. Without a qualifier the whole head is searched.
            const size_t headEnd = qualifier.empty() ? i : params;
            for (size_t j = statement; j < headEnd && m_t[j].text != "operator"; ++j)
                initialiser = initialiser || m_t[j].text == "=";
            // The body is passed over whole, so a class declared inside a function gets no entry
            // of its own.
            const size_t end = skipBraces(i);
            if (!qualifier.empty() && !initialiser) members.push_back({names, qualifier, linesOf(statement, end)});
            i = end;
            // An initialiser's braces do not finish the statement, which runs on to its semicolon;
            // a function's body does.
            if (!initialiser) statement = i;
        }
        return i;
    }

    const std::vector<Token>& m_t;
    std::string m_file;
};

}  // namespace

void SizeCounter::add(const std::string& path, const std::string& text) {
    const std::vector<Token> tokens = tokenize(text);
    Parser parser(tokens, path);
    parser.run();
    for (const auto& c : parser.classes) count(m_declared, c.name, c.lines, path);
    // Only noted for now, because the class may be declared in a file that is added later.
    for (const auto& m : parser.members) m_definitions.push_back({m.scope, m.qualifier, m.lines, path});
}

// Lines add up over all calls for a name, while each file is listed once, in the order it was
// first met.
void SizeCounter::count(std::map<std::string, Counted>& into, const std::string& name, int lines,
                        const std::string& file) const {
    Counted& c = into[name];
    c.lines += lines;
    if (std::find(c.files.begin(), c.files.end(), file) == c.files.end()) c.files.push_back(file);
}

std::vector<ClassSize> SizeCounter::sizes() const {
    // Works on a copy, so the declared sizes stay as they are and sizes() can be asked again after
    // more files are added.
    std::map<std::string, Counted> all = m_declared;
    for (const auto& d : m_definitions) {
        // The member belongs to the innermost declared class its qualifier
        // names from where it stands, as name lookup would find it.
        for (size_t keep = d.scope.size() + 1; keep-- > 0;) {
            // The enclosing scope is shortened from the inside out: B::f defined within a::b tries
            // a::b::B, then a::B, then B, with keep going 2, 1, 0.
            std::vector<std::string> path(d.scope.begin(), d.scope.begin() + static_cast<long>(keep));
            path.insert(path.end(), d.qualifier.begin(), d.qualifier.end());
            const std::string name = joined(path);
            // A qualifier that names no declared class, such as the namespace before a free
            // function, matches nothing and its lines are left out.
            if (m_declared.count(name) != 0) {
                count(all, name, d.lines, d.file);
                break;
            }
        }
    }
    std::vector<ClassSize> out;
    for (const auto& [name, c] : all) out.push_back({name, c.lines, c.files});
    // The map hands the classes over by name, and the stable sort keeps that order among classes
    // of equal size.
    std::stable_sort(out.begin(), out.end(), [](const ClassSize& a, const ClassSize& b) { return a.lines > b.lines; });
    return out;
}

std::vector<Ceiling> parseCeilings(const std::string& text) {
    std::vector<Ceiling> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Without a "#", find gives npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Ceiling c;
        // A line such as "a::B 420 # note" gives the name and 420. Blank lines and lines without a
        // number fail the read and are skipped.
        if (words >> c.name >> c.lines) out.push_back(c);
    }
    return out;
}

// Returns one message for each class that is too long, and an empty list when none is. Ceilings
// are matched on the full joined name. With a limit of 400 and a ceiling of 650, a class passes at
// 650 lines and is reported at 651; a ceiling of 300 does not tighten the limit, so 400 still
// passes.
std::vector<std::string> checkBar(const std::vector<ClassSize>& sizes, const std::vector<Ceiling>& known, int limit) {
    std::vector<std::string> faults;
    for (const auto& s : sizes) {
        const auto k = std::find_if(known.begin(), known.end(), [&](const Ceiling& c) { return c.name == s.name; });
        if (k == known.end() && s.lines > limit)
            faults.push_back(s.name + " has " + std::to_string(s.lines) + " lines, over " + std::to_string(limit));
        else if (k != known.end() && s.lines > std::max(k->lines, limit))
            faults.push_back(s.name + " grew to " + std::to_string(s.lines) + " lines, past its " +
                             std::to_string(k->lines));
    }
    return faults;
}

}  // namespace class_sizes
