#include "wal/engine/natives/system_text_natives.h"

#include "wal/maki/value/case_mapping.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

enum class TextOp {
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Atan2,
    Pow,
    Sqr,
    Sqrt,
    Log10,
    Ln,
    IntegerToString,
    StringToInteger,
    StringToFloat,
    FloatToString,
    IntegerToTime,
    IntegerToLongTime,
    Translate,
    Strlen,
    Strupper,
    Strlower,
    Strleft,
    Strright,
    Strmid,
    Strsearch,
    GetToken,
    UrlEncode,
    RemovePath,
    GetPath,
    GetExtension,
};

const std::unordered_map<std::string_view, TextOp>& text_operations() {
    static const std::unordered_map<std::string_view, TextOp> table = {
        {"sin", TextOp::Sin},
        {"cos", TextOp::Cos},
        {"tan", TextOp::Tan},
        {"asin", TextOp::Asin},
        {"acos", TextOp::Acos},
        {"atan", TextOp::Atan},
        {"atan2", TextOp::Atan2},
        {"pow", TextOp::Pow},
        {"sqr", TextOp::Sqr},
        {"sqrt", TextOp::Sqrt},
        {"log10", TextOp::Log10},
        {"ln", TextOp::Ln},
        {"integertostring", TextOp::IntegerToString},
        {"stringtointeger", TextOp::StringToInteger},
        {"stringtofloat", TextOp::StringToFloat},
        {"floattostring", TextOp::FloatToString},
        {"integertotime", TextOp::IntegerToTime},
        {"integertolongtime", TextOp::IntegerToLongTime},
        {"translate", TextOp::Translate},
        {"strlen", TextOp::Strlen},
        {"strupper", TextOp::Strupper},
        {"strlower", TextOp::Strlower},
        {"strleft", TextOp::Strleft},
        {"strright", TextOp::Strright},
        {"strmid", TextOp::Strmid},
        {"strsearch", TextOp::Strsearch},
        {"gettoken", TextOp::GetToken},
        {"urlencode", TextOp::UrlEncode},
        {"removepath", TextOp::RemovePath},
        {"getpath", TextOp::GetPath},
        {"getextension", TextOp::GetExtension},
    };
    return table;
}

// The formatter writes at most this many digits after the point; a larger count is taken as this one.
constexpr std::int32_t MAX_FLOAT_DIGITS = 65535;

std::string float_to_string(double value, std::int32_t digits) {
    if (digits < 1)
        return maki::format_fixed(std::trunc(value), 0);
    return maki::format_fixed(value, std::min(digits, MAX_FLOAT_DIGITS));
}

std::string get_token(std::string_view text, std::string_view separator_text, std::int32_t number) {
    std::string separator = ",";
    if (!separator_text.empty()) {
        const maki::CodePoint first = maki::decode_utf8_code_point(separator_text, 0);
        separator = std::string(separator_text.substr(0, first.length));
    }
    std::int32_t skip = std::max(number, 0);
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (skip == 0)
            return std::string(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return {};
        --skip;
        start = at + separator.size();
    }
}

std::string url_encode(std::string_view text) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (kept) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(DIGITS[byte >> 4]);
            out.push_back(DIGITS[byte & 0xF]);
        }
    }
    return out;
}

}  // namespace

