/*
 * Turns the text form of a script into the bytes of a compiled script file, well formed or
 * deliberately odd, for tests to load. The source is read once, line by line: statements add rows
 * to the class, method, variable and event tables and bytes to the code, while operands whose
 * value isn't settled yet leave a placeholder and a fixup. When the source ends, the fixups are
 * patched and the tables, the code and the requested distortions are written out in file order. An
 * error anywhere is thrown as a Failure carrying its source line, and the entry points turn it
 * into an error result or a test failure.
 */
#include "support/wal/maki_assembler.h"

#include "wal/maki/class_registry.h"
#include "wal/maki/opcodes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace tolvex::testing {

namespace {

using wal::maki::OperandKind;

// The fixed class list of version 21 files (the places not listed hold Object).
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 27> VERSION_21_CLASSES = {{
    {7, "Object"},        {8, "System"},         {9, "Container"},  {10, "Layout"},        {11, "Button"},
    {12, "Slider"},       {13, "Text"},          {14, "Layer"},     {15, "AnimatedLayer"}, {16, "Vis"},
    {17, "WindowHolder"}, {18, "ToggleButton"},  {19, "Timer"},     {21, "GuiObject"},     {23, "Browser"},
    {24, "Edit"},         {25, "Map"},           {26, "PopupMenu"}, {27, "Title"},         {28, "ComponentBucket"},
    {29, "Status"},       {30, "Region"},        {32, "List"},      {33, "BitList"},       {34, "EqVis"},
    {20, "Layer"},        {22, "AnimatedLayer"},
}};

// Thrown by fail() and caught in assemble_maki(), so the parsing methods need no error returns.
struct Failure {
    std::string message;
};

// A row of the variable table. `value` holds the raw 32 bits as written to the file, float bits
// included; when `text` is set, finish() adds a row to the string table for this variable.
struct Variable {
    std::string name;
    std::uint32_t type = 0;
    std::string type_variable;  // "@name" types, resolved once every variable is known
    std::uint32_t value = 0;
    bool flag1 = false;
    bool flag2 = false;
    std::optional<std::string> text;
};

struct Method {
    std::uint32_t class_ref;
    std::string name;
};

// An event row keeps its variable and target as text until finish(), so a handler's label may come
// later in the source than the event that names it.
struct Event {
    std::string variable;  // a name, or "#n"
    std::uint32_t method = 0;
    std::string target;  // a label, or "#n"
    int line = 0;
};

// A four-byte word in the code to be filled in by finish(): `at` is the offset of its first byte,
// and `line` lets a failed lookup name the line that used the name.
struct Fixup {
    enum class Kind { Variable, Label } kind;
    std::size_t at;  // where the word goes
    std::string name;
    int line;
};

// Good for one run: the tables and the code grow as statements are read and are never reset, so
// each source needs a fresh object.
class Assembler {
public:
    // Feeds the source to line() piece by piece. With `<=` the text after the last newline counts
    // as a line too, even when empty; `start` then becomes size + 1 and the loop ends.
    std::vector<std::uint8_t> run(std::string_view source) {
        int line_number = 0;
        std::size_t start = 0;
        while (start <= source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos)
                end = source.size();
            ++line_number;
            m_line = line_number;
            line(source.substr(start, end - start));
            start = end + 1;
        }
        return finish();
    }

private:
    // Reports m_line, so code that runs after the source was read has to set m_line to the row's
    // own line first, or the last line of the source is named.
    [[noreturn]] void fail(const std::string& message) {
        throw Failure{"line " + std::to_string(m_line) + ": " + message};
    }

