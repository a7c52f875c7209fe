// The skin XML reader: every malformation's fixed outcome as one table of inputs against tree dumps in an
// expected file, and the caps and deep trees that outside skins can throw at it.

#include "wal/xml/skin_xml.h"

#include "framework/testing/expected_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tolvex::wal::xml {
namespace {

// Turns a byte string into plain ASCII so that the dumps can be compared and read in an editor.
// Bytes 0x20 to 0x7E pass through, and the rest become \x with two lowercase hex digits. The
// backslash is escaped too (as \x5c), so an escape in the dump can't be confused with the same
// characters in the input. U+FFFD, for example, comes out as \xef\xbf\xbd, and a newline as \x0a,
// which keeps each value on one line.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The cast has to come before the shift: where char is signed, 0xEF would be negative and
        // index HEX out of range. As unsigned it gives 14 and 15, so "ef".
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    return out;
}

// Writes the element, then its text, then its children two spaces deeper. An element has one text
// field, so the dump can't show where among the children a piece of text stood. It calls itself
// once per level, which suits the small table inputs but not the 200,000-level tree below, which
// is walked with a loop.
void dump_into(const XmlElement& element, int depth, std::string& out) {
    const std::string indent(std::size_t(depth) * 2, ' ');
    out += indent + "<" + printable(element.name) + ">";
    // Attributes are written in stored order, so a change of order alone changes the dump. The
    // brackets make leading and trailing spaces in a value visible.
    for (const auto& [name, value] : element.attributes)
        out += " " + printable(name) + "=[" + printable(value) + "]";
    out += "\n";
    if (!element.text.empty())
        out += indent + "  text [" + printable(element.text) + "]\n";
    for (const XmlElement& child : element.children)
        dump_into(child, depth + 1, out);
}

// Depth starts at 1 so that elements sit indented under the "== name" heading of their case. An
// input that yields no elements adds nothing after its heading.
std::string xml_dump(const std::vector<XmlElement>& elements) {
    std::string out;
    for (const XmlElement& element : elements)
        dump_into(element, 1, out);
    return out;
}

// TOLVEX_TEST_SOURCE_DIR must be set to the root of the source tree before the tests run:
// std::getenv returns null for a missing variable, and a path can't be built from null.
std::filesystem::path xml_expected(const char* name) {
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/wal/xml/expected" / name;
}

// The name heads the case's block in the expected file and labels a failed read. The input is only
// a view, so it must point at something that lives as long as the table, as the string literals
// do.
struct XmlCase {
    const char* name;
    std::string_view input;
};

// Blocks are dumped in row order, so adding, moving or renaming a row means changing
// edge_cases.txt as well. Each row must be input the reader accepts, since an error result ends
// the test; inputs that should fail belong with the caps below.
const XmlCase XML_CASES[] = {
    {"empty input", ""},
    {"only text", "just words"},
    {"self-closing capitals, attributes differing in case", R"(<Bitmap ID="a" w="3" id="b"/>)"},
    {"attribute without = then more", R"(<layer ghost id="x" move/>)"},
    {"unquoted values end at space or />", R"(<layer x=10 y=20/><next/>)"},
    {"space around = and before >", "<a  id = \"v\"  >t</a >"},
    {"text, empty child, text", "<a> one <b/> two </a>"},
    {"text, CDATA with spaces, text", "<a>first<![CDATA[ raw &amp; ]]>last</a>"},
    {"closing tag closes several", "<a><b><c>deep</a><d/>"},
    {"closing tag naming nothing open", "<a></zzz><b/></a>"},
    {"left open at the end", "<a><b><c>"},
    {"closing tag in capitals", "<group></GROUP><after/>"},
    {"comment opener then >", "<a><!-->text</a>"},
    {"comment without end", "<a/><!-- never closed <b/>"},
    {"CDATA without end", "<a><![CDATA[  rest <b/> "},
    {"declaration without >", "<a/><!DOCTYPE x"},
    {"quoted value without closing quote", R"(<a id="runs <b/> on)"},
    {"< not followed by a name", "<a>x < y <= z</a>"},
    {"named references", "<a v=\"&lt;&gt;&amp;&quot;&apos;\">&lt;b&gt;</a>"},
    {"numeric references", "<a>&#65;&#x42;&#X43;&#x6a;&#+68;&#x+45;&#0;</a>"},
    {"references kept as written", "<a>&nbsp; &#; &unknown; &#xD800; & x &end</a>"},
    {"reference name cut at & and space", "<a>&amp&lt; &l t;</a>"},
    {"declaration, DOCTYPE with internal subset", "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY e \"x\">]><root/>"},
    {"text outside every element dropped", "before<a/>between<b/>after"},
    {"two top-level elements", "<WinampAbstractionLayer/><WasabiXML/>"},
    {"names keep : ! ?", "<Wasabi:Button a:b=1/>"},
    {"stray quote and = in a tag", "<a \"x\" = id=1/>"},
    {"lone / inside a tag", "<a / id=1>"},
    {"tag ended by <", "<a id=1<b/>"},
    {"repeated attribute keeps first place, last value", "<a x=1 y=2 X=3/>"},
    {"invalid UTF-8 becomes U+FFFD", "<a v=\"\xff\xfe\">ok\xc3(</a>"},
    {"unicode spaces trimmed from text runs", "<a>\xc2\xa0 mid \xe3\x80\x80</a>"},
};

