#pragma once
// Readable texts for the parameters of parameterised tests. The test lists
// and ctest names show them, so a case prints its fields (never addresses or
// raw bytes), and characters that a test name cannot carry become '_'.

#include <iomanip>
#include <ios>
#include <sstream>
#include <string>

namespace mireo {

namespace case_text_detail {

inline void Put(std::ostringstream& out, const char* text) { out << (text != nullptr ? text : "null"); }
template <typename T>
void Put(std::ostringstream& out, const T& value)
{
    out << value;
}

}  // namespace case_text_detail

// The values separated by blanks; booleans as true/false, reals with seven
// significant digits.
template <typename... Values>
std::string CaseText(const Values&... values)
{
    std::ostringstream out;
    out << std::boolalpha << std::setprecision(7);
    bool first = true;
    ((out << (first ? "" : " "), case_text_detail::Put(out, values), first = false), ...);
    std::string text = out.str();
    for (char& c : text) {
        const bool unsafe = static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E ||
                            c == ';' || c == '[' || c == ']' || c == '#' || c == '\\' || c == '"' || c == '$';
        if (unsafe) {
            c = '_';
        }
    }
    return text;
}

}  // namespace mireo