    // Splits a line at ";" outside quotes; a piece that does not start a statement is a comment.
    void line(std::string_view text) {
        std::vector<std::string> pieces;
        std::string current;
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // A quote after a backslash doesn't open or close a text, so a ";" inside "a\";b"
            // stays part of the text.
            if (c == '"' && (i == 0 || text[i - 1] != '\\'))
                quoted = !quoted;
            if (c == ';' && !quoted) {
                pieces.push_back(current);
                current.clear();
                continue;
            }
            current.push_back(c);
        }
        pieces.push_back(current);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            auto words = split(pieces[i]);
            if (words.empty())
                continue;
            // The first piece must be a statement, and a later one counts if it opens with a
            // label, a mnemonic, `bytes` or `word`. Anything else ends the line, later pieces
            // included: "pop; ret; back to the caller; pop" assembles pop and ret. Statements such
            // as `var` or `event` therefore need to come first on their line, and a comment must
            // not open with a mnemonic.
            if (i > 0 && !starts_statement(words))
                break;
            statement(words);
        }
    }

    // Splits at blanks, but a quoted text is one word. The word keeps its quotes and escapes, so
    // that later steps can tell the text "play" from the name play; literal_text() decodes it.
    static std::vector<std::string> split(std::string_view text) {
        std::vector<std::string> words;
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
                ++i;
            if (i >= text.size())
                break;
            std::string word;
            if (text[i] == '"') {
                word.push_back('"');
                ++i;
                while (i < text.size() && text[i] != '"') {
                    // The backslash is copied together with the character after it, so an escaped
                    // quote doesn't end the word.
                    if (text[i] == '\\' && i + 1 < text.size()) {
                        word.push_back(text[i]);
                        ++i;
                    }
                    word.push_back(text[i]);
                    ++i;
                }
                word.push_back('"');
                ++i;
            } else {
                while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                    word.push_back(text[i++]);
            }
            words.push_back(word);
        }
        return words;
    }

    static bool starts_statement(const std::vector<std::string>& words) {
        const std::string& first = words[0];
        return first.ends_with(':') || wal::maki::opcode_by_mnemonic(first) || first == "bytes" || first == "word";
    }

    // Runs one statement. A leading label is recorded and taken off, and the rest, if there is
    // any, runs as usual; `words` is a copy because of that. One label is taken off per statement.
    void statement(std::vector<std::string> words) {
        if (words[0].ends_with(':')) {
            const std::string label = words[0].substr(0, words[0].size() - 1);
            if (m_labels.contains(label))
                fail("label " + label + " defined twice");
            // A label is the offset of the next code byte, counted from the start of the code and
            // not of the file.
            m_labels[label] = static_cast<std::uint32_t>(m_code.size());
            words.erase(words.begin());
            if (words.empty())
                return;
        }
        const std::string& op = words[0];
        // The version counts from this statement on: class_reference() and event() consult it as
        // they go, so it belongs before the first class, variable, event or call. The statements
        // from `count` to `trailer` exist to bend the file's shape; finish() applies them. `bytes`
        // and `trailer` read their operands as hexadecimal without a prefix, while `word` takes a
        // decimal number unless it starts with 0x.
        if (op == "version")
            m_version = static_cast<std::uint32_t>(number(at(words, 1)));
        else if (op == "magic")
            m_magic = at(words, 1);
        else if (op == "class")
            (void)declare_class(at(words, 1));
        else if (op == "var")
            variable(words);
        else if (op == "event")
            event(words);
        else if (op == "method")
            (void)method_index(at(words, 1));
        else if (op == "string")
            m_raw_strings.push_back({at(words, 1), literal_text(at(words, 2))});
        else if (op == "count")
            m_counts[at(words, 1)] = static_cast<std::uint32_t>(number(at(words, 2)));
        else if (op == "codelength")
            m_code_length = static_cast<std::uint32_t>(number(at(words, 1)));
        else if (op == "padto")
            m_pad_to = static_cast<std::size_t>(number(at(words, 1)));
        else if (op == "truncate")
            m_truncate = static_cast<std::size_t>(number(at(words, 1)));
        else if (op == "trailer")
            for (std::size_t i = 1; i < words.size(); ++i)
                m_trailer.push_back(static_cast<std::uint8_t>(number("0x" + words[i])));
        else if (op == "bytes")
            for (std::size_t i = 1; i < words.size(); ++i)
                m_code.push_back(static_cast<std::uint8_t>(number("0x" + words[i])));
        else if (op == "word")
            put_word(static_cast<std::uint32_t>(number(at(words, 1))));
        else
            instruction(words);
    }

    // Gives the operand at `i` or fails, so a statement with too few words never reads past the
    // end of its list.
    const std::string& at(const std::vector<std::string>& words, std::size_t i) {
        if (i >= words.size())
            fail("missing operand after " + words[0]);
        return words[i];
    }

    // Reads an optional sign, then decimal digits or 0x and hexadecimal ones; the whole word has
    // to be used up. Callers cast the result to their own width, so -1 becomes 0xFFFFFFFF in a
    // 32-bit field.
    std::int64_t number(const std::string& text) {
        std::string_view digits = text;
        bool negative = false;
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        int base = 10;
        if (digits.starts_with("0x") || digits.starts_with("0X")) {
            base = 16;
            digits.remove_prefix(2);
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (error != std::errc() || end != digits.data() + digits.size())
            fail("not a number: " + text);
        return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    }

    std::string literal_text(const std::string& word) {
        if (word.size() < 2 || word.front() != '"' || word.back() != '"')
            fail("not a quoted text: " + word);
        std::string out;
        for (std::size_t i = 1; i + 1 < word.size(); ++i) {
            if (word[i] != '\\') {
                out.push_back(word[i]);
                continue;
            }
            const char next = word[++i];
            if (next == 'n')
                out.push_back('\n');
            else if (next == 't')
                out.push_back('\t');
            else if (next == 'x') {
                // Takes exactly two hexadecimal digits: "\x41" gives one byte, 0x41. With a single
                // digit the closing quote falls into the pair and number() refuses it.
                out.push_back(static_cast<char>(number("0x" + word.substr(i + 1, 2))));
                i += 2;
            } else
                out.push_back(next);
        }
        return out;
    }

    // The class reference of a class name (declared on first use) or of "#n".
    std::uint32_t class_reference(const std::string& name) {
        if (name.starts_with("#"))
            return static_cast<std::uint32_t>(number(name.substr(1)));
        // Version 21 files carry no class table, so a name maps to its place in the fixed list.
        // Layer and AnimatedLayer are listed twice and the first match wins, giving 14 and 15;
        // places 20 and 22 are reached as "#20" and "#22".
        if (m_version == 21) {
            for (const auto& [index, entry] : VERSION_21_CLASSES) {
                if (entry == name)
                    return index;
            }
            fail("no version 21 place for class " + name);
        }
        // In other versions references to declared classes start at 256, leaving the numbers below
        // for plain types: the first declared class is 256, the second 257.
        return 256 + declare_class(name);
    }

    // Gives the class's row, adding one when the name is new. Names are compared as spelled here,
    // although the registry lookup ignores case, so "System" and "system" take two rows.
    std::uint32_t declare_class(const std::string& name) {
        for (std::size_t i = 0; i < m_class_names.size(); ++i) {
            if (m_class_names[i] == name)
                return static_cast<std::uint32_t>(i);
        }
        std::string guid = name;
        // A name that starts with "{" is itself the GUID and needs no entry in the registry, which
        // lets a test declare a class the registry doesn't know.
        if (!name.starts_with("{")) {
            const auto& registry = wal::maki::class_registry();
            const auto found = registry.name_map.find(lower(name));
            if (found == registry.name_map.end())
                fail("unknown class " + name);
            // The registry maps names to ids and GUIDs to ids, so the GUID is found by searching
            // for the id. Without a match `guid` still holds the name, which guid_bytes() refuses
            // unless it has 32 hexadecimal digits.
            for (const auto& [text, id] : registry.guid_map) {
                if (id == found->second)
                    guid = text;
            }
        }
        m_classes.push_back(guid_bytes(guid));
        m_class_names.push_back(name);
        return static_cast<std::uint32_t>(m_classes.size() - 1);
    }

    static std::string lower(std::string text) {
        for (char& c : text)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return text;
    }

    // Ignores braces and dashes and wants 32 hexadecimal digits. For example,
    // {00112233-4455-6677-8899-AABBCCDDEEFF} is stored as 33 22 11 00 55 44 77 66 and then 88 to
    // FF in the order written.
    std::array<std::uint8_t, 16> guid_bytes(const std::string& text) {
        std::string hex;
        for (char c : text) {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex.push_back(c);
        }
        if (hex.size() != 32)
            fail("not a GUID: " + text);
        std::array<std::uint8_t, 16> raw{};
        for (std::size_t i = 0; i < 16; ++i)
            raw[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
        // data1, data2 and data3 are stored little-endian.
        return {raw[3], raw[2], raw[1],  raw[0],  raw[5],  raw[4],  raw[7],  raw[6],
                raw[8], raw[9], raw[10], raw[11], raw[12], raw[13], raw[14], raw[15]};
    }

    // The type word of a variable: a small number for a plain type, the class reference for a
    // class, or the raw number after "#".
    std::uint32_t type_number(const std::string& type, Variable& var) {
        if (type == "null")
            return 0;
        if (type == "int")
            return 2;
        if (type == "float")
            return 3;
        if (type == "double")
            return 4;
        if (type == "bool")
            return 5;
        if (type == "string")
            return 6;
        if (type.starts_with("#"))
            return static_cast<std::uint32_t>(number(type.substr(1)));
        if (type.starts_with("@")) {
            // The named variable may be declared further down, so its name is kept and 0 stands in
            // until finish() writes 65536 plus its index.
            var.type_variable = type.substr(1);
            return 0;
        }
        return class_reference(type);
    }

    // A variable's index is its place among the `var` statements, so adding one in the middle
    // shifts those after it, along with any "#n" that points at them.
    void variable(const std::vector<std::string>& words) {
        Variable var;
        var.name = at(words, 1);
        if (find_variable(var.name))
            fail("variable " + var.name + " declared twice");
        var.type = type_number(at(words, 2), var);
        for (std::size_t i = 3; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (word == "listen") {
                var.flag1 = true;
            } else if (word == "create") {
                var.flag2 = true;
            } else if (word == "value") {
                // Stores the number as raw bits whatever the type: for a float, `value 1` gives
                // the word 1, while a plain `1` goes through initial_value() and gives 0x3F800000.
                var.value = static_cast<std::uint32_t>(number(at(words, ++i)));
            } else if (word.starts_with("\"")) {
                var.text = literal_text(word);
            } else {
                var.value = initial_value(var.type, word);
            }
        }
        m_variables.push_back(std::move(var));
    }

    // Types 3 and 4 (float and double) both store the bits of a 32-bit float, so 1.5 becomes
    // 0x3FC00000 for either; the field has no room for a wider number.
    std::uint32_t initial_value(std::uint32_t type, const std::string& word) {
        if (type == 3 || type == 4)
            return std::bit_cast<std::uint32_t>(std::stof(word));
        if (word == "true")
            return 1;
        if (word == "false")
            return 0;
        return static_cast<std::uint32_t>(number(word));
    }

    // Searches the declared variables and not the literal constants, whose indexes aren't settled
    // before the source ends.
    std::optional<std::uint32_t> find_variable(const std::string& name) const {
        for (std::size_t i = 0; i < m_variables.size(); ++i) {
            if (m_variables[i].name == name)
                return static_cast<std::uint32_t>(i);
        }
        return std::nullopt;
    }

    // "Class.method" or "#class.method" (a raw class reference); a row is added on first use.
    std::uint32_t method_index(const std::string& text) {
        // "#n" without a dot is a raw row number and adds no row, so it may point outside the
        // table. With a dot, the part before it is the class and a row is looked up or added.
        if (text.starts_with("#") && text.find('.') == std::string::npos)
            return static_cast<std::uint32_t>(number(text.substr(1)));
        const std::size_t dot = text.find('.');
        if (dot == std::string::npos)
            fail("a method is written Class.method: " + text);
        const std::uint32_t class_ref = class_reference(text.substr(0, dot));
        const std::string name = text.substr(dot + 1);
        // Uses of the same class and name share one row. Rows keep the order of first use, and the
        // `method` statement can claim a row ahead of the code.
        for (std::size_t i = 0; i < m_methods.size(); ++i) {
            if (m_methods[i].class_ref == class_ref && m_methods[i].name == name)
                return static_cast<std::uint32_t>(i);
        }
        m_methods.push_back({class_ref, name});
        return static_cast<std::uint32_t>(m_methods.size() - 1);
    }

    void event(const std::vector<std::string>& words) {
        Event row;
        row.variable = at(words, 1);
        std::string method = at(words, 2);
        // A bare event name takes its class from the variable, which must then be declared above
        // this line; "Class.event" and "#n" don't need that.
        if (method.find('.') == std::string::npos && !method.starts_with("#")) {
            const auto var = find_variable(row.variable);
            if (!var)
                fail("event of an unknown variable " + row.variable + " needs Class.event");
            const std::uint32_t type = m_variables[*var].type;
            // Below 256 there is no declared class behind the type. A variable typed "@name" also
            // ends up here, because its type is still 0 at this point.
            if (type < 256 && m_version != 21)
                fail("event of a variable without a class needs Class.event");
            // With System as the first class, sys has type 256 and onPlay becomes "System.onPlay".
            // In version 21 the type is already the class's place, 8, and the result is
            // "#8.onPlay".
            method = (m_version == 21 ? "#" + std::to_string(type) : m_class_names[type - 256]) + "." + method;
        }
        row.method = method_index(method);
        row.target = at(words, 3);
        row.line = m_line;
        m_events.push_back(std::move(row));
    }

    // Appends the lowest byte first: 258 becomes 02 01 00 00.
    void put_word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_code.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    // A variable operand: a name, "#n", or a literal that becomes a constant variable.
    void variable_operand(const std::string& word) {
        if (word.starts_with("#")) {
            put_word(static_cast<std::uint32_t>(number(word.substr(1))));
            return;
        }
        // A name has to start with a letter; other words are taken as literals, as are true, false
        // and null.
        const bool is_name =
            std::isalpha(static_cast<unsigned char>(word[0])) && word != "true" && word != "false" && word != "null";
        if (is_name) {
            // Even a variable already declared goes through a fixup, so code may use variables
            // that are declared after it.
            m_fixups.push_back({Fixup::Kind::Variable, m_code.size(), word, m_line});
            put_word(0);
            return;
        }
        // Constants are numbered after the declared variables, and a later `var` would move them,
        // so their index can't be written yet.
        m_fixups.push_back({Fixup::Kind::Variable, m_code.size(), constant(word), m_line});
        put_word(0);
    }

    // The name of the constant variable for a literal, made on first use.
    std::string constant(const std::string& word) {
        // The "$" keeps constants apart from names used as operands, which start with a letter.
        // The key is the spelling, so 1 and 0x1 make two constants of equal value.
        const std::string name = "$" + word;
        if (m_constants.contains(name))
            return name;
        Variable var;
        var.name = name;
        if (word.starts_with("\"")) {
            var.type = 6;
            var.text = literal_text(word);
        } else if (word == "true" || word == "false") {
            var.type = 5;
            var.value = word == "true" ? 1 : 0;
        } else if (word == "null") {
            var.type = 0;
        } else if (word.ends_with("f")) {
            // The spelling picks the type: 1.5f is type 3, 1.5 is type 4 and 2 is type 2. The
            // first two hold the same bits, 0x3FC00000.
            var.type = 3;
            var.value = std::bit_cast<std::uint32_t>(std::stof(word.substr(0, word.size() - 1)));
        } else if (word.find_first_of(".eE") != std::string::npos) {
            var.type = 4;
            var.value = std::bit_cast<std::uint32_t>(std::stof(word));
        } else {
            var.type = 2;
            var.value = static_cast<std::uint32_t>(number(word));
        }
        m_constants[name] = std::move(var);
        // m_constants is sorted by name, so the order of first use, which sets the indexes, is
        // kept separately.
        m_constant_order.push_back(name);
        return name;
    }

    // A signed number is the relative jump itself, written as given; an unsigned word is a label
    // that finish() turns into a distance.
    void offset_operand(const std::string& word) {
        if (word.starts_with("+") || word.starts_with("-")) {
            put_word(static_cast<std::uint32_t>(number(word)));
            return;
        }
        m_fixups.push_back({Fixup::Kind::Label, m_code.size(), word, m_line});
        put_word(0);
    }

    // Writes the opcode byte and then the operands the opcode table asks for. Words beyond those
    // are ignored.
    void instruction(const std::vector<std::string>& words) {
        const wal::maki::OpcodeInfo* info = wal::maki::opcode_by_mnemonic(words[0]);
        if (!info)
            fail("unknown statement " + words[0]);
        m_code.push_back(info->byte);
        switch (info->operands) {
            case OperandKind::None:
                break;
            case OperandKind::Variable:
                variable_operand(at(words, 1));
                break;
            case OperandKind::Offset:
                offset_operand(at(words, 1));
                break;
            case OperandKind::Method:
                put_word(method_index(at(words, 1)));
                // The count word is optional: `call X.y argc 2` writes eight operand bytes and
                // `call X.y` writes four.
                if (words.size() > 2) {
                    if (words[2] != "argc")
                        fail("a call takes \"argc N\" after its method");
                    put_word(wal::maki::count_word(static_cast<std::uint16_t>(number(at(words, 3)))));
                }
                break;
            case OperandKind::MethodAndCount:
                put_word(method_index(at(words, 1)));
                // Here the count is required and takes a single byte, written without the word
                // argc.
                m_code.push_back(static_cast<std::uint8_t>(number(at(words, 2))));
                break;
            case OperandKind::ClassRef: {
                const std::string& word = at(words, 1);
                if (word.starts_with("@")) {
                    m_fixups.push_back({Fixup::Kind::Variable, m_code.size(), word.substr(1), m_line});
                    // The placeholder already carries the mark of a type taken from a variable;
                    // finish() reads it back and adds the index, so variable 3 gives 0x10003.
                    put_word(0x10000);  // the variable's index is added when it is known
                } else {
                    put_word(class_reference(word));
                }
                break;
            }
            case OperandKind::TypeCode: {
                const std::string& word = at(words, 1);
                Variable scratch;
                const std::uint32_t type = type_number(word, scratch);
                put_word(type);
                break;
            }
        }
    }

    // Declared variables come first, then constants in order of first use. With four declared
    // variables the second constant has index 5. finish() must append the constants in this same
    // order.
    std::uint32_t resolve_variable(const std::string& name, int line) {
        if (const auto found = find_variable(name))
            return *found;
        for (std::size_t i = 0; i < m_constant_order.size(); ++i) {
            if (m_constant_order[i] == name)
                return static_cast<std::uint32_t>(m_variables.size() + i);
        }
        m_line = line;
        fail("unknown variable " + name);
    }

    // Overwrites four bytes in place, in the byte order of put_word(), so offsets already recorded
    // stay valid.
    void patch(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_code[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    // Patches the code first, then settles the variable and string tables, and then writes the
    // file from front to back. It runs once the source has been read, when the number of declared
    // variables and the labels are final.
    std::vector<std::uint8_t> finish() {
        for (const Fixup& fixup : m_fixups) {
            if (fixup.kind == Fixup::Kind::Variable) {
                // Reads back what was left as a placeholder, 0 for a plain operand or 0x10000 for
                // a class taken from a variable. Those two differ in the third byte, so bytes 0
                // and 2 are enough.
                const std::uint32_t existing = static_cast<std::uint32_t>(m_code[fixup.at]) |
                                               (static_cast<std::uint32_t>(m_code[fixup.at + 2]) << 16);
                patch(fixup.at, existing + resolve_variable(fixup.name, fixup.line));
            } else {
                const auto label = m_labels.find(fixup.name);
                if (label == m_labels.end()) {
                    m_line = fixup.line;
                    fail("unknown label " + fixup.name);
                }
                // Jumps count from the end of their four-byte operand. With the opcode at 0 and
                // the operand at 1, a label at 5 gives 0 and one at 0 gives -5, stored as
                // 0xFFFFFFFB.
                const auto relative =
                    static_cast<std::int64_t>(label->second) - static_cast<std::int64_t>(fixup.at + 4);
                patch(fixup.at, static_cast<std::uint32_t>(relative));
            }
        }
        std::vector<Variable> variables = m_variables;
        for (const std::string& name : m_constant_order)
            variables.push_back(m_constants[name]);
        for (Variable& var : variables) {
            if (!var.type_variable.empty())
                var.type = 65536 + resolve_variable(var.type_variable, m_line);
        }
        // Texts of variables and constants come first, in index order, then the `string`
        // statements. Those may name a variable that already has a text, or a raw index outside
        // the table.
        std::vector<std::pair<std::uint32_t, std::string>> strings;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (variables[i].text)
                strings.emplace_back(static_cast<std::uint32_t>(i), *variables[i].text);
        }
        for (const auto& [target, text] : m_raw_strings) {
            const std::uint32_t index = target.starts_with("#") ? static_cast<std::uint32_t>(number(target.substr(1)))
                                                                : resolve_variable(target, m_line);
            strings.emplace_back(index, text);
        }

        std::vector<std::uint8_t> out;
        const auto u8 = [&](std::uint8_t v) { out.push_back(v); };
        const auto u16 = [&](std::uint16_t v) {
            u8(static_cast<std::uint8_t>(v));
            u8(static_cast<std::uint8_t>(v >> 8));
        };
        const auto u32 = [&](std::uint32_t v) {
            u16(static_cast<std::uint16_t>(v));
            u16(static_cast<std::uint16_t>(v >> 16));
        };
        // A `count` statement changes just the number written, not the rows after it, so a test
        // can make a table's count disagree with its contents.
        const auto count = [&](const std::string& table, std::size_t actual) {
            const auto found = m_counts.find(table);
            u32(found != m_counts.end() ? found->second : static_cast<std::uint32_t>(actual));
        };
        // The length takes 16 bits, so a text must stay within 65535 bytes for its length to
        // match.
        const auto text = [&](const std::string& value) {
            u16(static_cast<std::uint16_t>(value.size()));
            out.insert(out.end(), value.begin(), value.end());
        };
        out.push_back(static_cast<std::uint8_t>(m_magic.size() > 0 ? m_magic[0] : 0));
        out.push_back(static_cast<std::uint8_t>(m_magic.size() > 1 ? m_magic[1] : 0));
        u16(0);
        u32(m_version);
        if (m_version != 21) {
            count("classes", m_classes.size());
            for (const auto& guid : m_classes)
                out.insert(out.end(), guid.begin(), guid.end());
        }
        count("methods", m_methods.size());
        for (const Method& method : m_methods) {
            u32(method.class_ref);
            text(method.name);
        }
        count("variables", variables.size());
        for (const Variable& var : variables) {
            u32(var.type);
            u32(var.value);
            u32(0);
            u8(var.flag1 ? 1 : 0);
            // The second flag byte exists in version 23 alone: a row takes 14 bytes there and 13
            // otherwise, and `create` has no effect on other versions.
            if (m_version == 23)
                u8(var.flag2 ? 1 : 0);
        }
        count("strings", strings.size());
        for (const auto& [index, value] : strings) {
            u32(index);
            text(value);
        }
        count("events", m_events.size());
        for (const Event& row : m_events) {
            m_line = row.line;
            const std::uint32_t variable = row.variable.starts_with("#")
                                               ? static_cast<std::uint32_t>(number(row.variable.substr(1)))
                                               : resolve_variable(row.variable, row.line);
            std::uint32_t offset = 0;
            if (row.target.starts_with("#")) {
                offset = static_cast<std::uint32_t>(number(row.target.substr(1)));
            } else {
                const auto label = m_labels.find(row.target);
                if (label == m_labels.end())
                    fail("unknown label " + row.target);
                // An event's target is counted from the start of the code, unlike a jump, so the
                // label's offset goes in unchanged.
                offset = label->second;
            }
            u32(variable);
            u32(row.method);
            u32(offset);
        }
        // `codelength` changes the stated length and leaves the code itself whole.
        u32(m_code_length.value_or(static_cast<std::uint32_t>(m_code.size())));
        out.insert(out.end(), m_code.begin(), m_code.end());
        out.insert(out.end(), m_trailer.begin(), m_trailer.end());
        // Padding comes before cutting, so `truncate` has the last word: with `padto 100` and
        // `truncate 40` the file ends up 40 bytes long.
        if (m_pad_to && *m_pad_to > out.size())
            out.resize(*m_pad_to, 0);
        if (m_truncate && *m_truncate < out.size())
            out.resize(*m_truncate);
        return out;
    }

    int m_line = 0;
    std::uint32_t m_version = 23;
    std::string m_magic = "FG";
    // Runs parallel to m_class_names: row i of both describes class reference 256 + i, so they
    // have to grow together.
    std::vector<std::array<std::uint8_t, 16>> m_classes;
    std::vector<std::string> m_class_names;
    std::vector<Variable> m_variables;
    std::map<std::string, Variable> m_constants;
    std::vector<std::string> m_constant_order;
    std::vector<Method> m_methods;
    std::vector<Event> m_events;
    std::vector<std::pair<std::string, std::string>> m_raw_strings;
    std::map<std::string, std::uint32_t> m_labels;
    // Keyed by the table names finish() asks for: classes, methods, variables, strings and events.
    // Another key is stored and has no effect.
    std::map<std::string, std::uint32_t> m_counts;
    std::vector<Fixup> m_fixups;
    std::vector<std::uint8_t> m_code;
    std::vector<std::uint8_t> m_trailer;
    std::optional<std::uint32_t> m_code_length;
    std::optional<std::size_t> m_truncate;
    std::optional<std::size_t> m_pad_to;
};

}  // namespace

// Each call gets its own Assembler, so nothing carries over between sources. On failure the caller
// gets the message with its line number and no partial bytes.
std::expected<std::vector<std::uint8_t>, std::string> assemble_maki(std::string_view source) {
    try {
        Assembler assembler;
        return assembler.run(source);
    } catch (const Failure& failure) {
        return std::unexpected(failure.message);
    }
}

std::vector<std::uint8_t> assemble_maki_or_fail(std::string_view source) {
    auto bytes = assemble_maki(source);
    if (!bytes) {
        // ADD_FAILURE marks the test as failed but doesn't stop it, so the caller carries on with
        // an empty vector and has to cope with one.
        ADD_FAILURE() << "assembly failed: " << bytes.error();
        return {};
    }
    return std::move(*bytes);
}

}  // namespace tolvex::testing