TEST(SkinXml, MalformedInputsHaveTheirFixedTrees) {
    std::string dump;
    for (const XmlCase& c : XML_CASES) {
        const auto read = parse_skin_xml(c.input);
        ASSERT_TRUE(read.has_value()) << c.name;
        dump += "== " + std::string(c.name) + "\n" + xml_dump(*read);
    }
    const auto compared = framework::testing::compare_with_expected(dump, xml_expected("edge_cases.txt"));
    // The streamed message is evaluated only when the expectation fails, so error() is not called
    // on a successful comparison.
    EXPECT_TRUE(compared.has_value()) << compared.error();
}

TEST(SkinXml, AByteOrderMarkReadsLikeItsAbsence) {
    const std::string body = R"(<a id="x">t</a>)";
    EXPECT_EQ(xml_dump(*parse_skin_xml("\xEF\xBB\xBF" + body)), xml_dump(*parse_skin_xml(body)));
}

TEST(SkinXml, ANestedEntityBombDefinesNothing) {
    // Every entity refers to the one before it ten times; a reader that expanded them would need 10^30.
    std::string doc = "<!DOCTYPE bomb [<!ENTITY e0 \"lol\">";
    // Each pass defines one entity from the previous one: i = 1 gives e1 as ten copies of "&e0;".
    // The document grows by a short line per entity, while its full expansion would grow tenfold.
    for (int i = 1; i < 30; ++i) {
        doc += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += "&e" + std::to_string(i - 1) + ";";
        doc += "\">";
    }
    doc += "]><root>&e29;</root>";
    const auto read = parse_skin_xml(doc);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].name, "root");
    // The reference must come back exactly as written, which shows that the declarations in the
    // DOCTYPE were passed over and not stored as definitions.
    EXPECT_EQ((*read)[0].text, "&e29;");
}

TEST(SkinXml, DeepNestingReadsCopiesAndFreesWithoutRecursion) {
    // Deep enough that one stack frame per level would be likely to overflow the stack. The
    // default limits apply here, so they must allow at least this many elements.
    constexpr std::size_t DEPTH = 200'000;
    std::string doc;
    doc.reserve(DEPTH * 7);
    // None of the tags is closed, so the tree also depends on elements left open at the end of
    // input being kept, each inside the one before.
    for (std::size_t i = 0; i < DEPTH; ++i)
        doc += "<g>";
    auto read = parse_skin_xml(doc);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    XmlElement copy = clone_xml_element((*read)[0]);
    // The count starts at 1 for the outermost element, and each step to a first child adds one, so
    // a complete copy gives exactly DEPTH.
    std::size_t depth = 1;
    for (const XmlElement* at = &copy; !at->children.empty(); at = &at->children[0])
        ++depth;
    EXPECT_EQ(depth, DEPTH);
    XmlElement assigned;
    assigned = copy;
    // Three deep chains exist at this point. Clearing the first and overwriting the second destroy
    // two of them, and the third goes at the end of the test, so destruction and assignment are
    // exercised as well as parsing. The last check shows that the assigned tree owns its children
    // and does not lean on either source.
    read->clear();
    copy = XmlElement("replaced");
    EXPECT_EQ(assigned.children.size(), 1u);
}

