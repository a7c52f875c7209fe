/*
 * Turns skin XML bytes into XmlElement trees by scanning them once with one index. parse_skin_xml
 * checks the size caps and charges the file to the caller's budget, then a Reader alternates
 * between text runs and markup until the input ends or a cap is passed. Open elements wait on a
 * stack above a nameless root, and closing one moves it into the children of the element below.
 * Text runs and attribute values are measured as raw bytes, repaired to valid UTF-8 and only then
 * decoded. The result holds copies, so the input need not outlive the call.
 */
#include "wal/xml/skin_xml.h"

#include "framework/archive/zip_reader.h"
#include "framework/core/unicode_space.h"
#include "framework/core/utf8_code_point.h"
#include "framework/core/utf8_repair.h"

#include <charconv>
#include <optional>

namespace tolvex::wal::xml {

namespace {

using framework::core::decode_utf8_code_point;
using framework::core::is_white_space;
using framework::core::repaired_utf8;
using framework::core::trim_white_space;

// The byte length of the white-space character at `at`, 0 when there is none.
std::size_t space_length(std::string_view text, std::size_t at) {
    // Where char is signed, a UTF-8 lead byte is negative and would pass the ASCII test below
    // without this cast.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80)
        return is_white_space(byte) ? 1 : 0;
    const auto point = decode_utf8_code_point(text, at);
    return point.is_valid && is_white_space(point.value) ? point.length : 0;
}

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Only ASCII characters end a name, so a no-break space stays part of it.
bool ends_name(char c) {
    return is_ascii_space(c) || c == '"' || c == '\'' || c == '/' || c == '<' || c == '=' || c == '>';
}

// Bytes from 0x80 up are left alone, so UTF-8 sequences stay intact.
void lower_ascii(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

std::string cap_text(std::size_t bytes) {
    return framework::archive::byte_count_text(bytes);
}

// A numeric reference's digits: an optional "+", at least one digit, no overflow of 32 bits.
std::optional<char32_t> read_reference_number(std::string_view digits, int base) {
    // from_chars accepts no plus sign, so one is dropped here; a second one fails the parse.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Leftover characters reject the whole number: "12a" stops at the "a" and gives nothing, not
    // 12.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Surrogates and values past U+10FFFF are not valid characters, so a reference to D800 stays
    // as written.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return char32_t(value);
}

// Case matters: "LT" is no reference. The views point at string literals, so they need no owner.
std::optional<std::string_view> named_reference(std::string_view name) {
    if (name == "lt")
        return "<";
    if (name == "gt")
        return ">";
    if (name == "amp")
        return "&";
    if (name == "quot")
        return "\"";
    if (name == "apos")
        return "'";
    return std::nullopt;
}

// Good for one run, which moves the tree out of the stack. The root at the bottom is never popped,
// so current() has an element to return throughout the parse.
class Reader {
public:
    Reader(std::string_view input, XmlBudget& budget) : m_in(input), m_budget(budget) {
        m_stack.emplace_back();  // the nameless document root
    }

    std::expected<std::vector<XmlElement>, XmlError> run() {
        if (m_in.starts_with("\xEF\xBB\xBF"))
            m_at = 3;
        // Each pass moves m_at forward: a text run starts on something other than "<", and markup
        // consumes at least its "<". The loop therefore ends on any input.
        while (m_at < m_in.size() && !m_error) {
            if (m_in[m_at] != '<')
                text_run();
            else
                markup();
        }
        if (m_error)
            return std::unexpected(std::move(*m_error));
        // Elements still open at the end close innermost first, so "<a><b>" gives a with the child
        // b.
        while (m_stack.size() > 1)
            close_top();
        return std::move(m_stack.front().children);
    }

private:
    // The first failure is kept. The loops in run and start_tag stop on it, and run then returns
    // the error instead of a partial tree.
    void fail(XmlErrorKind kind, std::string message) {
        if (!m_error)
            m_error = XmlError{kind, std::move(message)};
    }

    // Callers pass the size before decoding, so references count at their written length. Exactly
    // max_value_bytes still fits.
    bool value_fits(std::size_t bytes) {
        if (bytes <= m_budget.limits.max_value_bytes)
            return true;
        fail(XmlErrorKind::ValueTooLong,
             "an attribute value or text run is longer than " + cap_text(m_budget.limits.max_value_bytes));
        return false;
    }

    // A missing terminator counts as standing at the end of the input, so an unclosed quote or
    // CDATA section takes everything that is left.
    std::size_t find_from(std::string_view what, std::size_t from) const {
        const std::size_t at = m_in.find(what, from);
        return at == std::string_view::npos ? m_in.size() : at;
    }

    XmlElement& current() { return m_stack.back(); }

    void append_text(std::string_view raw) {
        // Most runs are the line breaks and indentation between tags: nothing to convert.
        while (!raw.empty() && is_ascii_space(raw.front()))
            raw.remove_prefix(1);
        while (!raw.empty() && is_ascii_space(raw.back()))
            raw.remove_suffix(1);
        if (raw.empty())
            return;
        if (!value_fits(raw.size()))
            return;
        const std::string valid = repaired_utf8(raw);
        // Trimming comes before decoding, so a space written as a numeric reference survives at
        // either end. This second trim catches the white space outside ASCII that the loops above
        // leave.
        const std::string_view trimmed = trim_white_space(valid);
        const std::string text =
            trimmed.find('&') == std::string_view::npos ? std::string(trimmed) : decode_xml_entities(trimmed);
        if (text.empty())
            return;
        std::string& target = current().text;
        // Runs split by a child or a comment are joined by one space: "a<b/>c" gives the text "a
        // c".
        if (!target.empty())
            target += ' ';
        target += text;
    }

    void text_run() {
        const std::size_t end = find_from("<", m_at);
        append_text(m_in.substr(m_at, end - m_at));
        m_at = end;
    }

    void skip_past(std::string_view closer, std::size_t from) {
        const std::size_t at = m_in.find(closer, from);
        m_at = at == std::string_view::npos ? m_in.size() : at + closer.size();
    }

    void markup() {
        const std::string_view rest = m_in.substr(m_at);
        // The longer prefixes come first, since "<!" also matches comments and CDATA and would end
        // them at their first ">". The search for "-->" starts at the "<", so "<!-->" is already a
        // whole comment.
        if (rest.starts_with("<!--")) {
            skip_past("-->", m_at);
        } else if (rest.starts_with("<![CDATA[")) {
            // 9 is the length of "<![CDATA[". The content is repaired and trimmed, but its
            // references stay undecoded.
            const std::size_t start = m_at + 9;
            const std::size_t end = find_from("]]>", start);
            const std::string_view raw = m_in.substr(start, end - start);
            if (value_fits(raw.size()))
                current().text += trim_white_space(repaired_utf8(raw));
            m_at = end == m_in.size() ? end : end + 3;
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            skip_past(">", m_at);
        } else if (rest.starts_with("</")) {
            m_at += 2;
            const std::string name = read_name();
            skip_past(">", m_at);
            close_named(name);
        } else {
            start_tag();
        }
    }

    // Returns an empty name without moving when m_at is on a delimiter or at the end, so a caller
    // that loops must step forward itself.
    std::string read_name() {
        const std::size_t start = m_at;
        while (m_at < m_in.size() && !ends_name(m_in[m_at]))
            ++m_at;
        std::string name = repaired_utf8(m_in.substr(start, m_at - start));
        lower_ascii(name);
        return name;
    }

    // Needs an open element above the root. It is moved out before the pop because only then does
    // its parent become the back of the stack.
    void close_top() {
        XmlElement done = std::move(m_stack.back());
        m_stack.pop_back();
        m_stack.back().children.push_back(std::move(done));
    }

    void close_named(const std::string& name) {
        // The search runs from the innermost element and stops above the root. For "<a><b></a>" it
        // passes b, finds a and closes both; a name that is not open changes nothing.
        for (std::size_t i = m_stack.size(); i-- > 1;) {
            if (m_stack[i].name == name) {
                while (m_stack.size() > i)
                    close_top();
                return;
            }
        }
    }

    // The count lives in the shared budget, so files read earlier leave fewer elements for this
    // one.
    bool count_element() {
        if (++m_budget.elements <= m_budget.limits.max_elements)
            return true;
        fail(XmlErrorKind::TooManyElements,
             "the skin has more than " + std::to_string(m_budget.limits.max_elements) + " XML elements");
        return false;
    }

    void skip_ascii_space() {
        while (m_at < m_in.size() && is_ascii_space(m_in[m_at]))
            ++m_at;
    }

    void start_tag() {
        ++m_at;  // the "<"
        std::string name = read_name();
        if (name.empty())
            return;  // what follows is read as text
        if (!count_element())
            return;
        // Kept off the stack while its attributes are read, so current() is still the parent when
        // "/>" adds it as a finished child.
        XmlElement element(std::move(name));
        while (!m_error) {
            skip_ascii_space();
            if (m_at >= m_in.size())
                break;
            const char c = m_in[m_at];
            if (c == '/') {
                if (m_at + 1 < m_in.size() && m_in[m_at + 1] == '>') {
                    m_at += 2;
                    current().children.push_back(std::move(element));
                    return;
                }
                // A lone slash is skipped, so "<a / b>" still reads the attribute b.
                ++m_at;
            } else if (c == '<') {
                // The "<" is left for run: in "<a <b>" the unfinished a is opened and b becomes
                // its child.
                break;
            } else if (c == '>') {
                ++m_at;
                break;
            } else {
                attribute(element);
            }
        }
        m_stack.push_back(std::move(element));
    }

    void attribute(XmlElement& element) {
        std::string name = read_name();
        if (name.empty()) {
            // Without this step start_tag would meet the same character forever.
            ++m_at;  // a quote or "=" with no name before it
            return;
        }
        skip_ascii_space();
        if (m_at >= m_in.size() || m_in[m_at] != '=') {
            set_xml_attribute(element, name, std::string());
            return;
        }
        ++m_at;
        skip_ascii_space();
        std::string_view raw;
        if (m_at < m_in.size() && (m_in[m_at] == '"' || m_in[m_at] == '\'')) {
            const char quote = m_in[m_at];
            const std::size_t start = m_at + 1;
            const std::size_t end = find_from(std::string_view(&quote, 1), start);
            raw = m_in.substr(start, end - start);
            m_at = end == m_in.size() ? end : end + 1;
        } else {
            const std::size_t start = m_at;
            while (m_at < m_in.size()) {
                const char v = m_in[m_at];
                // A slash ends the value only before ">", so "x=b/c/>" gives "b/c" and the tag
                // still closes itself.
                if (is_ascii_space(v) || v == '>' || (v == '/' && m_at + 1 < m_in.size() && m_in[m_at + 1] == '>'))
                    break;
                ++m_at;
            }
            raw = m_in.substr(start, m_at - start);
        }
        if (!value_fits(raw.size()))
            return;
        std::string value = repaired_utf8(raw);
        if (value.find('&') != std::string::npos)
            value = decode_xml_entities(value);
        if (element.attributes.empty())
            element.attributes.reserve(6);
        // A repeated name keeps its first position and takes the last value.
        set_xml_attribute(element, name, std::move(value));
    }

    std::string_view m_in;
    // A reference, so the counts outlast this Reader and carry over to the next file.
    XmlBudget& m_budget;
    std::size_t m_at = 0;
    std::vector<XmlElement> m_stack;
    std::optional<XmlError> m_error;
};

}  // namespace

// Works in one pass and never rereads a replacement, so "&amp;lt;" becomes "&lt;" and not "<".
std::string decode_xml_entities(std::string_view text) {
    std::size_t amp = text.find('&');
    if (amp == std::string_view::npos)
        return std::string(text);
    std::string out;
    // No replacement is longer than its reference, so this room is enough.
    out.reserve(text.size());
    std::size_t copied = 0;
    while (amp != std::string_view::npos) {
        out.append(text.substr(copied, amp - copied));
        std::size_t end = amp + 1;
        // White space or another "&" ends the candidate, so the stray "&" in "a & b &lt; c" cannot
        // swallow the real reference after it.
        while (end < text.size() && text[end] != ';' && text[end] != '&' && space_length(text, end) == 0)
            ++end;
        const std::string_view name = text.substr(amp + 1, end - amp - 1);
        std::optional<std::string> replacement;
        // Two characters at least, so name[1] can be read below; a bare "#" is kept as written.
        if (end < text.size() && text[end] == ';' && name.size() >= 2) {
            if (const auto named = named_reference(name)) {
                replacement = std::string(*named);
            } else if (name.front() == '#') {
                std::optional<char32_t> number;
                if (name[1] == 'x' || name[1] == 'X')
                    number = read_reference_number(name.substr(2), 16);
                else
                    number = read_reference_number(name.substr(1), 10);
                if (number) {
                    replacement.emplace();
                    framework::core::append_utf8(*replacement, *number);
                }
            }
        }
        if (replacement) {
            out += *replacement;
            copied = end + 1;
        } else {
            out += '&';
            // Only the "&" is settled here; what follows it is searched again and copied with the
            // next stretch.
            copied = amp + 1;
        }
        amp = text.find('&', copied);
    }
    out.append(text.substr(copied));
    return out;
}

std::expected<std::vector<XmlElement>, XmlError> parse_skin_xml(std::string_view bytes, XmlBudget& budget) {
    if (bytes.size() > budget.limits.max_file_bytes)
        return std::unexpected(XmlError{XmlErrorKind::FileTooLarge,
                                        "a skin XML file is larger than " + cap_text(budget.limits.max_file_bytes)});
    // A file over its own cap was refused above without being counted. With the default caps eight
    // files of 8 MiB fit exactly, and one more byte fails.
    budget.bytes += bytes.size();
    if (budget.bytes > budget.limits.max_total_bytes)
        return std::unexpected(XmlError{XmlErrorKind::TooMuchXml, "the skin's XML with its includes is larger than " +
                                                                      cap_text(budget.limits.max_total_bytes)});
    return Reader(bytes, budget).run();
}

std::expected<std::vector<XmlElement>, XmlError> parse_skin_xml(std::string_view bytes) {
    // A local budget, so files read through this overload share no caps.
    XmlBudget budget;
    return parse_skin_xml(bytes, budget);
}

}  // namespace tolvex::wal::xml
