/*
 * Parses a text by recursive descent into a tree of Json values. Value looks at the first
 * character and hands over to Object, Array or String, which call back into Value for nested
 * content, and all of them advance one shared position. A false result ends the whole parse, so
 * neither the position nor a partly filled value is put back; ParseJson then discards the tree.
 */
#include "JsonReader.h"

#include <cctype>
#include <cstdlib>

namespace tooltest {
namespace {

// Holds a reference to the text, not a copy, so the text must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    bool Value(Json& out) {
        Skip();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return Object(out);
        if (c == '[') return Array(out);
        if (c == '"') {
            out.type = Json::Type::String;
            return String(out.text);
        }
        if (Literal("true")) return out.type = Json::Type::Bool, out.boolean = true, true;
        if (Literal("false")) return out.type = Json::Type::Bool, out.boolean = false, true;
        if (Literal("null")) return out.type = Json::Type::Null, true;
        return Number(out);
    }

    // Trailing white space is allowed, but anything else after the value makes ParseJson fail.
    bool AtEnd() {
        Skip();
        return i_ == s_.size();
    }

private:
    void Skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    bool Eat(char c) {
        Skip();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    // Near the end of the text, compare sees only the characters that remain, so a cut-off word
    // such as "tru" does not match and nothing is consumed.
    bool Literal(const char* word) {
        const std::string w(word);
        if (s_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    bool Number(Json& out) {
        const char* start = s_.c_str() + i_;
        char* end = nullptr;
        out.number = std::strtod(start, &end);
        // Every unrecognised start ends up here. In "[1,]" the "]" reaches strtod, which consumes
        // nothing, and so a trailing comma is refused.
        if (end == start) return false;
        out.type = Json::Type::Number;
        i_ += static_cast<std::size_t>(end - start);
        return true;
    }
    bool String(std::string& out) {
        if (!Eat('"')) return false;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c == '\\') {
                if (i_ >= s_.size()) return false;
                const char e = s_[i_++];
                switch (e) {
                    case 'n': c = '\n'; break;
                    case 't': c = '\t'; break;
                    case 'r': c = '\r'; break;
                    case 'u': {
                        if (i_ + 4 > s_.size()) return false;
                        const long code = std::strtol(s_.substr(i_, 4).c_str(), nullptr, 16);
                        i_ += 4;
                        if (code >= 0x80) return false;  // not needed for these texts
                        c = static_cast<char>(code);
                        break;
                    }
                    // Quotes, backslashes and slashes stand for themselves after a backslash.
                    default: c = e;
                }
            }
            out.push_back(c);
        }
        // The loop stops at a quote or at the end of the text, so this fails exactly when the
        // string is unterminated.
        return Eat('"');
    }
    bool Array(Json& out) {
        out.type = Json::Type::Array;
        Eat('[');
        if (Eat(']')) return true;
        do {
            Json item;
            if (!Value(item)) return false;
            out.items.push_back(std::move(item));
        } while (Eat(','));
        return Eat(']');
    }
    bool Object(Json& out) {
        out.type = Json::Type::Object;
        Eat('{');
        if (Eat('}')) return true;
        do {
            Skip();
            std::string key;
            Json value;
            if (!String(key) || !Eat(':') || !Value(value)) return false;
            // A repeated key keeps its last value.
            out.members[key] = std::move(value);
        } while (Eat(','));
        return Eat('}');
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
    // Returning a shared Null rather than failing lets lookups be chained: a missing outer key
    // gives a value without members, whose own lookups give Null again.
    static const Json missing;
    auto it = members.find(key);
    return it == members.end() ? missing : it->second;
}

std::optional<Json> ParseJson(const std::string& text) {
    Reader reader(text);
    Json value;
    if (!reader.Value(value) || !reader.AtEnd()) return std::nullopt;
    return value;
}

}  // namespace tooltest