TEST(SkinXml, CapsFailWithTheirOwnError) {
    // 65,537 characters, one more than the cap; the text run below has the same length.
    const std::string long_value = "<a v=\"" + std::string(64 * 1024 + 1, 'x') + "\"/>";
    const std::string long_text = "<a>" + std::string(64 * 1024 + 1, 'x') + "</a>";
    std::string many;
    for (int i = 0; i < 11; ++i)
        many += "<e/>";
    // Limits left out of a row keep their defaults, so each row lowers only the cap it is about.
    // The message is compared in full, including the number taken from the limit.
    struct CapCase {
        const char* name;
        std::string input;
        XmlLimits limits;
        XmlErrorKind kind;
        std::string error;
    };
    const CapCase cases[] = {
        {"attribute value",
         long_value,
         {},
         XmlErrorKind::ValueTooLong,
         "an attribute value or text run is longer than 64 KiB"},
        {"text run", long_text, {}, XmlErrorKind::ValueTooLong, "an attribute value or text run is longer than 64 KiB"},
        {"one file",
         std::string(9, 'x'),
         {.max_file_bytes = 8},
         XmlErrorKind::FileTooLarge,
         "a skin XML file is larger than 8 bytes"},
        {"elements",
         many,
         {.max_elements = 10},
         XmlErrorKind::TooManyElements,
         "the skin has more than 10 XML elements"},
    };
    for (const CapCase& c : cases) {
        // A budget carries its counts from one call to the next, so each row needs a fresh one.
        XmlBudget budget{.limits = c.limits};
        const auto read = parse_skin_xml(c.input, budget);
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error().kind, c.kind) << c.name;
        EXPECT_EQ(read.error().message, c.error) << c.name;
    }
    // Exactly 65,536 characters must still be read: the cap is the largest length allowed, not the
    // first one refused.
    const std::string at_cap = "<a v=\"" + std::string(64 * 1024, 'x') + "\"/>";
    EXPECT_TRUE(parse_skin_xml(at_cap).has_value());
}

TEST(SkinXml, TheBudgetIsSharedAcrossFiles) {
    // The first document uses two of the three elements, so the second one fails although it would
    // fit by itself. The two take 16 bytes together, well under 100, so only the element cap can
    // be the cause.
    XmlBudget budget{.limits = {.max_elements = 3, .max_total_bytes = 100}};
    EXPECT_TRUE(parse_skin_xml("<a/><b/>", budget).has_value());
    const auto second = parse_skin_xml("<c/><d/>", budget);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), (XmlError{XmlErrorKind::TooManyElements, "the skin has more than 3 XML elements"}));
    // The first document is 8 bytes and the next 4, so the running total of 12 passes the limit of
    // 10.
    XmlBudget bytes{.limits = {.max_total_bytes = 10}};
    EXPECT_TRUE(parse_skin_xml("<a/><b/>", bytes).has_value());
    EXPECT_EQ(parse_skin_xml("<c/>", bytes).error(),
              (XmlError{XmlErrorKind::TooMuchXml, "the skin's XML with its includes is larger than 10 bytes"}));
}

TEST(SkinXml, SetAttributeReplacesInPlace) {
    XmlElement element("a");
    set_xml_attribute(element, "x", "1");
    set_xml_attribute(element, "y", "2");
    set_xml_attribute(element, "x", "3");
    // Setting x again changes its value but leaves it ahead of y; removing and appending would
    // give y, x.
    EXPECT_EQ(element.attributes, (XmlAttributes{{"x", "3"}, {"y", "2"}}));
    EXPECT_EQ(xml_attribute_or_empty(element, "y"), "2");
    // Lookup is by exact case, and a missing attribute gives a null pointer.
    EXPECT_EQ(xml_attribute(element, "Y"), nullptr);
}

}  // namespace
}  // namespace tolvex::wal::xml