std::optional<MakiValue> system_text_native(SkinEngine& engine, std::string_view name, Args args) {
    const auto found = text_operations().find(name);
    if (found == text_operations().end())
        return std::nullopt;
    const auto number = [](double value) { return MakiValue::from_double(value); };
    switch (found->second) {
        case TextOp::Sin:
            return number(std::sin(arg_double(args, 0)));
        case TextOp::Cos:
            return number(std::cos(arg_double(args, 0)));
        case TextOp::Tan:
            return number(std::tan(arg_double(args, 0)));
        case TextOp::Asin:
            return number(std::asin(arg_double(args, 0)));
        case TextOp::Acos:
            return number(std::acos(arg_double(args, 0)));
        case TextOp::Atan:
            return number(std::atan(arg_double(args, 0)));
        case TextOp::Atan2:
            return number(std::atan2(arg_double(args, 0), arg_double(args, 1)));
        case TextOp::Pow:
            return number(std::pow(arg_double(args, 0), arg_double(args, 1)));
        case TextOp::Sqr:
            return number(arg_double(args, 0) * arg_double(args, 0));
        case TextOp::Sqrt:
            return number(std::sqrt(arg_double(args, 0)));
        case TextOp::Log10:
            return number(std::log10(arg_double(args, 0)));
        case TextOp::Ln:
            return number(std::log(arg_double(args, 0)));
        case TextOp::IntegerToString:
            return MakiValue::from_text(maki::format_int_text(arg_int(args, 0)));
        case TextOp::StringToInteger:
            return MakiValue::from_int(maki::text_to_int(arg_text(args, 0)));
        case TextOp::StringToFloat:
            return MakiValue::from_float(static_cast<float>(maki::text_to_float(arg_text(args, 0))));
        case TextOp::FloatToString:
            return string_value(engine, float_to_string(arg_double(args, 0), arg_int(args, 1)));
        case TextOp::IntegerToTime:
            return MakiValue::from_text(maki::format_time_ms(arg_int(args, 0)));
        case TextOp::IntegerToLongTime:
            return MakiValue::from_text(maki::format_time_hms(arg_int(args, 0)));
        case TextOp::Translate:
            return string_value(engine, arg_text(args, 0));
        case TextOp::Strlen:
            return MakiValue::from_int(static_cast<std::int32_t>(std::min<std::int64_t>(
                maki::utf16_length(arg_text(args, 0)), std::numeric_limits<std::int32_t>::max())));
        case TextOp::Strupper:
            return string_value(engine, maki::text_to_upper(arg_text(args, 0)));
        case TextOp::Strlower:
            return string_value(engine, maki::text_to_lower(arg_text(args, 0)));
        case TextOp::Strleft:
            return string_value(engine, maki::utf16_substring(arg_text(args, 0), 0, std::max(arg_int(args, 1), 0)));
        case TextOp::Strright: {
            const std::string text = arg_text(args, 0);
            const std::int64_t length = maki::utf16_length(text);
            const std::int64_t k = std::clamp<std::int64_t>(arg_int(args, 1), 0, length);
            return string_value(engine,
                                maki::utf16_substring(text,
                                                      static_cast<std::int32_t>(std::min<std::int64_t>(
                                                          length - k, std::numeric_limits<std::int32_t>::max())),
                                                      static_cast<std::int32_t>(k)));
        }
        case TextOp::Strmid:
            return string_value(engine, maki::utf16_substring(arg_text(args, 0), arg_int(args, 1), arg_int(args, 2)));
        case TextOp::Strsearch: {
            const std::string text = arg_text(args, 0);
            const std::string part = arg_text(args, 1);
            const std::size_t at = text.find(part);
            if (at == std::string::npos)
                return MakiValue::from_int(-1);
            return MakiValue::from_int(static_cast<std::int32_t>(maki::utf16_index(text, at)));
        }
        case TextOp::GetToken:
            return string_value(engine, get_token(arg_text(args, 0), arg_text(args, 1), arg_int(args, 2)));
        case TextOp::UrlEncode:
            return string_value(engine, url_encode(arg_text(args, 0)));
        case TextOp::RemovePath: {
            const std::string text = arg_text(args, 0);
            const std::size_t at = text.find_last_of("/\\");
            return string_value(engine, at == std::string::npos ? text : text.substr(at + 1));
        }
        case TextOp::GetPath: {
            const std::string text = arg_text(args, 0);
            const std::size_t at = text.find_last_of("/\\");
            return string_value(engine, at == std::string::npos ? std::string() : text.substr(0, at));
        }
        case TextOp::GetExtension: {
            const std::string text = arg_text(args, 0);
            const std::size_t at = text.rfind('.');
            return string_value(engine, at == std::string::npos ? std::string() : text.substr(at + 1));
        }
    }
    return std::nullopt;
}

}  // namespace tolvex::wal::engine::natives
